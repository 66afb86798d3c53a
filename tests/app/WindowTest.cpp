/*
 * Drives whole main windows over faked sign-in and workspace sources. It checks which screen the
 * root view shows in each phase, when screens are rebuilt, window sizing, menu commands and
 * shortcuts, the about box, extra windows and the preferences window. Each test builds an App
 * bundle whose AppServices point at its own state, opener, organization service and account
 * gateway. It hands that bundle to a WindowFactory whose shell factory counts the shells it makes,
 * then moves the AppState through its phases with faked auth events or direct calls. settle()
 * follows each step so queued work reaches the widgets before the checks read them.
 */
#include "Fakes.h"

#include "app/AppServices.h"
#include "app/LaunchView.h"
#include "app/MainWindow.h"
#include "app/RootView.h"
#include "app/UrlOpener.h"
#include "app/WindowFactory.h"
#include "auth/AccountGateway.h"
#include "auth/AuthView.h"
#include "auth/OrganizationOnboardingView.h"
#include "backend/BackendClient.h"
#include "backend/SessionStore.h"
#include "config/Config.h"
#include "services/OrganizationService.h"
#include "shell/preferences/PreferencesView.h"
#include "support/FakeDesktop.h"
#include "support/MenuTexts.h"
#include "theme/Appearance.h"
#include "theme/Brand.h"
#include "theme/Fonts.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace tw::test;

namespace {

// Holds everything one window needs, declared in the order it is built. Members are constructed
// top to bottom, so the settings, auth port and loader exist before state is built over them, and
// the store exists before the client takes its address. Destruction runs in reverse, so the state
// goes before the objects it was built over.
struct App {
    TempSettings temp;
    FakeAuthPort auth;
    FakeLoader loader;
    AppState state{auth, loader, *temp.settings};
    InMemorySessionStore store;
    BackendClient client{QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("key"), &store};
    OrganizationService organizations{client};
    NoAccounts accounts;
    RecordingUrlOpener opener;
    AppServices services;
    // Bumped by each call of the factory from shellFactory(), so a test can tell whether the shell
    // screen was built again or kept.
    int shellsMade = 0;

    // Windows reach the state, opener, organizations and account gateway only through this
    // AppServices, which SizesAndTitle confirms with AppServices::of and AppState::of.
    App() {
        services.state = &state;
        services.opener = &opener;
        services.organizations = &organizations;
        services.accountGateway = &accounts;
    }
    // The returned factory captures this, so it must not outlive the App. Each call counts itself
    // and returns a plain label parented to the caller's widget in place of the real shell.
    RootView::ScreenFactory shellFactory() {
        return [this](QWidget* parent) {
            ++shellsMade;
            return new QLabel(QStringLiteral("shell"), parent);
        };
    }
    // Sets what the next workspace load answers before emitting SignedIn for user A, so the load
    // that the sign-in starts finds it. Passing nullopt means no workspace, which the tests expect
    // to lead to onboarding; settle() lets that load finish.
    void signIn(Primary workspaceFound) {
        loader.result = std::move(workspaceFound);
        auth.emitEvent(AuthEventKind::SignedIn, sessionFor(user(kUserA, "a@example.com")));
        settle();
    }
};

// Finds a window's action by object name, or null when none has it. Callers that trigger the
// result at once depend on the name existing.
QAction* action(QWidget* window, const char* name) {
    return window->findChild<QAction*>(QString::fromLatin1(name));
}

} // namespace

