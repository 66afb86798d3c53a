/*
 * Drives a live program window through a fixed screenshot sequence in one coroutine. run passes
 * through launch, sign-in, onboarding (creating and seeding a workspace) and the ready state,
 * waiting on AppState's phase between steps. It then selects each shell destination and grabs the
 * window, the record editors, the turnover PDF export and two other sheets. Walk holds what every
 * step reads; it lives in run's coroutine frame, and the helpers borrow it by reference. The
 * program quits when the walk ends, also after a caught exception.
 */
#include "screenshots/ScreenshotWalker.h"

#include "app/AppServices.h"
#include "app/AppState.h"
#include "app/UrlOpener.h"
#include "backend/AuthClient.h"
#include "components/records/RecordEditorSheet.h"
#include "components/records/RecordScreen.h"
#include "components/records/RecordTableModel.h"
#include "components/records/RecordTableView.h"
#include "features/settings/DeleteAccountSheet.h"
#include "features/settings/SettingsView.h"
#include "features/team/TeamView.h"
#include "screenshots/DemoWorkspace.h"
#include "services/OrganizationService.h"
#include "features/turnover/TurnoverView.h"
#include "shell/MainShellView.h"

#include <QApplication>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

using namespace std::chrono_literals;

// window is a QPointer, so a destroyed window reads as null instead of dangling; state is a plain
// reference and must outlive the walk.
struct Walk {
    AppState& state;
    QPointer<QWidget> window;
    QDir folder;
    ScreenshotWalker::Options options;
};

// Lets layouts settle, spinners turn and loads answer before the grab.
QCoro::Task<void> settle() {
    // Four rounds of processing events and then sleeping 150 ms, so about 600 ms per settle.
    for (int i = 0; i < 4; ++i) {
        QApplication::processEvents();
        co_await QCoro::sleepFor(150ms);
    }
}

// Grabs `target` (the window unless given) in both themes.
QCoro::Task<void> grabBothThemes(Walk& walk, QString name, QWidget* sheet = nullptr) {
    // The sheet may close and be deleted during settle; the QPointer turns that into null. ofSheet
    // keeps a vanished sheet from falling back to a window grab.
    const QPointer<QWidget> target(sheet);
    const bool ofSheet = sheet != nullptr;
    // Light is grabbed first and Dark second, so each grab leaves the theme on Dark until the next
    // one sets Light again.
    for (AppTheme theme : {AppTheme::Light, AppTheme::Dark}) {
        walk.state.setTheme(theme);
        co_await settle();
        QWidget* subject = ofSheet ? target.data() : walk.window.data();
        if (!subject)
            co_return;
        // For example, name "01-launch" gives "01-launch-<theme raw value>.png" in the output
        // folder.
        const QString file = walk.folder.filePath(
            QStringLiteral("%1-%2.png").arg(name, AppState::themeRawValue(theme)));
        // A failed save is reported on stderr and the walk goes on.
        if (!subject->grab().save(file))
            std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(file));
        else
            std::printf("screenshots: %s\n", qPrintable(file));
        // The script may stop the program at any moment; what was saved is said at once.
        std::fflush(stdout);
    }
}

// A backend that never answers must not keep the walk from its end.
QCoro::Task<void> waitWhile(std::function<bool()> condition) {
    // The condition is checked every 100 ms for at most 20 s. After a timeout it returns with the
    // condition still true, and the caller's later phase checks decide what happens.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (condition() && std::chrono::steady_clock::now() < deadline)
        co_await QCoro::sleepFor(100ms);
}

// A record screen's editors: an empty one from its New button, then the
// first row's from its Edit item. Each sheet is a window of its own, so it is
// grabbed by itself.
QCoro::Task<void> grabEditors(Walk& walk, RecordScreen* screen, const QString& name) {
    // Guards the screen across the awaits below; the raw pointer is used only after checking
    // alive.
    QPointer<RecordScreen> alive(screen);
    // Screens without a New button, or where the user may not write, get no editor shots.
    if (!screen->newButton() || !screen->canWrite())
        co_return;
    screen->newButton()->click();
    // Arguments are named locals: GCC 12 destroys temporaries built inside a
    // co_await expression twice.
    const QString newName = name + QStringLiteral("-new");
    QWidget* newSheet = screen->openSheet();
    co_await grabBothThemes(walk, newName, newSheet);
    if (!alive)
        co_return;
    // The new-record sheet is closed before the row menu opens the edit sheet.
    if (RecordEditorSheet* sheet = screen->openSheet())
        sheet->close();
    // Without a table there is no row 0 to edit.
    if (!screen->showsTable())
        co_return;
    // View row 0 is mapped to its source row; the menu is deleted right after its first action is
    // triggered.
    QMenu* menu = screen->makeRowMenu(screen->table()->recordModel()->sourceRow(0));
    if (!menu->actions().isEmpty())
        menu->actions().first()->trigger();
    delete menu;
    const QString editName = name + QStringLiteral("-edit");
    QWidget* editSheet = screen->openSheet();
    co_await grabBothThemes(walk, editName, editSheet);
    // The screen may be gone after the await, so alive is checked before it is touched.
    if (alive && screen->openSheet())
        screen->openSheet()->close();
}

