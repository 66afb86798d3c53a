/*
 * Shows one labelled count whose colour depends on its value. setCount stores the number, writes
 * its text and recolours the label. A palette change recolours it again, so the muted colour
 * follows the current appearance. A count above zero takes the row's colour; zero or less takes
 * the palette's placeholder-text colour.
 */
#include "features/dashboard/DashboardBlockerRow.h"

#include "components/SymbolView.h"
#include "theme/BrandLabel.h"
#include "theme/Fonts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

DashboardBlockerRow::DashboardBlockerRow(const QString& title, const QString& icon,
                                         const DynamicColor& color, QWidget* parent)
    : QWidget(parent), m_color(color),
      m_countLabel(new BrandLabel(QStringLiteral("0"), color, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    auto* symbol = new SymbolView(icon, 16, this);
    symbol->setColor(color);
    auto* caption = new QLabel(title, this);
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(Fonts::body());
    QFont countFont = Fonts::subheadline();
    countFont.setBold(true);
    m_countLabel->setObjectName(QStringLiteral("blockerCount"));
    m_countLabel->setFont(countFont);
    row->addWidget(symbol, 0, Qt::AlignVCenter);
    row->addWidget(caption, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_countLabel, 0, Qt::AlignVCenter);
    // Called here so that a row that never gets setCount still shows zero in the muted colour.
    applyCountColor();
}

QString DashboardBlockerRow::countText() const {
    return m_countLabel->text();
}

QColor DashboardBlockerRow::countColor() const {
    return m_countLabel->palette().color(QPalette::WindowText);
}

void DashboardBlockerRow::setCount(qsizetype count) {
    m_count = count;
    m_countLabel->setText(QString::number(count));
    applyCountColor();
}

void DashboardBlockerRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The muted colour is stored as a fixed colour taken from the palette, so it must be read
    // again whenever the palette changes.
    if (event->type() == QEvent::PaletteChange)
        applyCountColor();
}

void DashboardBlockerRow::applyCountColor() {
    // Nothing to act on reads as secondary text, not as an alarm colour.
    if (m_count > 0) {
        m_countLabel->setColor(m_color);
        return;
    }
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    m_countLabel->setColor(DynamicColor::fixed(secondary));
}
