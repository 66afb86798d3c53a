#include "shell/ScreenshotWalker.h"

#include "app/AppServices.h"
#include "app/AppState.h"
#include "backend/AuthClient.h"
#include "services/OrganizationService.h"
#include "shell/MainShellView.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

#include <chrono>
#include <cstdio>

namespace {

using namespace std::chrono_literals;

struct Walk {
    AppState& state;
    QPointer<QWidget> window;
    QDir folder;
};

// Lets layouts settle, spinners turn and loads answer before the grab.
QCoro::Task<void> settle() {
    for (int i = 0; i < 4; ++i) {
        QApplication::processEvents();
        co_await QCoro::sleepFor(150ms);
    }
}

QCoro::Task<void> grabBothThemes(Walk& walk, const QString& name) {
    for (AppTheme theme : {AppTheme::Light, AppTheme::Dark}) {
        walk.state.setTheme(theme);
        co_await settle();
        if (!walk.window)
            co_return;
        const QString file =
            walk.folder.filePath(QStringLiteral("%1-%2.png")
                                     .arg(name, theme == AppTheme::Light ? QStringLiteral("light")
                                                                         : QStringLiteral("dark")));
        if (!walk.window->grab().save(file))
            std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(file));
        else
            std::printf("screenshots: %s\n", qPrintable(file));
    }
}

QCoro::Task<void> waitForPhase(AppState& state, Phase wanted, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (state.phase() != wanted && std::chrono::steady_clock::now() < deadline)
        co_await QCoro::sleepFor(100ms);
}

QCoro::Task<void> run(Walk walk) {
    try {
        co_await grabBothThemes(walk, QStringLiteral("01-launch"));
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (walk.state.phase() == Phase::Launching &&
               std::chrono::steady_clock::now() < deadline)
            co_await QCoro::sleepFor(100ms);

        if (walk.state.phase() == Phase::SignedOut) {
            co_await grabBothThemes(walk, QStringLiteral("02-sign-in"));
            co_await walk.state.auth().signIn(qEnvironmentVariable("TW_SCREENSHOT_EMAIL"),
                                              qEnvironmentVariable("TW_SCREENSHOT_PASSWORD"));
            const auto signedIn = std::chrono::steady_clock::now() + 20s;
            while (walk.state.phase() == Phase::SignedOut &&
                   std::chrono::steady_clock::now() < signedIn)
                co_await QCoro::sleepFor(100ms);
        }
        if (walk.state.phase() == Phase::NeedsOrganization) {
            co_await grabBothThemes(walk, QStringLiteral("03-onboarding"));
            AppServices* services = AppServices::of(walk.window);
            if (services && services->organizations) {
                QString name = qEnvironmentVariable("TW_SCREENSHOT_WORKSPACE");
                if (name.isEmpty())
                    name = QStringLiteral("Demo Workspace");
                co_await services->organizations->createFirstOrganization(name);
                co_await walk.state.loadOrganization();
            }
        }
        co_await waitForPhase(walk.state, Phase::Ready, 20s);
        MainShellView* shell = walk.window ? walk.window->findChild<MainShellView*>() : nullptr;
        if (!shell) {
            std::fprintf(stderr, "screenshots: the shell never showed\n");
        } else {
            int index = 4;
            for (Destination destination : destinations::all()) {
                shell->select(destination);
                co_await grabBothThemes(walk, QStringLiteral("%1-shell-%2")
                                                  .arg(index++, 2, 10, QLatin1Char('0'))
                                                  .arg(destinations::rawValue(destination)));
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "screenshots: %s\n", error.what());
    }
    QApplication::quit();
}

} // namespace

namespace ScreenshotWalker {

void startIfRequested(AppState& state, QWidget* window) {
    const QString folder = qEnvironmentVariable("TW_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    run(Walk{state, window, QDir(folder)});
}

} // namespace ScreenshotWalker
