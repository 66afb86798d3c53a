#include "theme/StatusPill.h"

#include "theme/Fonts.h"

#include <QPainter>

namespace {
constexpr int horizontalInset = 8;
constexpr int verticalInset = 3;
} // namespace

StatusPill::StatusPill(const QString& label, const DynamicColor& color, QWidget* parent)
    : QWidget(parent), m_label(label), m_color(color) {
    setFont(Fonts::tracked(Fonts::system(10, QFont::Bold), 0));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
}

void StatusPill::setLabel(const QString& label) {
    if (label == m_label)
        return;
    m_label = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

void StatusPill::setColor(const DynamicColor& color) {
    m_color = color;
    update();
}

QSize StatusPill::sizeHint() const {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(m_label) + 2 * horizontalInset, fm.height() + 2 * verticalInset};
}

void StatusPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_color.resolve(this);
    QColor fill = color;
    fill.setAlphaF(color.alphaF() * 0.16f);
    const QRectF shape = rect();
    const qreal radius = shape.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(shape, radius, radius);
    p.setPen(color);
    p.drawText(rect().adjusted(horizontalInset, verticalInset, -horizontalInset, -verticalInset),
               Qt::AlignCenter | Qt::TextSingleLine, m_label);
}
