/*
 * Draws a flat button as link text in the brand's primary colour, sized exactly to that text, with
 * a focus frame when it has focus.
 */
#include "auth/LinkButton.h"

#include "theme/Brand.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionButton>

LinkButton::LinkButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    // Neither auto-default nor default, so pressing Enter in a dialog never clicks the link.
    setAutoDefault(false);
    setDefault(false);
}

namespace {
// The vertical room above and below the text for the focus frame.
constexpr int kFocusMargin = 2;
}

QSize LinkButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // No room at the sides: a link at the column's edge starts where the
    // fields above it start.
    return {metrics.horizontalAdvance(text()) + 1, metrics.height() + 2 * kFocusMargin};
}

QSize LinkButton::minimumSizeHint() const {
    return sizeHint();
}

void LinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A disabled link is drawn at 40% opacity and a pressed link 30% darker (factor 130).
    QColor color = Brand::primary.resolve(this);
    if (!isEnabled())
        color.setAlphaF(0.4);
    else if (isDown())
        color = color.darker(130);
    painter.setPen(color);
    QFont f = font();
    // Underlined only while hovered and enabled.
    f.setUnderline(underMouse() && isEnabled());
    painter.setFont(f);
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}
