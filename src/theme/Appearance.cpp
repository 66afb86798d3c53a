/*
 * Works out light or dark from the user's preference and the desktop's answer, and keeps two
 * results. m_scheme is for the application palette; m_systemScheme is for windows registered
 * through followSystem. The fallback for a silent desktop is read once, from the palette in force
 * at construction. recompute runs on desktop changes and preference changes. It repaints followed
 * windows when the system result moves, and it sets the application palette and emits
 * schemeChanged only when the effective scheme moves.
 */
#include "theme/Appearance.h"

#include "theme/ControlStyle.h"
#include "theme/SystemColorScheme.h"

#include <QApplication>
#include <QStyle>

Appearance::Appearance(SystemColorScheme* desktop, QObject* parent)
    : QObject(parent), m_desktop(desktop),
      m_paletteFallback(Brand::schemeOf(QGuiApplication::palette())) {
    if (desktop) {
        // Takes ownership only of a source that has no parent yet.
        if (!desktop->parent())
            desktop->setParent(this);
        connect(desktop, &SystemColorScheme::changed, this, &Appearance::recompute);
    }
    m_scheme = effectiveScheme(m_preference, desktopScheme(), m_paletteFallback);
    m_systemScheme = effectiveScheme(AppTheme::System, desktopScheme(), m_paletteFallback);
}

std::optional<ColorScheme> Appearance::desktopScheme() const {
    return m_desktop ? m_desktop->current() : std::nullopt;
}

void Appearance::followSystem(QWidget* window) {
    if (!window)
        return;
    // Drops windows destroyed since, whose QPointers read null, before checking for a duplicate.
    m_systemWindows.removeAll(nullptr);
    if (!m_systemWindows.contains(window))
        m_systemWindows.append(window);
    window->setPalette(Brand::palette(m_systemScheme));
}

Appearance* Appearance::forDesktop(QObject* parent) {
    // The portal source is created without a parent; the constructor then adopts it.
    return new Appearance(new PortalColorScheme, parent);
}

ColorScheme Appearance::effectiveScheme(AppTheme preference, std::optional<ColorScheme> desktop,
                                        ColorScheme paletteFallback) {
    switch (preference) {
    case AppTheme::Light:
        return ColorScheme::Light;
    case AppTheme::Dark:
        return ColorScheme::Dark;
    case AppTheme::System:
        break;
    }
    // For example, System with no answer from the desktop and a dark starting palette gives Dark.
    return desktop.value_or(paletteFallback);
}

void Appearance::setPreference(AppTheme preference) {
    if (preference == m_preference)
        return;
    m_preference = preference;
    recompute();
}

void Appearance::applyToApplication() {
    // From here on, recompute also replaces the application palette; before this call it only
    // emits the signal.
    m_appliesToApplication = true;
    ControlStyle::install();
    QApplication::setPalette(Brand::palette(m_scheme));
}

void Appearance::recompute() {
    const ColorScheme system =
        effectiveScheme(AppTheme::System, desktopScheme(), m_paletteFallback);
    // Followed windows track the desktop even while the user has chosen Light or Dark explicitly.
    if (system != m_systemScheme) {
        m_systemScheme = system;
        for (const QPointer<QWidget>& window : std::as_const(m_systemWindows)) {
            if (window)
                window->setPalette(Brand::palette(m_systemScheme));
        }
    }
    const ColorScheme next = effectiveScheme(m_preference, desktopScheme(), m_paletteFallback);
    if (next == m_scheme)
        return;
    m_scheme = next;
    // Setting the palette sends every widget a palette change, which repaints
    // it; branded views resolve their colours while painting.
    if (m_appliesToApplication)
        QApplication::setPalette(Brand::palette(m_scheme));
    Q_EMIT schemeChanged(m_scheme);
}
