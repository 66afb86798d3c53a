#pragma once

#include "app/AppServices.h"
#include "app/OrganizationLoader.h"
#include "app/UrlOpener.h"
#include "auth/AccountGateway.h"

#include <QSettings>

#include <memory>

class AppState;
class Appearance;
class MainWindow;
class QApplication;
class WindowFactory;

// The running program: its state, its services and its windows, built once
// after the application object. The program and the screenshot walk both
// start through here, so they drive the very same windows.
class Program {
public:
    // Names the application and sets up its appearance, which it returns.
    // None, after telling the user which backend setting is missing, when the
    // program cannot start.
    static Appearance* prepare(QApplication& app);

    explicit Program(Appearance& appearance);
    ~Program();

    AppState& state() const { return *m_state; }
    AppServices& services() { return m_services; }

    // The first main window, shown and brought to the front.
    MainWindow* openMainWindow();

private:
    Appearance& m_appearance;
    ServiceOrganizationLoader m_loader;
    QSettings m_settings;
    std::unique_ptr<AppState> m_state;
    DesktopUrlOpener m_opener;
    ServiceAccountGateway m_accounts;
    AppServices m_services;
    std::unique_ptr<WindowFactory> m_windows;
};
