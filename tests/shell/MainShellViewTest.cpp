/*
 * Drives the main shell widget over a fake auth port, a fake loader and a recording URL opener,
 * with an AppState that SetUp has bootstrapped to Ready. Each test builds its shell as a child of
 * the fixture's window, where the AppServices are attached. It then acts through the sidebar, the
 * footer or the state and reads the result back from the shell's selection, current screen,
 * header, footer and error line. The tests cover sidebar layout and selection rules, screen
 * replacement, quick actions, refresh, sign-out, footer links, label texts and elision, theme
 * changes and the keyring notice.
 */
#include "RunTask.h"
#include "ShellFakes.h"
#include "support/AppFakes.h"

#include "app/AppServices.h"
#include "app/AppState.h"
#include "app/UrlOpener.h"
#include "backend/KeyringStatus.h"
#include "components/ElidedLabel.h"
#include "config/Config.h"
#include "features/assets/AssetsView.h"
#include "features/billing/BillingView.h"
#include "features/cables/CablesView.h"
#include "features/dashboard/DashboardView.h"
#include "features/floorplans/FloorPlansView.h"
#include "features/punch/PunchView.h"
#include "features/settings/SettingsView.h"
#include "features/sites/SitesView.h"
#include "features/team/TeamView.h"
#include "features/turnover/TurnoverView.h"
#include "shell/DestinationList.h"
#include "shell/MainShellView.h"
#include "shell/ShellErrorLine.h"
#include "shell/ShellFooter.h"
#include "support/MenuTexts.h"
#include "shell/WorkspaceHeader.h"
#include "theme/Brand.h"
#include "theme/BrandTag.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tw::test;

namespace {

// Each call gets a fresh id, so two calls with the same name still give distinct workspaces. The
// header shows companyName when it is set and not empty, and falls back to name otherwise.
Organization organization(const QString& name, std::optional<QString> companyName) {
    Organization org;
    org.id = QUuid::createUuid();
    org.name = name;
    org.companyName = std::move(companyName);
    return org;
}

// Ties a new user id to the workspace with the given role. The header's role tag shows this role.
OrganizationMember membership(const Organization& org, Role role) {
    OrganizationMember member;
    member.id = QUuid::createUuid();
    member.organizationId = org.id;
    member.userId = QUuid::createUuid();
    member.role = role;
    return member;
}

// An optional email lets a test sign in a user without one, which hides the footer's address line.
AuthSession sessionFor(std::optional<QString> email) {
    AuthSession session;
    session.accessToken = QStringLiteral("token");
    session.user.id = QUuid::createUuid();
    session.user.email = std::move(email);
    return session;
}

// Screens the shell leaves behind are removed by deferred deletion. Sending the posted
// DeferredDelete events now runs those deletions, so a QPointer to an old screen can be checked
// for null.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class MainShellViewTest : public ::testing::Test {
protected:
    // Order matters. The stored session and the loader result must be set before AppState is built
    // and bootstrapped, and the services must point at the state before the state is attached to
    // the window that shells are parented to.
    void SetUp() override {
        // A per-test ini file in the temporary directory, so preferences written by the shell stay
        // inside the test.
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("prefs.ini")),
                                               QSettings::IniFormat);
        auth.stored = sessionFor(QStringLiteral("lee@example.com"));
        const Organization org = organization(QStringLiteral("Lee Low Voltage"), std::nullopt);
        loader.result = std::make_pair(org, membership(org, Role::projectManager));
        state = std::make_unique<AppState>(auth, loader, *settings);
        services.state = state.get();
        services.opener = &opener;
        services.attachTo(&window);
        // Every test needs a loaded workspace, so a bootstrap that does not end in Ready stops the
        // test here.
        run(state->bootstrap());
        ASSERT_EQ(state->phase(), Phase::Ready);
        window.resize(1320, 840);
    }

    // The shell is a child of window and is sized to it. Showing the window makes isVisible and
    // layout checks reflect a shown widget. The window owns the shell unless a test takes it over,
    // as the keyring test does with unique_ptr.
    MainShellView* makeShell() {
        auto* shell = new MainShellView(&window);
        shell->resize(window.size());
        window.show();
        return shell;
    }

    // Members are destroyed in reverse order, so the directory outlives the QSettings file inside
    // it.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    FakeAuthPort auth;
    FakeLoader loader;
    std::unique_ptr<AppState> state;
    RecordingUrlOpener opener;
    AppServices services;
    // Declared last, so it is destroyed first, taking its shells with it before the state,
    // services and fakes they may refer to.
    QWidget window;
};

