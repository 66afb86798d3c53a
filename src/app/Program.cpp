/*
 * Starts the program before any window exists. prepare names the application, installs the
 * wheel-focus filter and the appearance, and stops start-up with a message box when backend
 * settings are missing. The constructor builds the state over the backend's auth, keeps the
 * appearance and the client's activity in step, fills the services table and hands it to the
 * window factory that openMainWindow uses.
 */
#include "app/Program.h"

#include "app/AppState.h"
#include "app/MainWindow.h"
#include "app/WindowFactory.h"
#include "backend/BackendClient.h"
#include "components/WheelNeedsFocus.h"
#include "config/Config.h"
#include "services/AssetsService.h"
#include "services/AuthService.h"
#include "services/CablesService.h"
#include "services/OrganizationService.h"
#include "services/PhotosService.h"
#include "services/PunchService.h"
#include "services/SitesService.h"
#include "services/SupabaseService.h"
#include "services/TeamService.h"
#include "services/TurnoverService.h"
#include "shell/MainShellView.h"
#include "theme/Appearance.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace {

// The shell each window's root view makes for the ready phase.
QWidget* makeShell(QWidget* parent) {
    return new MainShellView(parent);
}

} // namespace

Appearance* Program::prepare(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Ternwhistle"));
    QApplication::setOrganizationName(QStringLiteral("Ternwhistle"));
    QApplication::setApplicationVersion(Config::version());

    WheelNeedsFocus::install(app);

    Appearance* appearance = Appearance::forDesktop(&app);
    appearance->applyToApplication();

    // An empty list means every required setting is present.
    if (Config::missingSettings().isEmpty())
        return appearance;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Ternwhistle"),
                    QStringLiteral("Ternwhistle cannot start."));
    box.setTextFormat(Qt::PlainText);
    const QString message = Config::missingSettingsMessage(Config::missingSettings());
    box.setInformativeText(message);
    // The box wraps its text at a narrow default width; a sentence naming a
    // setting and two places to give it reads better on fewer lines.
    box.setStyleSheet(QStringLiteral("QLabel#qt_msgbox_informativelabel { min-width: 440px; }"));
    // Also for whoever started the program from a terminal.
    std::fprintf(stderr, "ternwhistle: %s\n", qPrintable(message));
    // Blocks until the user closes the box; the null result then marks that the program cannot
    // start.
    box.exec();
    return nullptr;
}

// Members are built in declaration order, so m_loader exists before m_state takes it. m_settings
// is default-constructed and so uses the names that prepare set.
Program::Program(Appearance& appearance)
    : m_appearance(appearance), m_loader(OrganizationService::shared()),
      m_accounts(AuthService::shared()) {
    BackendClient& client = SupabaseService::shared().client();
    m_state = std::make_unique<AppState>(client.auth(), m_loader, m_settings);

    // The appearance takes the stored theme before any window exists, then follows each later
    // change.
    m_appearance.setPreference(m_state->theme());
    QObject::connect(m_state.get(), &AppState::themeChanged, &m_appearance,
                     &Appearance::setPreference);

    // Tokens refresh on their own only while the program is in front.
    client.auth().setApplicationActive(QGuiApplication::applicationState() ==
                                       Qt::ApplicationActive);
    // The client is the connection's context, so the lambda's reference to it cannot outlive it.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &client,
                     [&client](Qt::ApplicationState s) {
                         client.auth().setApplicationActive(s == Qt::ApplicationActive);
                     });

    // The table must be complete before the factory is built, since each window attaches it to
    // itself for its screens to look up.
    m_services.state = m_state.get();
    m_services.opener = &m_opener;
    m_services.organizations = &OrganizationService::shared();
    m_services.account = &AuthService::shared();
    m_services.accountGateway = &m_accounts;
    m_services.keyring = &SupabaseService::shared().keyringStatus();
    m_services.sites = &SitesService::shared();
    m_services.assets = &AssetsService::shared();
    m_services.cables = &CablesService::shared();
    m_services.punch = &PunchService::shared();
    m_services.turnover = &TurnoverService::shared();
    m_services.team = &TeamService::shared();
    m_services.photos = &PhotosService::shared();

    m_windows = std::make_unique<WindowFactory>(m_services, makeShell, &m_appearance);
}

Program::~Program() = default;

MainWindow* Program::openMainWindow() {
    MainWindow* window = m_windows->newMainWindow();
    window->show();
    // Started from a terminal or a launcher, the program comes to the front;
    // the window manager may still decline.
    window->raise();
    window->activateWindow();
    return window;
}
