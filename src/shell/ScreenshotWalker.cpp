/*
 * When TW_SCREENSHOT_DIR is set, walks the running app through launch, sign-in, onboarding and
 * every sidebar destination, saving a light and a dark PNG of the window at each step, and then
 * quits. The walk is one coroutine. Each step waits on AppState's phase with a deadline, and
 * sign-in uses credentials from environment variables. A new account gets a workspace seeded with
 * demo sites and assets. Destinations are then selected one by one on the window's MainShellView.
 * An exception from any awaited call ends the walk with a message, and the app still quits.
 */
#include "shell/ScreenshotWalker.h"

#include "app/AppServices.h"
#include "app/AppState.h"
#include "backend/AuthClient.h"
#include "services/AssetsService.h"
#include "services/OrganizationService.h"
#include "services/SitesService.h"
#include "shell/MainShellView.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

using namespace std::chrono_literals;

// Held by value in run's frame. The window is a QPointer, so a closed window reads as null and is
// never used. The AppState is a reference and must outlive the walk.
struct Walk {
    AppState& state;
    QPointer<QWidget> window;
    QDir folder;
};

// Lets layouts settle, spinners turn and loads answer before the grab.
QCoro::Task<void> settle() {
    // Four rounds of event processing with a 150 ms sleep after each, about 600 ms before each
    // grab.
    for (int i = 0; i < 4; ++i) {
        QApplication::processEvents();
        co_await QCoro::sleepFor(150ms);
    }
}

QCoro::Task<void> grabBothThemes(Walk& walk, const QString& name) {
    // Changes the theme of the shared AppState, so after a grab the app is left in Dark.
    for (AppTheme theme : {AppTheme::Light, AppTheme::Dark}) {
        walk.state.setTheme(theme);
        co_await settle();
        // If the window has closed, the remaining grab is skipped; the walk itself goes on.
        if (!walk.window)
            co_return;
        const QString file = walk.folder.filePath(
            QStringLiteral("%1-%2.png").arg(name, AppState::themeRawValue(theme)));
        if (!walk.window->grab().save(file))
            std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(file));
        else
            std::printf("screenshots: %s\n", qPrintable(file));
        // The script may stop the program at any moment; what was saved is said at once.
        std::fflush(stdout);
    }
}

// A backend that never answers must not keep the walk from its end.
QCoro::Task<void> waitWhile(std::function<bool()> condition) {
    // Polls every 100 ms for up to 20 s. It returns when the condition turns false or the deadline
    // passes, without saying which, so callers check the phase again afterwards.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (condition() && std::chrono::steady_clock::now() < deadline)
        co_await QCoro::sleepFor(100ms);
}

// A few rows so the inventory screens show more than their empty states.
// Payloads are built before each co_await: GCC 12 mishandles temporaries that
// live across a suspension point.
QCoro::Task<void> seedDemoWorkspace(AppServices& services, QUuid organizationId) {
    // Without a sites service nothing is seeded; without an assets service, only the sites are.
    if (!services.sites)
        co_return;
    QList<SiteInsert> sites;
    sites.append({organizationId, QStringLiteral("Harbor Point Offices"),
                  QStringLiteral("120 Harbor Point Dr, Suite 400"), Site::Status::active});
    sites.append({organizationId, QStringLiteral("Maple Ridge Elementary"),
                  QStringLiteral("44 Maple Ridge Rd"), Site::Status::pending});
    sites.append({organizationId, QStringLiteral("Eastgate Distribution Center"),
                  QStringLiteral("9 Eastgate Industrial Pkwy"), Site::Status::closed});
    // Remembers the first created site, so all three demo assets go to the first site in the list.
    QUuid firstSite;
    for (const SiteInsert& insert : sites) {
        // A failing create throws out to run's catch, which ends the walk.
        Site site = co_await services.sites->create(insert);
        if (firstSite.isNull())
            firstSite = site.id;
    }
    if (!services.assets)
        co_return;
    QList<AssetInsert> assets;
    assets.append({organizationId,
                   firstSite,
                   QStringLiteral("Camera"),
                   QStringLiteral("P3265-LVE"),
                   QStringLiteral("ACCC8E0012"),
                   QStringLiteral("10.20.0.21"),
                   QStringLiteral("Lobby entrance"),
                   Asset::Status::installed,
                   {}});
    assets.append({organizationId,
                   firstSite,
                   QStringLiteral("Network Switch"),
                   QStringLiteral("GS728TPP"),
                   QStringLiteral("4T21A7C9"),
                   QStringLiteral("10.20.0.2"),
                   QStringLiteral("IDF 2"),
                   Asset::Status::pending,
                   {}});
    assets.append({organizationId,
                   firstSite,
                   QStringLiteral("Door Reader"),
                   QStringLiteral("R40 iCLASS"),
                   QStringLiteral("HID-55310"),
                   QString(),
                   QStringLiteral("Stair B door"),
                   Asset::Status::issue,
                   {}});
    for (const AssetInsert& insert : assets)
        co_await services.assets->create(insert);
}