// Walks one window through every phase. Before show() the root view holds the launch view; once
// start-up finds no user it shows sign-in. After a sign-in with no workspace it shows onboarding,
// and after one with a workspace it shows the shell. A screen is made again only when the phase
// changes.
TEST(RootView, MakesEachScreenAnewOnlyWhenThePhaseSwitches) {
    App app;
    WindowFactory windows(app.services, app.shellFactory());
    std::unique_ptr<MainWindow> window(windows.newMainWindow());
    RootView* root = window->rootView();
    EXPECT_NE(qobject_cast<LaunchView*>(root->currentScreen()), nullptr);
    window->show(); // runs the start-up
    settle();
    ASSERT_EQ(app.state.phase(), Phase::SignedOut);
    // Held as a QPointer, so the later check can tell whether this screen was deleted rather than
    // kept for reuse.
    QPointer<QWidget> signIn = root->currentScreen();
    EXPECT_NE(qobject_cast<AuthView*>(signIn.data()), nullptr);

    app.signIn(std::nullopt);
    EXPECT_NE(qobject_cast<OrganizationOnboardingView*>(root->currentScreen()), nullptr);
    QPointer<QWidget> onboarding = root->currentScreen();
    app.state.loadOrganization(); // same phase again: nothing rebuilt
    settle();
    EXPECT_EQ(root->currentScreen(), onboarding.data());

    app.signIn(workspace("Acme"));
    // The count goes from 0 to 1 on entering the shell phase. refreshAll below stays in that
    // phase, so the count must stay at 1.
    EXPECT_EQ(app.shellsMade, 1);
    app.state.refreshAll();
    settle();
    EXPECT_EQ(app.shellsMade, 1);

    app.state.signOut();
    settle();
    EXPECT_TRUE(signIn.isNull()); // the first sign-in screen is gone
    EXPECT_NE(qobject_cast<AuthView*>(root->currentScreen()), nullptr);
    // Sign-out left the shell phase, so entering it again builds a second shell and the count
    // reaches 2.
    app.signIn(workspace("Acme"));
    EXPECT_EQ(app.shellsMade, 2);
}

// The line under each top-level screen's title is the smaller, secondary
// subheadline, not body text.
TEST(RootView, SecondaryLinesOfTheTopLevelScreensUseTheSubheadlineStyle) {
    App app;
    WindowFactory windows(app.services, app.shellFactory());
    std::unique_ptr<MainWindow> window(windows.newMainWindow());
    // Gives the pixel size of the named label on the current screen, or -1 when there is none, so
    // a missing label fails the comparison instead of dereferencing null.
    const auto sizeOf = [&](const char* name) {
        auto* label = window->rootView()->currentScreen()->findChild<QLabel*>(QLatin1String(name));
        return label ? label->font().pixelSize() : -1;
    };
    const int expected = Fonts::subheadline().pixelSize();
    // Checked before show(), while the launch view is still the current screen.
    EXPECT_EQ(sizeOf("launchLabel"), expected);
    window->show();
    settle();
    ASSERT_EQ(app.state.phase(), Phase::SignedOut);
    EXPECT_EQ(sizeOf("subtitle"), expected);
    app.signIn(std::nullopt);
    ASSERT_EQ(app.state.phase(), Phase::NeedsOrganization);
    EXPECT_EQ(sizeOf("subtitle"), expected);
    // Without this the checks above could pass even if subheadline and body shared one size.
    EXPECT_LT(expected, Fonts::body().pixelSize());
}

// The default and the minimum are the content's sizes: the menu bar comes on
// top of them instead of out of them.
TEST(MainWindow, SizesAndTitle) {
    App app;
    WindowFactory windows(app.services, app.shellFactory());
    std::unique_ptr<MainWindow> window(windows.newMainWindow());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ternwhistle"));
    EXPECT_EQ(AppServices::of(window->rootView()), &app.services);
    EXPECT_EQ(AppState::of(window->rootView()), &app.state);

    window->show();
    settle();
    ASSERT_GT(window->menuBar()->height(), 0);
    // The content keeps its default 1320 by 840, and the menu bar is added above it. With a
    // 30-pixel bar, for example, the window is 870 high.
    EXPECT_EQ(window->rootView()->size(), QSize(1320, 840));
    EXPECT_EQ(window->height(), 840 + window->menuBar()->height());

    window->resize(600, 400); // as small as the user can drag it
    settle();
    // A request smaller than the minimum is clamped, so the content lands at 1080 by 680 and the
    // window's minimum height again includes the menu bar.
    EXPECT_EQ(window->rootView()->size(), QSize(1080, 680));
    EXPECT_EQ(window->minimumSize(), QSize(1080, 680 + window->menuBar()->height()));
}

