/*
 * Pins the brand colour table: each DynamicColor's dark and light variant, and the border that
 * differs only in alpha. It also checks that built palettes read back as their scheme through
 * Brand::schemeOf, and that widgets resolve colours from the palette they inherit. Last, it checks
 * that BrandLabel moves its text colour only as far as needed to read on every surface of the
 * window's scheme. A colour changed in Brand must be changed in its row here too.
 */
#include "theme/Appearance.h"
#include "theme/Brand.h"
#include "theme/BrandLabel.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A reference, so each row checks the very Brand object rather than a copy.
struct PairCase {
    const char* name;
    const DynamicColor& color;
    QRgb dark;
    QRgb light;
};

// accent and primary carry the same values, since primary is the accent object itself (checked
// below).
const PairCase pairs[] = {
    {"accent", Brand::accent, 0xD97706, 0xD97706},
    {"primary", Brand::primary, 0xD97706, 0xD97706},
    {"bg", Brand::bg, 0x0F1B2F, 0xF5F4F1},
    {"surface", Brand::surface, 0x13243B, 0xFFFFFF},
    {"card", Brand::card, 0x17304A, 0xFFFDF9},
    {"sidebar", Brand::sidebar, 0x10233B, 0xECEAE4},
    {"text", Brand::text, 0xF5F4F1, 0x0F1F35},
    {"textMuted", Brand::textMuted, 0xB4B0A6, 0x5A5A5A},
    {"success", Brand::success, 0x6FBC8D, 0x1D7F52},
    {"danger", Brand::danger, 0xD66A5F, 0xC75A49},
    {"warn", Brand::warn, 0xF0A95B, 0xC76E14},
};

// QColor::fromRgb ignores the alpha byte, so the table's 24-bit values, whose top byte is zero,
// become opaque instead of transparent.
QColor opaque(QRgb rgb) {
    return QColor::fromRgb(rgb);
}

TEST(BrandPalette, EachColourTakesItsVariantForTheScheme) {
    for (const PairCase& c : pairs) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.color.resolve(ColorScheme::Dark), opaque(c.dark));
        EXPECT_EQ(c.color.resolve(ColorScheme::Light), opaque(c.light));
    }
}

TEST(BrandPalette, BorderKeepsItsChannelsAndChangesOnlyAlpha) {
    const QColor dark = Brand::border.resolve(ColorScheme::Dark);
    const QColor light = Brand::border.resolve(ColorScheme::Light);
    // Masking with 0xFFFFFF drops alpha, so only the channels are compared.
    EXPECT_EQ(dark.rgb() & 0xFFFFFF, 0xD97706u);
    EXPECT_EQ(light.rgb() & 0xFFFFFF, 0xD97706u);
    EXPECT_NEAR(dark.alphaF(), 0.20, 0.001);
    EXPECT_NEAR(light.alphaF(), 0.16, 0.001);
}

TEST(BrandPalette, PrimaryIsTheAccentItself) {
    // Same address, not just equal values.
    EXPECT_EQ(&Brand::primary, &Brand::accent);
    EXPECT_EQ(Brand::primary, Brand::accent);
}

// Widgets find their scheme from the palette they inherit, so each built
// palette must read back as the scheme it was built for.
TEST(BrandPalette, BuiltPalettesReadBackAsTheirScheme) {
    for (ColorScheme s : {ColorScheme::Light, ColorScheme::Dark}) {
        const QPalette p = Brand::palette(s);
        EXPECT_EQ(Brand::schemeOf(p), s);
        // Compared with the resolved DynamicColor, so the palette roles stay tied to the table.
        EXPECT_EQ(p.color(QPalette::Window), Brand::bg.resolve(s));
        EXPECT_EQ(p.color(QPalette::WindowText), Brand::text.resolve(s));
        EXPECT_EQ(p.color(QPalette::PlaceholderText), Brand::textMuted.resolve(s));
        EXPECT_EQ(p.color(QPalette::Highlight), Brand::accent.resolve(s));
    }
}

TEST(BrandPalette, WidgetColoursFollowTheApplicationSchemeWithoutRebuilding) {
    const QPalette saved = QApplication::palette();
    Appearance appearance;
    appearance.applyToApplication();
    QWidget parent;
    QWidget child(&parent);
    parent.show();

    // Qt hands the new palette to existing widgets through the event loop,
    // before the repaint it causes.
    appearance.setPreference(AppTheme::Dark);
    // Delivers the palette change events to both widgets; without it the child would still resolve
    // the old scheme.
    QApplication::processEvents();
    EXPECT_EQ(Brand::card.resolve(&child), opaque(0x17304A));
    appearance.setPreference(AppTheme::Light);
    QApplication::processEvents();
    EXPECT_EQ(Brand::card.resolve(&child), opaque(0xFFFDF9));

    // A window kept on its own palette resolves by that palette.
    parent.setPalette(Brand::palette(ColorScheme::Dark));
    QApplication::processEvents();
    EXPECT_EQ(Brand::card.resolve(&child), opaque(0x17304A));
    QApplication::setPalette(saved);
}

TEST(BrandPalette, ColouredLabelFollowsTheSchemeOfItsWindow) {
    QWidget window;
    window.setPalette(Brand::palette(ColorScheme::Light));
    auto* note = new BrandLabel(QStringLiteral("Check your e-mail"), Brand::success, &window);
    window.show();
    QApplication::processEvents();
    // The scheme's own colour, moved only as far as it must be to read on
    // every surface of that scheme.
    const auto legibleOn = [](QRgb rgb, ColorScheme scheme) {
        // The expected colour is computed by Brand::legible, so the test does not hard-code the
        // adjusted value.
        return Brand::legible(opaque(rgb), Brand::surfaces(scheme));
    };
    EXPECT_EQ(note->palette().color(QPalette::WindowText),
              legibleOn(0x1D7F52, ColorScheme::Light));
    // Every light surface must reach at least textContrast against the label's text.
    for (const QColor& surface : Brand::surfaces(ColorScheme::Light))
        EXPECT_GE(Brand::contrast(note->palette().color(QPalette::WindowText), surface),
                  Brand::textContrast);

    window.setPalette(Brand::palette(ColorScheme::Dark));
    QApplication::processEvents();
    EXPECT_EQ(note->palette().color(QPalette::WindowText), legibleOn(0x6FBC8D, ColorScheme::Dark));
    // The dark variant already reads on every dark surface, so legible returns it unchanged.
    EXPECT_EQ(legibleOn(0x6FBC8D, ColorScheme::Dark), opaque(0x6FBC8D));
    // Plain text, so the label's text is never read as markup.
    EXPECT_EQ(note->textFormat(), Qt::PlainText);
}

} // namespace