TEST_F(MainShellViewTest, SidebarListsThreeSectionsInOrder) {
    MainShellView* shell = makeShell();
    DestinationList* list = shell->destinationList();
    const QStringList expected = {
        "Operations",        "Dashboard", "Sites",         "Assets",
        "Punch List",        "Turnover",  "Documentation", "Cables",
        "Floor Plans (Web)", "Workspace", "Team",          "Billing",
        "Settings",
    };
    QStringList shown;
    QStringList headers;
    for (int i = 0; i < list->count(); ++i) {
        shown.append(list->item(i)->text());
        // Section headers are told apart by lacking ItemIsSelectable, not by their text. All three
        // must be unselectable and every destination row selectable.
        if (!(list->item(i)->flags() & Qt::ItemIsSelectable))
            headers.append(list->item(i)->text());
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(headers, (QStringList{"Operations", "Documentation", "Workspace"}));
}

TEST_F(MainShellViewTest, OpensOnDashboardAndEachDestinationShowsItsScreen) {
    MainShellView* shell = makeShell();
    EXPECT_EQ(shell->selection(), Destination::dashboard);
    EXPECT_NE(qobject_cast<DashboardView*>(shell->currentScreen()), nullptr);

    const struct {
        Destination destination;
        const char* className;
    } cases[] = {
        {Destination::sites, SitesView::staticMetaObject.className()},
        {Destination::assets, AssetsView::staticMetaObject.className()},
        {Destination::punch, PunchView::staticMetaObject.className()},
        {Destination::turnover, TurnoverView::staticMetaObject.className()},
        {Destination::cables, CablesView::staticMetaObject.className()},
        {Destination::floorPlans, FloorPlansView::staticMetaObject.className()},
        {Destination::team, TeamView::staticMetaObject.className()},
        {Destination::billing, BillingView::staticMetaObject.className()},
        {Destination::settings, SettingsView::staticMetaObject.className()},
        {Destination::dashboard, DashboardView::staticMetaObject.className()},
    };
    // Each case starts from the screen the previous case showed. The last case goes back to the
    // dashboard, so the opening screen is also rebuilt once.
    for (const auto& c : cases) {
        // A QPointer turns null when its widget is deleted, which is how the old screen's removal
        // is observed.
        QPointer<QWidget> left = shell->currentScreen();
        // Through the sidebar, as a user would.
        shell->destinationList()->itemFor(c.destination)->setSelected(true);
        EXPECT_EQ(shell->selection(), c.destination);
        ASSERT_NE(shell->currentScreen(), nullptr);
        // Comparing class names through the meta-object checks the screen type without a cast per
        // case.
        EXPECT_STREQ(shell->currentScreen()->metaObject()->className(), c.className);
        EXPECT_TRUE(shell->currentScreen()->isVisible());
        // The screen left behind goes through its own deferred delete.
        flushDeletes();
        EXPECT_TRUE(left.isNull()) << c.className;
    }
}

TEST_F(MainShellViewTest, ExactlyOneDestinationStaysSelected) {
    MainShellView* shell = makeShell();
    DestinationList* list = shell->destinationList();
    const auto selectedCount = [&] { return list->selectedItems().size(); };
    // Selection is set the way the sidebar's item would set it, and it must leave exactly one
    // selected row.
    list->itemFor(Destination::cables)->setSelected(true);
    EXPECT_EQ(selectedCount(), 1);

    // Ctrl-click on the selected row would clear a plain list's selection.
    QListWidgetItem* cables = list->itemFor(Destination::cables);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(cables).center());
    EXPECT_EQ(selectedCount(), 1);
    EXPECT_TRUE(cables->isSelected());

    // A click on a section header selects nothing and keeps the selection.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(selectedCount(), 1);
    EXPECT_EQ(shell->selection(), Destination::cables);

    // A programmatic clear is refused as well. The selected row comes back, so the count stays at
    // 1.
    list->clearSelection();
    EXPECT_EQ(selectedCount(), 1);
    EXPECT_TRUE(cables->isSelected());

    // A plain click on another destination moves the single selection and the shell's destination
    // together.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->itemFor(Destination::team)).center());
    EXPECT_EQ(shell->selection(), Destination::team);
    EXPECT_EQ(selectedCount(), 1);
}