TEST(Menus, CommandsAndShortcuts) {
    App app;
    WindowFactory windows(app.services, app.shellFactory());
    std::unique_ptr<MainWindow> window(windows.newMainWindow());
    // Each row gives an action's name, its expected shortcut and, for the three creation commands,
    // the quick action that triggering it must leave pending on the state. Rows with nullopt are
    // only checked for their shortcut in the loop.
    const struct {
        const char* name;
        QKeySequence keys;
        std::optional<QuickAction> pending;
    } cases[] = {
        {"newSite", QKeySequence(QStringLiteral("Ctrl+N")), QuickAction::NewSite},
        {"newAsset", QKeySequence(QStringLiteral("Ctrl+Shift+A")), QuickAction::NewAsset},
        {"newPunch", QKeySequence(QStringLiteral("Ctrl+Shift+P")), QuickAction::NewPunch},
        {"refresh", QKeySequence(QStringLiteral("Ctrl+R")), std::nullopt},
        {"preferences", QKeySequence(QStringLiteral("Ctrl+,")), std::nullopt},
    };
    for (const auto& c : cases) {
        QAction* a = action(window.get(), c.name);
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->shortcut(), c.keys) << c.name;
        if (c.pending) {
            a->trigger();
            EXPECT_EQ(app.state.pendingQuickAction(), c.pending);
        }
    }
    // Ctrl+N already belongs to New Site, so New Window must carry some other shortcut.
    EXPECT_NE(action(window.get(), "newWindow")->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+N")));

    action(window.get(), "help")->trigger();
    action(window.get(), "contactSupport")->trigger();
    // Both go through the recording opener in trigger order: Help opens the support URL, and
    // Contact Support opens a mailto link built from the support email.
    ASSERT_EQ(app.opener.opened.size(), 2);
    EXPECT_EQ(app.opener.opened[0], Config::supportURL());
    EXPECT_EQ(app.opener.opened[1].toString(), QStringLiteral("mailto:") + Config::supportEmail());

    // A refresh from the menu runs one load and posts once.
    int posted = 0;
    QObject::connect(&app.state, &AppState::refreshAllRequested, [&] { ++posted; });
    action(window.get(), "refresh")->trigger();
    settle();
    // After settle() the spy must have seen exactly one refreshAllRequested.
    EXPECT_EQ(posted, 1);
}

// Reads each top-level menu title through the accessibility interface, which gives the name a user
// or screen reader gets, and every item's shown text through shownMenuTexts. Any mnemonic mark (&
// or _) or double space left in a text fails.
TEST(Menus, EveryMenuShowsItsTextsWithoutShortcutMarks) {
    App app;
    WindowFactory windows(app.services, app.shellFactory());
    std::unique_ptr<MainWindow> window(windows.newMainWindow());
    QStringList titles;
    QStringList items;
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window->menuBar());
    ASSERT_TRUE(bar);
    const QList<QAction*> tops = window->menuBar()->actions();
    // The loop relies on the menu bar's i-th action matching the bar's i-th accessible child, so
    // each title lines up with its menu.
    for (int i = 0; i < tops.size(); ++i) {
        ASSERT_TRUE(tops.at(i)->menu());
        titles.append(bar->child(i)->text(QAccessible::Name));
        items.append(shownMenuTexts(tops.at(i)->menu()));
    }
    EXPECT_EQ(titles, (QStringList{"File", "Edit", "View", "Help"}));
    EXPECT_TRUE(items.contains(QStringLiteral("About Ternwhistle")));
    for (const QString& text : items) {
        EXPECT_FALSE(text.contains(u'&') || text.contains(u'_')) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("  "))) << text.toStdString();
    }
}

// Window managers elide a title that does not fit beside their buttons; the
// box must not be narrower than its title needs.
TEST(Menus, TheAboutBoxIsWideEnoughForItsTitle) {
    App app;
    WindowFactory windows(app.services, app.shellFactory());
    std::unique_ptr<MainWindow> window(windows.newMainWindow());
    window->show();
    settle();
    action(window.get(), "about")->trigger();
    settle();
    QPointer<QMessageBox> box = window->findChild<QMessageBox*>();
    ASSERT_TRUE(box && box->isVisible()) << "shown without blocking the window";
    EXPECT_EQ(box->windowTitle(), QStringLiteral("About Ternwhistle"));
    EXPECT_TRUE(box->text().contains(Config::version()));
    // Measures the title in the bold font the application reports for MDI subwindow title bars.
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    // About 150 px go to a title bar's icon and its three buttons.
    EXPECT_GE(box->width(), QFontMetrics(titleFont).horizontalAdvance(box->windowTitle()) + 150);
    box->close();
    settle();
    // Runs pending deferred deletions, so a box that deletes itself on close is really gone before
    // the QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(box) << "the box goes when closed";
}

