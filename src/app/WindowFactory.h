#pragma once

#include "app/AppServices.h"
#include "app/RootView.h"

#include <QObject>
#include <QPointer>

class AppState;
class MainWindow;
class QMenuBar;
class QWidget;

// Owns nothing the program builds (main does that) but makes the windows:
// main windows with their menus, and the one preferences window.
class WindowFactory : public QObject {
    Q_OBJECT
public:
    WindowFactory(AppServices& services, RootView::ScreenFactory shellFactory,
                  QObject* parent = nullptr);
    ~WindowFactory() override;

    MainWindow* newMainWindow();
    // Shows the preferences window, making it the first time.
    QWidget* showPreferences();

    // The menus of a main window; public so tests can trigger the commands.
    void buildMenus(QMenuBar* bar, QWidget* window);

private:
    AppServices& m_services;
    RootView::ScreenFactory m_shellFactory;
    QPointer<QWidget> m_preferences;
};
