/*
 * Draws a capsule tag whose outline, faint fill and text all come from one resolved colour, the
 * upper-cased text centred inside fixed insets. Its size hint follows the text width plus the
 * insets, so a text change must also update geometry.
 */
#include "theme/BrandTag.h"

#include "theme/Fonts.h"

#include <QPainter>

namespace {
constexpr int tagHorizontalInset = 10;
constexpr int tagVerticalInset = 4;
} // namespace

BrandTag::BrandTag(const QString& text, const DynamicColor& color, QWidget* parent)
    : QWidget(parent), m_text(text), m_color(color) {
    setFont(Fonts::tracked(Fonts::monospaced(9, QFont::DemiBold), 1.2));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void BrandTag::setText(const QString& text) {
    // Equal text returns early; otherwise updateGeometry tells the layout the size hint has
    // changed.
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void BrandTag::setColor(const DynamicColor& color) {
    m_color = color;
    update();
}

QSize BrandTag::sizeHint() const {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(displayText()) + 2 * tagHorizontalInset,
            fm.height() + 2 * tagVerticalInset};
}

void BrandTag::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_color.resolve(this);
    QColor fill = color;
    // Fill and outline keep 12 % and 35 % of the resolved alpha; a colour at alpha 0.5 gives a
    // 0.06 fill and a 0.175 outline.
    fill.setAlphaF(color.alphaF() * 0.12f);
    QColor outline = color;
    outline.setAlphaF(color.alphaF() * 0.35f);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height as radius makes both ends full semicircles.
    const qreal radius = shape.height() / 2;
    p.setPen(QPen(outline, 1));
    p.setBrush(fill);
    p.drawRoundedRect(shape, radius, radius);
    p.setPen(color);
    p.drawText(rect().adjusted(tagHorizontalInset, tagVerticalInset, -tagHorizontalInset,
                               -tagVerticalInset),
               Qt::AlignCenter | Qt::TextSingleLine, displayText());
}
