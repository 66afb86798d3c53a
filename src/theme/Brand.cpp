#include "theme/Brand.h"

#include <QWidget>

namespace {

QColor colorOf(const DynamicColor::Variant& v) {
    QColor c = QColor::fromRgb(v.rgb);
    c.setAlphaF(static_cast<float>(v.alpha));
    return c;
}

QColor withAlpha(QColor c, float alpha) {
    c.setAlphaF(alpha);
    return c;
}

} // namespace

QColor DynamicColor::resolve(ColorScheme scheme) const {
    return colorOf(scheme == ColorScheme::Dark ? dark : light);
}

QColor DynamicColor::resolve(const QWidget* widget) const {
    return resolve(Brand::schemeOf(widget));
}

DynamicColor DynamicColor::fixed(const QColor& color) {
    const Variant v{color.rgb() & 0xFFFFFFu, color.alphaF()};
    return DynamicColor{v, v};
}

namespace Brand {

ColorScheme schemeOf(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? ColorScheme::Dark
                                                              : ColorScheme::Light;
}

ColorScheme schemeOf(const QWidget* widget) {
    return widget ? schemeOf(widget->palette()) : ColorScheme::Light;
}

QPalette palette(ColorScheme s) {
    const bool isDark = s == ColorScheme::Dark;
    const QColor window = bg.resolve(s);
    const QColor body = text.resolve(s);
    const QColor muted = textMuted.resolve(s);
    const QColor base = surface.resolve(s);
    const QColor raised = card.resolve(s);
    const QColor tint = accent.resolve(s);
    // Bevel shades for Fusion's frames and buttons, derived from the surfaces.
    const QColor light = isDark ? raised.lighter(135) : QColor(Qt::white);
    const QColor mid = isDark ? raised.lighter(120) : window.darker(118);
    const QColor dark = isDark ? window.darker(150) : window.darker(145);

    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, body);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, isDark ? raised : window);
    p.setColor(QPalette::Text, body);
    p.setColor(QPalette::Button, isDark ? raised : base);
    p.setColor(QPalette::ButtonText, body);
    p.setColor(QPalette::BrightText, danger.resolve(s));
    p.setColor(QPalette::Light, light);
    p.setColor(QPalette::Midlight, isDark ? raised.lighter(115) : window);
    p.setColor(QPalette::Mid, mid);
    p.setColor(QPalette::Dark, dark);
    p.setColor(QPalette::Shadow, QColor(0, 0, 0, isDark ? 160 : 90));
    p.setColor(QPalette::Highlight, tint);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, tint);
    p.setColor(QPalette::LinkVisited, tint.darker(120));
    p.setColor(QPalette::ToolTipBase, raised);
    p.setColor(QPalette::ToolTipText, body);
    p.setColor(QPalette::PlaceholderText, muted);

    // Disabled controls fade toward the background instead of turning grey, so
    // they stay legible in both appearances.
    for (auto role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText}) {
        p.setColor(QPalette::Disabled, role, withAlpha(p.color(QPalette::Active, role), 0.38f));
    }
    p.setColor(QPalette::Disabled, QPalette::Highlight, withAlpha(tint, 0.45f));
    p.setColor(QPalette::Inactive, QPalette::Highlight, tint);
    return p;
}

} // namespace Brand