QCoro::Task<void> run(Walk walk) {
    try {
        // The launch screen is grabbed before any wait, while the phase may still be launching.
        co_await grabBothThemes(walk, QStringLiteral("01-launch"));
        AppState& state = walk.state;
        // The lambda captures a reference into the coroutine frame, which lives until run ends.
        co_await waitWhile([&state] { return state.phase() == Phase::Launching; });

        // Only a signed-out start grabs the sign-in screen and signs in; a remembered session goes
        // straight on. Unset variables are passed as empty strings.
        if (walk.state.phase() == Phase::SignedOut) {
            co_await grabBothThemes(walk, QStringLiteral("02-sign-in"));
            co_await walk.state.auth().signIn(qEnvironmentVariable("TW_SCREENSHOT_EMAIL"),
                                              qEnvironmentVariable("TW_SCREENSHOT_PASSWORD"));
            co_await waitWhile([&state] { return state.phase() == Phase::SignedOut; });
        }
        // Reached only when the signed-in account has no workspace. A workspace is created,
        // seeded, then reloaded so the state can reach Ready.
        if (walk.state.phase() == Phase::NeedsOrganization) {
            co_await grabBothThemes(walk, QStringLiteral("03-onboarding"));
            AppServices* services = AppServices::of(walk.window);
            if (services && services->organizations) {
                QString name = qEnvironmentVariable("TW_SCREENSHOT_WORKSPACE");
                if (name.isEmpty())
                    name = QStringLiteral("Demo Workspace");
                const Organization organization =
                    co_await services->organizations->createFirstOrganization(name);
                const QUuid organizationId = organization.id;
                co_await seedDemoWorkspace(*services, organizationId);
                co_await walk.state.loadOrganization();
            }
        }
        // If Ready never arrives within 20 s, the walk goes on regardless; the shell lookup below
        // then reports a missing shell.
        co_await waitWhile([&state] { return state.phase() != Phase::Ready; });
        MainShellView* shell = walk.window ? walk.window->findChild<MainShellView*>() : nullptr;
        if (!shell) {
            std::fprintf(stderr, "screenshots: the shell never showed\n");
        } else {
            // Destination shots are numbered from 04, after the three fixed steps, and zero-padded
            // to two digits; the first destination gives "04-shell-dashboard".
            int index = 4;
            for (Destination destination : destinations::all()) {
                // Each select builds the destination's screen anew before it is grabbed.
                shell->select(destination);
                co_await grabBothThemes(walk, QStringLiteral("%1-shell-%2")
                                                  .arg(index++, 2, 10, QLatin1Char('0'))
                                                  .arg(destinations::rawValue(destination)));
            }
        }
    } catch (const std::exception& error) {
        // Any std::exception from an awaited call lands here, after the grabs that were already
        // saved.
        std::fprintf(stderr, "screenshots: %s\n", error.what());
    }
    std::fflush(stdout);
    // Quits in every outcome, so a script waiting for the process to exit is released.
    QApplication::quit();
}

} // namespace

namespace ScreenshotWalker {

void startIfRequested(AppState& state, QWidget* window) {
    const QString folder = qEnvironmentVariable("TW_SCREENSHOT_DIR");
    // No folder set means a normal run, with no walk.
    if (folder.isEmpty())
        return;
    // mkpath also creates missing parent folders. Its result is not checked; each failed save
    // reports itself.
    QDir().mkpath(folder);
    // The returned task is not awaited: the walk runs on from the event loop while startup
    // returns.
    run(Walk{state, window, QDir(folder)});
}

} // namespace ScreenshotWalker
