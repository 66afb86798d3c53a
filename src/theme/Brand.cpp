/*
 * Resolves brand colours for each scheme and derives legible inks from them with the WCAG
 * relative-luminance contrast formula. luminance and contrast measure a pair of colours.
 * firstAlong walks a straight line between two colours in 51 samples until a test holds, and
 * legible and filled use it to push an ink or a fill until it meets a ratio. palette assembles a
 * whole QPalette for one scheme. schemeOf reads the scheme back from a palette's window lightness,
 * which is how views learn the scheme without asking Appearance.
 */
#include "theme/Brand.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

QColor colorOf(const DynamicColor::Variant& v) {
    QColor c = QColor::fromRgb(v.rgb);
    c.setAlphaF(static_cast<float>(v.alpha));
    return c;
}

double luminance(const QColor& c) {
    auto channel = [](double v) {
        // The sRGB linearisation of one channel in the range 0 to 1.
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor mixed(const QColor& from, const QColor& to, double t) {
    // Interpolates the RGB channels linearly and keeps the alpha of `from`; t of 0 gives `from`
    // and t of 1 gives `to`.
    auto channel = [t](float a, float b) { return float(a + (b - a) * t); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), from.alphaF());
}

// Steps from `from` toward `to` until `good` holds; `to` when it never does.
template <typename Good> QColor firstAlong(const QColor& from, const QColor& to, Good good) {
    // Step 0 tests `from` itself, then the walk moves in 50 increments of 0.02 up to `to`.
    constexpr int kSteps = 50;
    for (int step = 0; step <= kSteps; ++step) {
        const QColor c = mixed(from, to, double(step) / kSteps);
        if (good(c))
            return c;
    }
    return to;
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
    // Masks the alpha byte out of rgb() and keeps alpha separately; both schemes get the same
    // variant.
    const Variant v{color.rgb() & 0xFFFFFFu, color.alphaF()};
    return DynamicColor{v, v};
}

namespace Brand {

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The result runs from 1 to 21. For white against black it is (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor legible(const QColor& ink, const QList<QColor>& backgrounds, double ratio) {
    // With no backgrounds there is nothing to meet, so the ink comes back unchanged.
    if (backgrounds.isEmpty())
        return ink;
    double darkest = 1;
    for (const QColor& background : backgrounds)
        darkest = std::min(darkest, luminance(background));
    // If any background has a luminance under 0.18, the ink moves toward white, otherwise toward
    // black. darkest starts at 1, the brightest luminance possible.
    const QColor away = darkest < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    return firstAlong(ink, away, [&](const QColor& c) {
        return std::all_of(backgrounds.begin(), backgrounds.end(),
                           [&](const QColor& b) { return contrast(c, b) >= ratio; });
    });
}

FilledColors filled(const QColor& tint, ColorScheme scheme, double ratio) {
    const QColor white(Qt::white);
    // A tint that already contrasts enough with white keeps its colour and gets white ink.
    if (contrast(tint, white) >= ratio)
        return {tint, white};
    if (scheme == ColorScheme::Dark)
        return {tint, legible(bg.resolve(ColorScheme::Dark), {tint}, ratio)};
    // In the light scheme the ink stays white, and the fill darkens toward black until white
    // reaches the ratio.
    const QColor deeper = firstAlong(tint, QColor(Qt::black),
                                     [&](const QColor& c) { return contrast(c, white) >= ratio; });
    return {deeper, white};
}

QList<QColor> surfaces(ColorScheme scheme) {
    return {bg.resolve(scheme), surface.resolve(scheme), card.resolve(scheme),
            sidebar.resolve(scheme)};
}

QColor textColor(const DynamicColor& color, ColorScheme scheme) {
    return legible(color.resolve(scheme), surfaces(scheme));
}

QColor buttonText(const QColor& ink, const QPalette& palette) {
    // The style lightens a dark button's colour by up to a quarter, and a
    // hovered one a little more; and a small label's thin strokes, smoothed,
    // fall short of their colour by as much as 1:1 where a button's place
    // puts them between pixels.
    const QColor button = palette.color(QPalette::Button);
    constexpr double kSmoothingAllowance = 1.5;
    // The ink must reach the raised ratio against both the plain button colour and a version 30%
    // lighter.
    return legible(ink, {button, button.lighter(130)}, textContrast + kSmoothingAllowance);
}

ColorScheme schemeOf(const QPalette& palette) {
    // The window colour decides: lightness under 0.5 counts as dark.
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? ColorScheme::Dark
                                                              : ColorScheme::Light;
}

ColorScheme schemeOf(const QWidget* widget) {
    // A null widget counts as light.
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
    // A chosen row's text (the sidebar's destination, a table's selection)
    // takes the ink a control filled with the accent would.
    p.setColor(QPalette::HighlightedText, filled(tint, ColorScheme::Dark).ink);
    p.setColor(QPalette::Link, tint);
    p.setColor(QPalette::LinkVisited, tint.darker(120));
    p.setColor(QPalette::ToolTipBase, raised);
    p.setColor(QPalette::ToolTipText, body);
    p.setColor(QPalette::PlaceholderText, muted);

    // Disabled controls fade toward the background instead of turning grey, so
    // they stay legible in both appearances.
    for (auto role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText}) {
        // Alpha 0.38 lets the colour beneath show through, which gives the fade described above.
        p.setColor(QPalette::Disabled, role, withAlpha(p.color(QPalette::Active, role), 0.38f));
    }
    p.setColor(QPalette::Disabled, QPalette::Highlight, withAlpha(tint, 0.45f));
    // The inactive highlight is the same accent, so a selection keeps its colour when the window
    // loses focus.
    p.setColor(QPalette::Inactive, QPalette::Highlight, tint);
    return p;
}

} // namespace Brand
