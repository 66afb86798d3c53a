#pragma once

#include <QColor>
#include <QList>
#include <QPalette>
#include <QtGlobal>

class QWidget;

// The two appearances a window can be drawn in.
enum class ColorScheme { Light, Dark };

// A colour with one variant per appearance. It holds both and picks one each
// time it is drawn, so a theme change recolours everything on its next paint
// without anything being rebuilt.
struct DynamicColor {
    struct Variant {
        quint32 rgb; // 0xRRGGBB
        double alpha;
    };
    Variant dark;
    Variant light;

    QColor resolve(ColorScheme scheme) const;
    // The variant for the appearance the widget is drawn in (see Brand::schemeOf).
    QColor resolve(const QWidget* widget) const;

    // The same colour in both appearances, for callers that pass a plain colour.
    static DynamicColor fixed(const QColor& color);

    friend bool operator==(const DynamicColor& a, const DynamicColor& b) {
        return a.dark.rgb == b.dark.rgb && a.dark.alpha == b.dark.alpha &&
               a.light.rgb == b.light.rgb && a.light.alpha == b.light.alpha;
    }
};

namespace Brand {

constexpr DynamicColor dynamic(quint32 dark, quint32 light) {
    return DynamicColor{{dark, 1.0}, {light, 1.0}};
}

inline constexpr DynamicColor accent = dynamic(0xD97706, 0xD97706);
// Not a second colour: the very same value as accent.
inline constexpr const DynamicColor& primary = accent;
inline constexpr DynamicColor bg = dynamic(0x0F1B2F, 0xF5F4F1);
inline constexpr DynamicColor surface = dynamic(0x13243B, 0xFFFFFF);
inline constexpr DynamicColor card = dynamic(0x17304A, 0xFFFDF9);
inline constexpr DynamicColor sidebar = dynamic(0x10233B, 0xECEAE4);
inline constexpr DynamicColor text = dynamic(0xF5F4F1, 0x0F1F35);
inline constexpr DynamicColor textMuted = dynamic(0xB4B0A6, 0x5A5A5A);
inline constexpr DynamicColor success = dynamic(0x6FBC8D, 0x1D7F52);
inline constexpr DynamicColor danger = dynamic(0xD66A5F, 0xC75A49);
inline constexpr DynamicColor warn = dynamic(0xF0A95B, 0xC76E14);
// Fixed channels; only the alpha depends on the appearance.
inline constexpr DynamicColor border = DynamicColor{{0xD97706, 0.20}, {0xD97706, 0.16}};

// The outline of a control (a check box, a field, a picker, a button): at
// least 3:1 against every surface above and against a field's own fill.
inline constexpr DynamicColor controlOutline = dynamic(0x8C97A8, 0x6E7077);

// The least contrast, as WCAG measures it, of text against what it is drawn
// on, and of a control's outline against its surroundings.
inline constexpr double textContrast = 4.5;
inline constexpr double outlineContrast = 3.0;

// WCAG's contrast ratio of two opaque colours, from 1 to 21.
double contrast(const QColor& a, const QColor& b);
// `ink` moved toward white on dark backgrounds, toward black on light ones,
// just far enough to read at `ratio` on each of `backgrounds`.
QColor legible(const QColor& ink, const QList<QColor>& backgrounds, double ratio = textContrast);
// The fill and the label ink of a control filled with `tint` (a prominent
// button, a chosen segment), the label legible at `ratio`. White is kept on a
// light window, over the tint deepened as far as it needs; on a dark window a
// deeper tint would sink into the surfaces around it, so a tint that white
// cannot be read on keeps its colour and takes dark ink.
struct FilledColors {
    QColor fill;
    QColor ink;
};
FilledColors filled(const QColor& tint, ColorScheme scheme, double ratio = textContrast);
// The opaque surfaces controls and labels sit on in one appearance.
QList<QColor> surfaces(ColorScheme scheme);
// `color` as text in one appearance: moved just far enough to read on every
// surface of it (the error red alone does not, in either theme).
QColor textColor(const DynamicColor& color, ColorScheme scheme);
// `ink` made legible as the label of a push button drawn with `palette`.
QColor buttonText(const QColor& ink, const QPalette& palette);

// The appearance a widget is drawn in, read from the palette it inherits: the
// application palette is built from this file, so its window colour tells the
// two apart, and a window that keeps the desktop's palette still resolves right.
ColorScheme schemeOf(const QWidget* widget);
ColorScheme schemeOf(const QPalette& palette);

// The application palette for one appearance, built from the colours above.
// Secondary text (captions, messages under a headline) uses PlaceholderText;
// the tint of prominent controls uses Highlight.
QPalette palette(ColorScheme scheme);

} // namespace Brand
