/*
 * Paints its own rounded filled button instead of the style's. The fill comes from the tint,
 * shifted for press and hover and faded when disabled; a focus ring shows only after keyboard
 * moves; the icon is recoloured to the label's ink and centred together with the text as one
 * block.
 */
#include "components/ProminentButton.h"

#include "theme/Brand.h"

#include "theme/Fonts.h"

#include <QEvent>
#include <QPainter>

namespace {
// Shared by sizeHint and paintEvent, so the measured size and the painted layout agree.
constexpr int horizontalPadding = 14;
constexpr int verticalPadding = 6;
constexpr int iconGap = 6;
constexpr qreal cornerRadius = 6;
} // namespace

ProminentButton::ProminentButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setFont(Fonts::system(13, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setIconSize({15, 15});
}

// E.g. a 60 px label with a 15 px icon gives 60 + 28 + 15 + 6 = 109 wide; with a 16 px font line,
// max(16, 15) + 12 = 28 high.
QSize ProminentButton::sizeHint() const {
    const QFontMetrics fm(font());
    int width = fm.horizontalAdvance(text()) + 2 * horizontalPadding;
    if (!icon().isNull())
        width += iconSize().width() + iconGap;
    const int height = qMax(fm.height(), iconSize().height()) + 2 * verticalPadding;
    return {width, height};
}

// Hover events arrive because of WA_Hover set in the constructor; the flag only feeds colors(), so
// a repaint is requested.
bool ProminentButton::event(QEvent* e) {
    if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) {
        m_hovered = e->type() == QEvent::HoverEnter;
        update();
    }
    return QPushButton::event(e);
}

Brand::FilledColors ProminentButton::colors() const {
    QColor tint =
        m_tint ? m_tint->resolve(this) : palette().color(QPalette::Active, QPalette::Highlight);
    // Pressed divides the tint's value by 1.18 and hovered multiplies it by 1.08; a disabled
    // button takes neither.
    if (isEnabled() && isDown())
        tint = tint.darker(118);
    else if (isEnabled() && m_hovered)
        tint = tint.lighter(108);
    Brand::FilledColors colors = Brand::filled(tint, Brand::schemeOf(this));
    // Disabled keeps 45% of the fill's own alpha, but the ink is set to 0.7 whatever it was.
    if (!isEnabled()) {
        colors.fill.setAlphaF(colors.fill.alphaF() * 0.45f);
        colors.ink.setAlphaF(0.7f);
    }
    return colors;
}

void ProminentButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the antialiased edge falls on pixel centres.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    const Brand::FilledColors colors = this->colors();
    p.setBrush(colors.fill);
    p.drawRoundedRect(shape, cornerRadius, cornerRadius);
    // Ring only after keyboard navigation, as the desktop's own buttons do.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        QColor ring = palette().color(QPalette::WindowText);
        ring.setAlphaF(0.55f);
        p.setPen(QPen(ring, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(shape.adjusted(1, 1, -1, -1), cornerRadius - 1, cornerRadius - 1);
    }

    const QColor ink = colors.ink;
    const QFontMetrics fm(font());
    const int textWidth = fm.horizontalAdvance(text());
    const bool hasIcon = !icon().isNull();
    const int contentWidth = textWidth + (hasIcon ? iconSize().width() + iconGap : 0);
    // The icon and the label are centred as one block: a 109 px block in a 120 px button starts at
    // x = 5.
    int x = (width() - contentWidth) / 2;
    if (hasIcon) {
        const QRect iconRect(x, (height() - iconSize().height()) / 2, iconSize().width(),
                             iconSize().height());
        // Icons take the label's ink so they read on the fill in both themes.
        const QPixmap pm = icon().pixmap(iconSize(), devicePixelRatioF());
        QPixmap whitePm(pm.size());
        whitePm.setDevicePixelRatio(pm.devicePixelRatio());
        whitePm.fill(Qt::transparent);
        {
            QPainter tp(&whitePm);
            tp.drawPixmap(0, 0, pm);
            tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tp.fillRect(whitePm.rect(), ink);
        }
        p.drawPixmap(iconRect, whitePm);
        x += iconSize().width() + iconGap;
    }
    p.setPen(ink);
    p.drawText(QRect(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}