// Presses the turnover screen's Export PDF and keeps the document the opener
// was handed beside the PNGs; scripts/screenshots renders its first page.
void keepExportedPdf(Walk& walk, TurnoverView* screen, const QString& name) {
    if (!walk.options.opener || !screen->exportButton()->isEnabled())
        return;
    // The opener's count before the click shows whether the click itself handed over a file; an
    // export that arrives later is not picked up.
    const qsizetype before = walk.options.opener->opened.size();
    screen->exportButton()->click();
    if (walk.options.opener->opened.size() == before)
        return;
    const QString exported = walk.options.opener->opened.last().toLocalFile();
    const QString kept = walk.folder.filePath(name + QStringLiteral("-export.pdf"));
    // QFile::copy does not overwrite an existing file, so a file kept from an earlier run is
    // removed first.
    QFile::remove(kept);
    if (QFile::copy(exported, kept))
        std::printf("screenshots: %s\n", qPrintable(kept));
    std::fflush(stdout);
}

// The settings screen's account-deletion sheet, and the team screen's invite
// sheet: neither is a record editor.
QCoro::Task<void> grabOtherSheets(Walk& walk, QWidget* shell, const QString& name) {
    // findChild searches every descendant of the shell, shown or not, so this runs on each
    // destination for which such a view exists.
    if (auto* settings = shell->findChild<SettingsView*>()) {
        settings->openDeleteSheet();
        const QString sheetName = name + QStringLiteral("-delete-account");
        QWidget* sheet = settings->deleteSheet();
        co_await grabBothThemes(walk, sheetName, sheet);
        if (QPointer<SettingsView> alive(settings); alive && alive->deleteSheet())
            alive->deleteSheet()->close();
    }
    // Only users who can manage the team get the invite sheet.
    if (auto* team = shell->findChild<TeamView*>(); team && team->canManageTeam()) {
        team->openInviteSheet();
        const QString sheetName = name + QStringLiteral("-invite");
        QWidget* sheet = team->openSheet();
        co_await grabBothThemes(walk, sheetName, sheet);
        if (QPointer<TeamView> alive(team); alive && alive->openSheet())
            alive->openSheet()->close();
    }
}

// Walk is taken by value, so it lives in this coroutine's frame after start has returned.
QCoro::Task<void> run(Walk walk) {
    try {
        co_await grabBothThemes(walk, QStringLiteral("01-launch"));
        AppState& state = walk.state;
        // The lambda holds state by reference; state outlives the walk.
        co_await waitWhile([&state] { return state.phase() == Phase::Launching; });

        if (walk.state.phase() == Phase::SignedOut) {
            co_await grabBothThemes(walk, QStringLiteral("02-sign-in"));
            co_await walk.state.auth().signIn(walk.options.email, walk.options.password);
            // Waits for the sign-in to move the phase on; a rejected sign-in ends in the 20 s
            // timeout.
            co_await waitWhile([&state] { return state.phase() == Phase::SignedOut; });
        }
        if (walk.state.phase() == Phase::NeedsOrganization) {
            co_await grabBothThemes(walk, QStringLiteral("03-onboarding"));
            AppServices* services = AppServices::of(walk.window);
            if (services && services->organizations) {
                QString name = walk.options.workspace;
                if (name.isEmpty())
                    name = QStringLiteral("Demo Workspace");
                const Organization organization =
                    co_await services->organizations->createFirstOrganization(name);
                const QUuid organizationId = organization.id;
                co_await DemoWorkspace::seed(*services, organizationId);
                // The workspace is loaded only after seeding, so the screens open on filled
                // tables.
                co_await walk.state.loadOrganization();
            }
        }
        co_await waitWhile([&state] { return state.phase() != Phase::Ready; });
        MainShellView* shell = walk.window ? walk.window->findChild<MainShellView*>() : nullptr;
        if (!shell) {
            std::fprintf(stderr, "screenshots: the shell never showed\n");
        } else {
            // Numbering goes on after 01 to 03; arg with width 2 and fill '0' makes index 4 into
            // "04-shell-<destination>".
            int index = 4;
            for (Destination destination : destinations::all()) {
                shell->select(destination);
                const QString name = QStringLiteral("%1-shell-%2")
                                         .arg(index++, 2, 10, QLatin1Char('0'))
                                         .arg(destinations::rawValue(destination));
                co_await grabBothThemes(walk, name);
                if (auto* screen = shell->findChild<RecordScreen*>())
                    co_await grabEditors(walk, screen, name);
                if (auto* turnover = shell->findChild<TurnoverView*>())
                    keepExportedPdf(walk, turnover, name);
                co_await grabOtherSheets(walk, shell, name);
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "screenshots: %s\n", error.what());
    }
    std::fflush(stdout);
    // The walk always ends the event loop, which main's app.exec then returns from.
    QApplication::quit();
}

} // namespace

namespace ScreenshotWalker {

// mkpath's result is not checked; an unusable folder shows up later as "cannot write" lines.
void start(AppState& state, QWidget* window, Options options) {
    QDir().mkpath(options.folder);
    const QDir folder(options.folder);
    run(Walk{state, window, folder, std::move(options)});
}

} // namespace ScreenshotWalker