TEST_F(MainShellViewTest, EverySelectionBuildsANewScreenAndDropsTheOld) {
    MainShellView* shell = makeShell();
    // Going sites, assets, sites shows that coming back to a destination builds a new screen
    // rather than reusing the first one.
    shell->select(Destination::sites);
    QPointer<QWidget> firstSites = shell->currentScreen();
    shell->select(Destination::assets);
    QPointer<QWidget> assets = shell->currentScreen();
    flushDeletes();
    EXPECT_TRUE(firstSites.isNull());
    shell->select(Destination::sites);
    flushDeletes();
    EXPECT_TRUE(assets.isNull());
    ASSERT_NE(shell->currentScreen(), nullptr);
    EXPECT_NE(qobject_cast<SitesView*>(shell->currentScreen()), nullptr);
    // Only the shown screen remains in the detail column.
    EXPECT_EQ(shell->findChildren<SitesView*>().size(), 1);
    EXPECT_TRUE(shell->findChildren<AssetsView*>().isEmpty());

    // Selecting what is shown changes nothing.
    QPointer<QWidget> current = shell->currentScreen();
    // Selecting the destination already shown keeps the same widget, even after the deferred
    // deletes are flushed.
    shell->select(Destination::sites);
    flushDeletes();
    EXPECT_EQ(shell->currentScreen(), current.data());
}

TEST_F(MainShellViewTest, QuickActionsSwitchAndLeaveTheActionPending) {
    const struct {
        QuickAction action;
        Destination destination;
    } cases[] = {
        {QuickAction::NewSite, Destination::sites},
        {QuickAction::NewAsset, Destination::assets},
        {QuickAction::NewPunch, Destination::punch},
    };
    MainShellView* shell = makeShell();
    for (const auto& c : cases) {
        // Each case starts on the dashboard, so the switch to the target destination is visible.
        shell->select(Destination::dashboard);
        // Setting the pending action alone moves the shell. No sidebar call is made.
        state->setPendingQuickAction(c.action);
        EXPECT_EQ(shell->selection(), c.destination);
        // The screen now showing, not the shell, answers and clears it (the
        // screens' own tests cover that); a leftover must not move the shell.
        state->setPendingQuickAction(std::nullopt);
        EXPECT_EQ(shell->selection(), c.destination);
    }
}

TEST_F(MainShellViewTest, QuickActionPendingBeforeTheShellDoesNotMoveIt) {
    state->setPendingQuickAction(QuickAction::NewAsset);
    MainShellView* shell = makeShell();
    // Only actions set after the shell exists move it. An earlier one leaves the shell on the
    // dashboard and stays pending in the state.
    EXPECT_EQ(shell->selection(), Destination::dashboard);
    EXPECT_EQ(state->pendingQuickAction(), QuickAction::NewAsset);
}

