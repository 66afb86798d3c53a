#pragma once

#include "app/AppServices.h"
#include "app/RootView.h"

#include <QObject>
#include <QPointer>

class AppState;
class Appearance;
class MainWindow;
class QMenuBar;
class QWidget;

// Owns nothing the program builds (main does that) but makes the windows:
// main windows with their menus, and the one preferences window.
class WindowFactory : public QObject {
    Q_OBJECT
public:
    // With `appearance`, the preferences window follows the desktop's colour
    // scheme while the main windows take the chosen theme.
    WindowFactory(AppServices& services, RootView::ScreenFactory shellFactory,
                  Appearance* appearance = nullptr, QObject* parent = nullptr);
    ~WindowFactory() override;

    MainWindow* newMainWindow();
    // Shows the preferences window, making it the first time.
    QWidget* showPreferences();

    // The menus of a main window; public so tests can trigger the commands.
    void buildMenus(QMenuBar* bar, QWidget* window);

private:
    AppServices& m_services;
    RootView::ScreenFactory m_shellFactory;
    QPointer<Appearance> m_appearance;
    QPointer<QWidget> m_preferences;
};
