/*
 * Provides the frame shared by the team cards: a headline, an empty-state note and a rows
 * container whose layout holds each row followed by a half-opacity divider. Subclasses build rows
 * with makeRow under rowsParent, then hand the whole list to setRows. setRows swaps out the
 * previous rows and switches between the note and the container.
 */
#include "features/team/TeamListCard.h"

#include "theme/Fonts.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Plain text format keeps names and addresses from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QFrame* halfOpacityDivider(QWidget* parent) {
    auto* divider = new QFrame(parent);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    auto* opacity = new QGraphicsOpacityEffect(divider);
    // The line is drawn in the palette's Mid role at half opacity.
    opacity->setOpacity(0.5);
    divider->setGraphicsEffect(opacity);
    return divider;
}

} // namespace

TeamListCard::TeamListCard(const QString& title, const QString& emptyNote, QWidget* parent)
    : BrandCard(nullptr, parent) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* headline = new QLabel(title, content);
    headline->setFont(Fonts::headline());
    column->addWidget(headline);
    m_empty = new QLabel(emptyNote, content);
    m_empty->setObjectName(QStringLiteral("emptyNote"));
    m_empty->setFont(Fonts::callout());
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_empty);
    m_rows = new QWidget(content);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    column->addWidget(m_rows);
    setContent(content);
    // Starting with no rows shows the empty note and hides the container until a subclass sends
    // rows.
    setRows({});
}

void TeamListCard::setRows(const QList<QWidget*>& rows) {
    // takeAt(0) empties the layout, dividers included; only items holding a widget are hidden and
    // deleted, and every layout item itself is freed.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    for (QWidget* row : rows) {
        // Rows may be built under another parent; reparenting puts each one under the container.
        row->setParent(m_rows);
        m_rowsLayout->addWidget(row);
        // Every row, the last one included, is followed by a divider, so two rows give four layout
        // items.
        m_rowsLayout->addWidget(halfOpacityDivider(m_rows));
    }
    m_empty->setVisible(rows.isEmpty());
    m_rows->setVisible(!rows.isEmpty());
}

QWidget* TeamListCard::makeRow(QWidget* parent, const QString& main,
                               const std::optional<QString>& caption,
                               const QList<QWidget*>& trailing) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* mainLabel = plainLabel(main, row);
    mainLabel->setObjectName(QStringLiteral("mainLine"));
    // The label's own font is copied and given medium weight, so the row keeps its font family and
    // size.
    QFont medium = mainLabel->font();
    medium.setWeight(QFont::Medium);
    mainLabel->setFont(medium);
    texts->addWidget(mainLabel);
    if (caption) {
        QLabel* captionLabel = plainLabel(*caption, row);
        captionLabel->setObjectName(QStringLiteral("captionLine"));
        captionLabel->setFont(Fonts::caption());
        captionLabel->setForegroundRole(QPalette::PlaceholderText);
        texts->addWidget(captionLabel);
    }
    layout->addLayout(texts);
    // The stretch pushes the trailing widgets to the trailing edge of the row.
    layout->addStretch(1);
    for (QWidget* widget : trailing) {
        // Trailing widgets may arrive without a parent; each is reparented to the row, which then
        // owns it.
        widget->setParent(row);
        layout->addWidget(widget);
    }
    return row;
}