TEST_F(MainShellViewTest, RefreshReloadsTheWorkspaceAndNotifiesScreens) {
    MainShellView* shell = makeShell();
    QSignalSpy refreshed(state.get(), &AppState::refreshAllRequested);
    // loader.calls counts workspace loads. A refresh must add exactly one.
    const int loadsBefore = loader.calls;
    shell->footer()->refreshButton()->click();
    // The loader answers at once, so the notice may already be recorded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->isRefreshing(); }, 2000));
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_EQ(loader.calls, loadsBefore + 1);
    // The button's text is back to "Refresh" once the refresh ends.
    EXPECT_EQ(shell->footer()->refreshButton()->text(), QStringLiteral("Refresh"));
}

TEST_F(MainShellViewTest, SignOutSignsOutWithoutAsking) {
    MainShellView* shell = makeShell();
    // Triggering the action signs out directly. No confirmation is shown, so no dialog has to be
    // answered here.
    shell->footer()->signOutAction()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->phase() == Phase::SignedOut; }, 2000));
    EXPECT_EQ(auth.signOutCalls, 1);
    EXPECT_EQ(state->phase(), Phase::SignedOut);
    // Signing out also clears the workspace from the state.
    EXPECT_FALSE(state->organization().has_value());
}

TEST_F(MainShellViewTest, FooterLinksGoToTheConfiguredAddresses) {
    MainShellView* shell = makeShell();
    shell->footer()->openWebAppAction()->trigger();
    shell->footer()->helpAction()->trigger();
    // The opener records URLs in order: the web app first, then the help address.
    ASSERT_EQ(opener.opened.size(), 2);
    EXPECT_EQ(opener.opened[0], Config::webAppURL());
    EXPECT_EQ(opener.opened[1].toString(), QStringLiteral("mailto:") + Config::supportEmail());
    // Help opens a bare mailto: address, with no subject or body query.
    EXPECT_EQ(opener.opened[1].query(), QString());
}

TEST_F(MainShellViewTest, TheFooterMenuShowsItsTextsAsWritten) {
    MainShellView* shell = makeShell();
    // The account menu is found by its object name, so renaming that button breaks this lookup.
    auto* button = shell->footer()->findChild<QToolButton*>(QStringLiteral("accountMenuButton"));
    ASSERT_TRUE(button && button->menu());
    EXPECT_EQ(shownMenuTexts(button->menu()),
              (QStringList{"Open Web App", "Help & Support", "Sign Out"}));
}

TEST_F(MainShellViewTest, HeaderAndFooterFollowTheWorkspaceMembershipAndUser) {
    MainShellView* shell = makeShell();
    ElidedLabel* name = shell->header()->workspaceNameLabel();
    // The workspace name is shown upper-cased. Here the organization has no company name, so its
    // own name is used.
    EXPECT_EQ(name->text(), QStringLiteral("LEE LOW VOLTAGE"));
    EXPECT_EQ(shell->header()->roleTag()->text(), QStringLiteral("Project Manager"));
    EXPECT_FALSE(shell->header()->roleTag()->isHidden());
    EXPECT_EQ(shell->footer()->emailLabel()->text(), QStringLiteral("lee@example.com"));
    EXPECT_FALSE(shell->footer()->emailLabel()->isHidden());

    const struct {
        std::optional<QString> companyName;
        QString shown;
    } cases[] = {
        {QStringLiteral("Acme Security"), QStringLiteral("ACME SECURITY")},
        {QString(), QStringLiteral("LEE LOW VOLTAGE")},
        {std::nullopt, QStringLiteral("LEE LOW VOLTAGE")},
        // Spaces are a name: shown as they are, blank.
        {QStringLiteral("   "), QStringLiteral("   ")},
    };
    // The team screen is kept in a QPointer to show that workspace changes do not rebuild the
    // detail column.
    shell->select(Destination::team);
    QPointer<QWidget> screen = shell->currentScreen();
    for (const auto& c : cases) {
        state->setOrganization(organization(QStringLiteral("Lee Low Voltage"), c.companyName));
        EXPECT_EQ(name->text(), c.shown);
    }
    // A workspace change redraws the header only.
    EXPECT_EQ(shell->selection(), Destination::team);
    EXPECT_EQ(shell->currentScreen(), screen.data());

    // With no workspace the name line is hidden, not blanked.
    state->setOrganization(std::nullopt);
    EXPECT_TRUE(name->isHidden());
}

