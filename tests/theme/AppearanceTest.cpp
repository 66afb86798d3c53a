/*
 * Checks how the program picks its colour scheme. First the pure rule: an explicit preference
 * beats everything, and "system" follows the desktop's answer, then the palette fallback. Then the
 * mapping of portal values, and an Appearance object that follows a FakeDesktop, emits
 * schemeChanged only on a real change and pushes its scheme into the application's palette and
 * style. Tests that touch the application palette put back the saved one, so later tests in the
 * same program start from it.
 */
#include "theme/Appearance.h"
#include "support/FakeDesktop.h"
#include "theme/ControlStyle.h"
#include "theme/SystemColorScheme.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

using tw::test::FakeDesktop;

// Short names keep each case of the table on one row.
constexpr auto L = ColorScheme::Light;
constexpr auto D = ColorScheme::Dark;

TEST(ThemeRule, ExplicitChoiceWinsAndSystemFollowsTheDesktopThenThePalette) {
    struct Case {
        AppTheme preference;
        std::optional<ColorScheme> desktop;
        ColorScheme fallback;
        ColorScheme expected;
    };
    // Each row reads preference, desktop answer, palette fallback, expected scheme. For example,
    // System with no desktop answer and a Dark fallback gives Dark, while an explicit Dark beats a
    // Light desktop.
    const Case cases[] = {
        {AppTheme::Dark, L, L, D},
        {AppTheme::Dark, std::nullopt, L, D},
        {AppTheme::Light, D, D, L},
        {AppTheme::System, D, L, D},
        {AppTheme::System, L, D, L},
        {AppTheme::System, std::nullopt, D, D},
        {AppTheme::System, std::nullopt, L, L},
    };
    for (const Case& c : cases) {
        // The row's index, taken as a pointer difference, so a failure names its case.
        SCOPED_TRACE(static_cast<int>(&c - cases));
        EXPECT_EQ(Appearance::effectiveScheme(c.preference, c.desktop, c.fallback), c.expected);
    }
}

TEST(ThemeRule, PortalValuesMapToSchemes) {
    EXPECT_EQ(PortalColorScheme::fromPortalValue(1), D);
    EXPECT_EQ(PortalColorScheme::fromPortalValue(2), L);
    EXPECT_EQ(PortalColorScheme::fromPortalValue(0), std::nullopt); // no preference
    EXPECT_EQ(PortalColorScheme::fromPortalValue(7), std::nullopt);
}

TEST(AppearanceObject, SystemFollowsDesktopChangesAndAnExplicitChoiceIgnoresThem) {
    auto* desktop = new FakeDesktop;
    // Set directly, not through set(), so no changed signal fires before the Appearance exists.
    desktop->value = L;
    Appearance appearance(desktop);
    // The spy starts after construction, so every count below is a change made by the test.
    QSignalSpy changes(&appearance, &Appearance::schemeChanged);
    EXPECT_EQ(appearance.scheme(), L);

    desktop->set(D);
    EXPECT_EQ(appearance.scheme(), D);
    desktop->set(D); // no real change, no signal
    // The second set(D) changes nothing, so the count stays at one.
    EXPECT_EQ(changes.count(), 1);

    appearance.setPreference(AppTheme::Light);
    EXPECT_EQ(appearance.scheme(), L);
    desktop->set(L);
    desktop->set(D);
    EXPECT_EQ(appearance.scheme(), L);
    // Two changes: System to Dark, then the switch to Light. The desktop flips while Light is
    // chosen emit nothing.
    EXPECT_EQ(changes.count(), 2);

    appearance.setPreference(AppTheme::System);
    EXPECT_EQ(appearance.scheme(), D);
    // Back on System, the desktop's current Dark differs from Light, so a third signal.
    EXPECT_EQ(changes.count(), 3);
}

TEST(AppearanceObject, AppliedSchemeChangesTheApplicationPaletteAtOnce) {
    const QPalette saved = QApplication::palette();
    Appearance appearance;
    appearance.setPreference(AppTheme::Light);
    appearance.applyToApplication();
    // Fusion, under the outlines the themes need.
    auto* style = qobject_cast<ControlStyle*>(QApplication::style());
    ASSERT_TRUE(style);
    EXPECT_EQ(style->baseStyle()->name().toLower(), QStringLiteral("fusion"));
    EXPECT_EQ(Brand::schemeOf(QApplication::palette()), L);
    // No second applyToApplication: once applied, setPreference alone updates the palette.
    appearance.setPreference(AppTheme::Dark);
    EXPECT_EQ(Brand::schemeOf(QApplication::palette()), D);
    QApplication::setPalette(saved);
}

TEST(AppearanceObject, PortalStartsWithoutAnAnswerAndDoesNotBlock) {
    // Asked asynchronously whether or not a bus and a portal are there, so the
    // first window never waits for it; "system" meanwhile uses the palette.
    PortalColorScheme portal;
    // Read at once, before any event loop runs, so no answer can have arrived.
    EXPECT_EQ(portal.current(), std::nullopt);
}

} // namespace