// Another window made while no workspace is showing builds its sign-in or
// onboarding screen at once, and that screen finds its services through the
// window it is being built in.
TEST(Menus, NewWindowOutsideTheShellShowsThePhaseScreen) {
    // Each row says whether to sign in first and which screen type the new window must open on.
    const struct {
        const char* name;
        bool signedIn;
        bool (*isExpected)(QWidget*);
    } cases[] = {
        {"signed out", false, [](QWidget* w) { return qobject_cast<AuthView*>(w) != nullptr; }},
        {"no workspace", true,
         [](QWidget* w) { return qobject_cast<OrganizationOnboardingView*>(w) != nullptr; }},
    };
    // A fresh App per row, so one row's signed-in state cannot carry over into the next.
    for (const auto& c : cases) {
        App app;
        WindowFactory windows(app.services, app.shellFactory());
        std::unique_ptr<MainWindow> window(windows.newMainWindow());
        window->show();
        settle();
        if (c.signedIn) {
            // Kept, so the new window's own start-up finds the same user.
            app.auth.stored = sessionFor(user(kUserA, "a@example.com"));
            app.signIn(std::nullopt);
        }
        // The new window is not returned, so it is found among the top-level widgets. The first
        // MainWindow other than the original is adopted by a unique_ptr, which deletes it at the
        // end of the iteration.
        action(window.get(), "newWindow")->trigger();
        std::unique_ptr<MainWindow> second;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != window.get() && qobject_cast<MainWindow*>(w) && !second)
                second.reset(static_cast<MainWindow*>(w));
        }
        ASSERT_NE(second, nullptr) << c.name;
        EXPECT_TRUE(c.isExpected(second->rootView()->currentScreen())) << c.name;
    }
}

// Opening preferences by a direct call, by the menu action and by a second call must all give back
// the same widget.
TEST(Menus, PreferencesIsOneWindow) {
    App app;
    WindowFactory windows(app.services, app.shellFactory());
    std::unique_ptr<MainWindow> window(windows.newMainWindow());
    QWidget* first = windows.showPreferences();
    action(window.get(), "preferences")->trigger();
    EXPECT_EQ(windows.showPreferences(), first);
    EXPECT_NE(qobject_cast<PreferencesView*>(first), nullptr);
}

// Only the main windows take the chosen theme: the preferences window is
// drawn in the desktop's scheme and follows the desktop, not the choice.
TEST(Preferences, FollowsTheDesktopWhateverTheChosenTheme) {
    // applyToApplication changes the palette for the whole process, so it is saved here and put
    // back at the end for the tests that follow.
    const QPalette saved = QApplication::palette();
    App app;
    auto* desktop = new FakeDesktop;
    desktop->value = ColorScheme::Light;
    Appearance appearance(desktop);
    appearance.setPreference(app.state.theme());
    appearance.applyToApplication();
    // Keeps the appearance in step with the state's theme, so a click in preferences reaches the
    // application palette.
    QObject::connect(&app.state, &AppState::themeChanged, &appearance, &Appearance::setPreference);
    WindowFactory windows(app.services, app.shellFactory(), &appearance);
    std::unique_ptr<MainWindow> window(windows.newMainWindow());
    window->show();
    QWidget* preferences = windows.showPreferences();
    const auto background = [](const QWidget* w) { return w->palette().color(QPalette::Window); };
    const QColor light = Brand::bg.resolve(ColorScheme::Light);
    const QColor dark = Brand::bg.resolve(ColorScheme::Dark);

    preferences->findChild<QPushButton*>(QStringLiteral("theme-dark"))->click();
    ASSERT_EQ(app.state.theme(), AppTheme::Dark);
    settle(); // the application palette reaches the windows on the next turn
    EXPECT_EQ(background(window->rootView()), dark);
    // The choice is Dark but the desktop is Light, so both the preferences window and its tab
    // widget keep the light background.
    EXPECT_EQ(background(preferences), light);
    EXPECT_EQ(background(preferences->findChild<QTabWidget*>()), light);

    // A desktop change reaches preferences without a settle(), while the main window keeps the
    // chosen theme.
    desktop->set(ColorScheme::Dark);
    EXPECT_EQ(background(preferences), dark);
    // Choosing Light now repaints the main window light, yet preferences stays dark with the
    // desktop.
    app.state.setTheme(AppTheme::Light);
    settle();
    EXPECT_EQ(background(window->rootView()), light);
    EXPECT_EQ(background(preferences), dark);

    QApplication::setPalette(saved);
}

