/*
 * Draws a rounded capsule holding a short label, either as a widget or straight onto a caller's
 * painter. The static pillFont, sizeFor and paint hold the whole look, so code that draws pills
 * without a widget gets the same font, size and colours. The widget stores only the label and a
 * DynamicColor. It resolves the colour and the colour scheme against itself on each paint, so a
 * scheme change shows up at the next repaint. A label change moves the size hint, but a colour
 * change does not.
 */
#include "theme/StatusPill.h"

#include "theme/Fonts.h"

#include <QPainter>

namespace {
// Padding between the capsule edge and the text. sizeFor adds it on both sides and paint takes it
// off again, so text measured as 40×12 gives a 56×18 pill whose inner text rect is back to 40×12.
constexpr int pillHorizontalInset = 8;
constexpr int pillVerticalInset = 3;
} // namespace

StatusPill::StatusPill(const QString& label, const DynamicColor& color, QWidget* parent)
    : QWidget(parent), m_label(label), m_color(color) {
    setFont(pillFont());
    // A fixed policy keeps the pill at its size hint instead of stretching with the layout.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
}

void StatusPill::setLabel(const QString& label) {
    // An unchanged label skips the relayout and repaint.
    if (label == m_label)
        return;
    m_label = label;
    setAccessibleName(label);
    // The size hint comes from the label's width, so layouts must be told to ask again.
    updateGeometry();
    update();
}

// There is no equality check here: colour never affects size, so a repaint is all a change costs.
void StatusPill::setColor(const DynamicColor& color) {
    m_color = color;
    update();
}

QFont StatusPill::pillFont() {
    return Fonts::tracked(Fonts::system(10, QFont::Bold), 0);
}

// Static so table cells can reserve space without a widget; it must use the same font that paint
// sets, or the text would not fit the rect measured here.
QSize StatusPill::sizeFor(const QString& label) {
    const QFontMetrics fm(pillFont());
    return {fm.horizontalAdvance(label) + 2 * pillHorizontalInset,
            fm.height() + 2 * pillVerticalInset};
}

void StatusPill::paint(QPainter& p, const QRectF& shape, const QString& label,
                       const QColor& color, ColorScheme scheme) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(pillFont());
    QColor fill = color;
    // The fill keeps the colour's hue but scales its alpha: an opaque colour gives alpha 0.16, one
    // at alpha 0.5 gives 0.08.
    fill.setAlphaF(color.alphaF() * 0.16f);
    // A radius of half the height makes both ends full semicircles.
    const qreal radius = shape.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(shape, radius, radius);
    // The fill over each surface a pill may sit on.
    QList<QColor> fills;
    // Standard alpha compositing of the translucent fill over each possible backdrop: with a white
    // surface channel of 1.0, a fill channel of 0.0 and alpha 0.16, the result is 1.0 + (0.0 −
    // 1.0) × 0.16 = 0.84.
    for (const QColor& surface : Brand::surfaces(scheme)) {
        const float a = fill.alphaF();
        fills.append(QColor::fromRgbF(surface.redF() + (fill.redF() - surface.redF()) * a,
                                      surface.greenF() + (fill.greenF() - surface.greenF()) * a,
                                      surface.blueF() + (fill.blueF() - surface.blueF()) * a));
    }
    // The text colour is chosen against the fills as they actually appear on screen, not against
    // the translucent fill colour itself.
    p.setPen(Brand::legible(color, fills));
    // The text rect is the shape less the same padding sizeFor added, so a shape from sizeFor fits
    // the label exactly.
    p.drawText(shape.adjusted(pillHorizontalInset, pillVerticalInset, -pillHorizontalInset,
                              -pillVerticalInset),
               Qt::AlignCenter | Qt::TextSingleLine, label);
    // It restores the painter's pen, brush, font and hints, which matters for table cells that
    // keep drawing with the same painter.
    p.restore();
}

QSize StatusPill::sizeHint() const {
    return sizeFor(m_label);
}

void StatusPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Colour and scheme are looked up on every paint rather than stored, so they always match the
    // widget's current appearance.
    paint(p, rect(), m_label, m_color.resolve(this), Brand::schemeOf(this));
}
