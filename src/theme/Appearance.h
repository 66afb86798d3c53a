#pragma once

#include "app/AppEnums.h"
#include "theme/Brand.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

class SystemColorScheme;

// Holds the scheme the program's windows are drawn in and keeps the application
// palette in step with it. The application object owns the one instance; views
// never ask it anything, they read the scheme from the palette they inherit
// (Brand::schemeOf), so repainting is all a change needs. Windows that take no
// part in the user's theme choice (preferences) are kept in the desktop's scheme.
class Appearance : public QObject {
    Q_OBJECT
public:
    // `desktop` says what the desktop prefers (may be null); without an answer
    // from it, the lightness of the palette in force at construction decides.
    explicit Appearance(SystemColorScheme* desktop = nullptr, QObject* parent = nullptr);

    // An instance that follows the desktop through the settings portal.
    static Appearance* forDesktop(QObject* parent = nullptr);

    void setPreference(AppTheme preference);

    ColorScheme scheme() const { return m_scheme; }
    // The desktop's scheme, whatever the user chose.
    ColorScheme systemScheme() const { return m_systemScheme; }

    // Draws `window` in the desktop's scheme from now on, following the
    // desktop when it changes; the chosen theme leaves it alone.
    void followSystem(QWidget* window);

    // Switches the application to the Fusion style and the palette of the
    // current scheme, and keeps the palette in step from then on.
    void applyToApplication();

    // The theme rule: an explicit choice wins; "system" takes the desktop's
    // stated preference, else the lightness of the desktop palette.
    static ColorScheme effectiveScheme(AppTheme preference, std::optional<ColorScheme> desktop,
                                       ColorScheme paletteFallback);

Q_SIGNALS:
    void schemeChanged(ColorScheme scheme);

private:
    void recompute();

    std::optional<ColorScheme> desktopScheme() const;

    QPointer<SystemColorScheme> m_desktop;
    ColorScheme m_paletteFallback;
    AppTheme m_preference = AppTheme::System;
    ColorScheme m_scheme;
    ColorScheme m_systemScheme;
    QList<QPointer<QWidget>> m_systemWindows;
    bool m_appliesToApplication = false;
};