// Builds the preferences view directly on a bootstrapped state, with no window. It checks the two
// tabs, theme buttons that follow the state in both directions, and account rows that appear only
// once a workspace is loaded.
TEST(Preferences, TabsAppearanceAndAccountRows) {
    App app;
    app.state.bootstrap();
    settle();
    PreferencesView view(app.state);
    QTabWidget* tabs = view.tabs();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Account"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    view.show();

    auto* dark = view.findChild<QPushButton*>(QStringLiteral("theme-dark"));
    auto* system = view.findChild<QPushButton*>(QStringLiteral("theme-system"));
    // A fresh state starts on the System theme.
    EXPECT_TRUE(system->isChecked());
    dark->click();
    EXPECT_EQ(app.state.theme(), AppTheme::Dark);
    app.state.setTheme(AppTheme::Light); // another picker
    EXPECT_TRUE(view.findChild<QPushButton*>(QStringLiteral("theme-light"))->isChecked());

    tabs->setCurrentIndex(1);
    auto* email = view.findChild<QLabel*>(QStringLiteral("email"));
    auto* workspaceLabel = view.findChild<QLabel*>(QStringLiteral("workspace"));
    auto* role = view.findChild<QLabel*>(QStringLiteral("role"));
    auto* signOut = view.findChild<QPushButton*>(QStringLiteral("signOut"));
    // While signed out, only the sign-out button is visible; the email, workspace and role rows
    // are hidden.
    EXPECT_FALSE(email->isVisibleTo(&view));
    EXPECT_FALSE(workspaceLabel->isVisibleTo(&view));
    EXPECT_FALSE(role->isVisibleTo(&view));
    EXPECT_TRUE(signOut->isVisibleTo(&view));

    Primary found = workspace("acme-llc", Role::projectManager);
    // The ampersand must appear literally, and the plain-text format check shows it is not read as
    // markup or a mnemonic.
    found->first.companyName = QStringLiteral("Acme Security & Integrations");
    app.signIn(found);
    EXPECT_EQ(email->text(), QStringLiteral("a@example.com"));
    EXPECT_EQ(workspaceLabel->text(), QStringLiteral("Acme Security & Integrations"));
    EXPECT_EQ(workspaceLabel->textFormat(), Qt::PlainText);
    // The role value projectManager is shown as the words Project Manager.
    EXPECT_EQ(role->text(), QStringLiteral("Project Manager"));
    EXPECT_TRUE(workspaceLabel->isVisibleTo(&view));

    ASSERT_TRUE(app.state.organization().has_value());
    Organization renamed = *app.state.organization();
    // With an empty company name, the workspace row falls back to acme-llc, the name given to
    // workspace().
    renamed.companyName = QString();
    app.state.setOrganization(renamed);
    EXPECT_EQ(workspaceLabel->text(), QStringLiteral("acme-llc"));

    // Signing out from the view ends in the SignedOut phase and hides the workspace and role rows
    // again.
    signOut->click();
    settle();
    EXPECT_EQ(app.state.phase(), Phase::SignedOut);
    EXPECT_FALSE(workspaceLabel->isVisibleTo(&view));
    EXPECT_FALSE(role->isVisibleTo(&view));
}