// Long texts stop at the sidebar's edge and end in "…": the address on one
// line, the workspace name on two, a single long word broken inside itself.
TEST_F(MainShellViewTest, LongAddressAndWorkspaceNameEndInAnEllipsis) {
    MainShellView* shell = makeShell();
    auto* sidebar = shell->findChild<QWidget*>(QStringLiteral("sidebar"));
    // 58 letters plus the 12 characters of "@example.com" make 70.
    const QString longEmail = QString(58, u'k') + QStringLiteral("@example.com");
    ASSERT_EQ(longEmail.size(), 70);
    const int loads = loader.calls;
    // A UserUpdated event with the new session makes the state load again. The footer shows the
    // new address once that load has answered.
    auth.emitEvent(AuthEventKind::UserUpdated, sessionFor(longEmail));
    ASSERT_TRUE(QTest::qWaitFor([&] { return loader.calls > loads; }));
    QCoreApplication::processEvents(); // the reload answers at once

    // Each pass can post new layout requests for nested widgets, so a few passes let the layout
    // settle.
    const auto layOut = [] {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };
    const struct {
        const char* what;
        // An empty name selects the footer's address label. Otherwise the case sets that
        // organization and checks the header's name label.
        QString name; // empty: the footer's address
        int lines;
        bool cut;
    } cases[] = {
        {"70-character address", QString(), 1, true},
        {"short name", QStringLiteral("Lee Low Voltage"), 1, false},
        {"two lines of words", QStringLiteral("Northern Lights Security Group"), 2, false},
        {"many words",
         QStringLiteral("Northern Lights Security and Integration Services of "
                        "the Greater Metropolitan Area"),
         2, true},
        {"one long word", QStringLiteral("Intercommunicationsandsurveillanceintegrators"), 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ElidedLabel* label = shell->footer()->emailLabel();
        if (!c.name.isEmpty()) {
            state->setOrganization(organization(c.name, std::nullopt));
            label = shell->header()->workspaceNameLabel();
        }
        layOut();
        const QStringList lines = label->shownLines();
        ASSERT_EQ(lines.size(), c.lines) << lines.join(u'|').toStdString();
        // U+2026 is the single-character ellipsis, and it must end the last shown line exactly
        // when the text was cut.
        EXPECT_EQ(lines.last().endsWith(QChar(0x2026)), c.cut);
        // The label must be tall enough for every shown line at the font's line spacing.
        EXPECT_GE(label->height(), c.lines * label->fontMetrics().lineSpacing());
        for (const QString& line : lines)
            EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->width());
        // The label's right edge, mapped into the sidebar, must not pass the sidebar's width.
        EXPECT_LE(label->mapTo(sidebar, QPoint(label->width(), 0)).x(), sidebar->width());
        if (!c.cut) {
            // Uncut text breaks only at spaces, so joining the lines with spaces gives the whole
            // text back.
            EXPECT_EQ(lines.join(u' '), label->text());
        }
    }
}

TEST_F(MainShellViewTest, DetailTextFollowsAThemeChangeAtOnce) {
    MainShellView* shell = makeShell();
    auto* detail = shell->findChild<QWidget*>(QStringLiteral("detailColumn"));
    ASSERT_NE(detail, nullptr);
    // Going Light, Dark, then Light again checks that the detail column follows changes in both
    // directions, not only the first.
    for (ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark, ColorScheme::Light}) {
        window.setPalette(Brand::palette(scheme));
        // The window's palette must reach the detail column without waiting for an event. Both the
        // window-text and text roles take the brand's text colour for the scheme.
        EXPECT_EQ(detail->palette().color(QPalette::WindowText), Brand::text.resolve(scheme));
        EXPECT_EQ(detail->palette().color(QPalette::Text), Brand::text.resolve(scheme));
    }
}

