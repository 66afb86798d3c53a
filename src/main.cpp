#include "app/AppServices.h"
#include "app/AppState.h"
#include "app/MainWindow.h"
#include "app/OrganizationLoader.h"
#include "app/ProcessAge.h"
#include "app/UrlOpener.h"
#include "app/WindowFactory.h"
#include "auth/AccountGateway.h"
#include "backend/BackendClient.h"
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
#include "shell/ScreenshotWalker.h"
#include "theme/Appearance.h"

#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include <cstdio>

namespace {

QWidget* makeShell(QWidget* parent) {
    return new MainShellView(parent);
}

// TW_STARTUP_MARKER=1 prints the time from process start to the first painted
// window on stdout; TW_STARTUP_EXIT=1 then quits (for the start-up benchmark).
void reportFirstPaint(MainWindow* window) {
    if (qEnvironmentVariableIsEmpty("TW_STARTUP_MARKER"))
        return;
    QObject::connect(window, &MainWindow::firstPainted, window, [] {
        std::printf("tw-first-paint-ms %.0f\n", ProcessAge::elapsedMs().value_or(-1));
        std::fflush(stdout);
        if (!qEnvironmentVariableIsEmpty("TW_STARTUP_EXIT"))
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ternwhistle"));
    QApplication::setOrganizationName(QStringLiteral("Ternwhistle"));
    QApplication::setApplicationVersion(Config::version());

    Appearance* appearance = Appearance::forDesktop(&app);
    appearance->applyToApplication();

    if (!Config::missingSettings().isEmpty()) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Ternwhistle"),
                        QStringLiteral("Ternwhistle cannot start."));
        box.setTextFormat(Qt::PlainText);
        const QString message = Config::missingSettingsMessage(Config::missingSettings());
        box.setInformativeText(message);
        // The box wraps its text at a narrow default width; a sentence naming a
        // setting and two places to give it reads better on fewer lines.
        box.setStyleSheet(
            QStringLiteral("QLabel#qt_msgbox_informativelabel { min-width: 440px; }"));
        // Also for whoever started the program from a terminal.
        std::fprintf(stderr, "ternwhistle: %s\n", qPrintable(message));
        box.exec();
        return 1;
    }

    BackendClient& client = SupabaseService::shared().client();
    ServiceOrganizationLoader loader(OrganizationService::shared());
    QSettings settings;
    AppState state(client.auth(), loader, settings);

    appearance->setPreference(state.theme());
    QObject::connect(&state, &AppState::themeChanged, appearance, &Appearance::setPreference);

    // Tokens refresh on their own only while the program is in front.
    client.auth().setApplicationActive(QGuiApplication::applicationState() ==
                                       Qt::ApplicationActive);
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &client,
                     [&client](Qt::ApplicationState s) {
                         client.auth().setApplicationActive(s == Qt::ApplicationActive);
                     });

    DesktopUrlOpener opener;
    ServiceAccountGateway accounts(AuthService::shared());
    AppServices services;
    services.state = &state;
    services.opener = &opener;
    services.organizations = &OrganizationService::shared();
    services.account = &AuthService::shared();
    services.accountGateway = &accounts;
    services.sites = &SitesService::shared();
    services.assets = &AssetsService::shared();
    services.cables = &CablesService::shared();
    services.punch = &PunchService::shared();
    services.turnover = &TurnoverService::shared();
    services.team = &TeamService::shared();
    services.photos = &PhotosService::shared();

    WindowFactory windows(services, makeShell);
    MainWindow* window = windows.newMainWindow();
    reportFirstPaint(window);
    window->show();
    // Started from a terminal or a launcher, the program comes to the front;
    // the window manager may still decline.
    window->raise();
    window->activateWindow();
    ScreenshotWalker::startIfRequested(state, window);
    return app.exec();
}
