/*
 * Lays a symbol and a label side by side, the symbol sized to the font's height.
 */
#include "components/IconLabel.h"

#include "components/SymbolView.h"
#include "theme/BrandLabel.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

IconLabel::IconLabel(const QString& icon, const QString& text, const QFont& font,
                     std::optional<DynamicColor> color, QWidget* parent)
    : QWidget(parent) {
    auto* symbol = new SymbolView(icon, QFontMetrics(font).height(), this);
    // With a colour, the text is a BrandLabel in that colour and the symbol takes it too; without
    // one, a plain-text QLabel follows the palette.
    if (color) {
        symbol->setColor(*color);
        m_text = new BrandLabel(text, *color, this);
    } else {
        m_text = new QLabel(text, this);
        m_text->setTextFormat(Qt::PlainText);
    }
    m_text->setFont(font);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(symbol, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    row->addStretch(1);
}

QString IconLabel::text() const {
    return m_text->text();
}