TEST_F(MainShellViewTest, NoMembershipOrEmailLeavesTheirLinesOut) {
    auth.stored = sessionFor(std::nullopt);
    loader.result.reset();
    FakeAuthPort otherAuth;
    otherAuth.stored = sessionFor(std::nullopt);
    FakeLoader none;
    // A second state built on an auth port whose session has no email and on a fresh loader. Its
    // bootstrap leaves it with no workspace or membership, and the shell is made in a separate
    // window with its own services.
    AppState bare(otherAuth, none, *settings);
    QWidget otherWindow;
    AppServices bareServices;
    bareServices.state = &bare;
    bareServices.attachTo(&otherWindow);
    run(bare.bootstrap());
    auto* shell = new MainShellView(&otherWindow);
    otherWindow.show();
    EXPECT_TRUE(shell->header()->workspaceNameLabel()->isHidden());
    EXPECT_TRUE(shell->header()->roleTag()->isHidden());
    EXPECT_TRUE(shell->footer()->emailLabel()->isHidden());
}

// The notice that the sign-in will not be remembered, as the error line of
// `shell` shows it; empty when it shows none.
QString shownKeyringNotice(const MainShellView* shell) {
    // Returns the first label on the error line that is visible and mentions "keyring". It returns
    // empty text when the line itself is hidden within the window.
    const ShellErrorLine* line = shell->errorLine();
    if (!line->isVisibleTo(shell->window()))
        return {};
    for (const QLabel* label : line->findChildren<QLabel*>())
        if (label->isVisibleTo(line) && label->text().contains(QStringLiteral("keyring")))
            return label->text();
    return {};
}

TEST_F(MainShellViewTest, TheKeyringsRefusalIsSaidOnceOnTheErrorLine) {
    const QString reason = QStringLiteral("The user dismissed the unlock prompt");
    const QString notice = KeyringStatus::noticeText(reason);
    // The three timings for the keyring's refusal: while the shell is showing, before the shell
    // without the notice having been shown anywhere, and before the shell after the sign-in screen
    // already showed it.
    enum class When { WhileTheShellShows, BeforeUnsaid, BeforeSaidOnTheSignInScreen };
    const struct {
        When when;
        const char* name;
        bool said;
    } cases[] = {
        {When::WhileTheShellShows, "refused while the shell shows", true},
        {When::BeforeUnsaid, "refused before the shell, said nowhere yet", true},
        {When::BeforeSaidOnTheSignInScreen, "refused before the shell, read at sign-in", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh KeyringStatus, set into the services before the shell is made so
        // the shell sees it from the start.
        KeyringStatus keyring;
        services.keyring = &keyring;
        if (c.when != When::WhileTheShellShows)
            keyring.setUnavailable(reason);
        if (c.when == When::BeforeSaidOnTheSignInScreen)
            keyring.markNoticeSaid();
        // The unique_ptr deletes this shell at the end of the iteration, so no shell from one case
        // remains into the next.
        std::unique_ptr<MainShellView> shell(makeShell());
        shell->show(); // as the window's root view shows each screen it makes
        spin(5);
        // In this case nothing is shown before the refusal, and the refusal then has to appear on
        // the live shell.
        if (c.when == When::WhileTheShellShows) {
            EXPECT_EQ(shownKeyringNotice(shell.get()), QString());
            keyring.setUnavailable(reason);
        }
        EXPECT_EQ(shownKeyringNotice(shell.get()), c.said ? notice : QString());

        // Another window opened later does not say it again.
        QWidget otherWindow;
        // The same services and keyring are attached to a second window. The notice has been said
        // once, so the new shell shows nothing.
        services.attachTo(&otherWindow);
        auto* other = new MainShellView(&otherWindow);
        otherWindow.show();
        other->show();
        spin(5);
        EXPECT_EQ(shownKeyringNotice(other), QString());
        // The services go back to the fixture's window, and the keyring pointer is cleared because
        // the keyring is local to this iteration and is about to be destroyed.
        services.attachTo(&window);
        services.keyring = nullptr;
    }
}

} // namespace
