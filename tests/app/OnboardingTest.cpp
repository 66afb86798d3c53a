/*
 * Tests the workspace-naming screen as a widget over a fake organization service, whose create
 * call records each name and can fail with a set message or hold until released, with a fake auth
 * port and loader driving the app state. Each Screen starts signed in as one user with no
 * workspace loaded, so the state waits at NeedsOrganization. The tests cover when the button
 * enables, what is sent, how errors show and clear, and what happens when a creation finishes
 * after a sign-out or its load fails.
 */
#include "Fakes.h"

#include "auth/OnboardingViewModel.h"
#include "auth/OrganizationOnboardingView.h"
#include "backend/BackendClient.h"
#include "backend/SessionStore.h"
#include "services/OrganizationService.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tw::test;

namespace {

// Never reaches a backend: the address is unused and every call is scripted.
struct OfflineClient {
    InMemorySessionStore store;
    BackendClient client{QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("key"), &store};
};

// QObject gives it the release signal; only the create call is replaced.
class FakeOrganizations : public QObject, public OrganizationService {
    Q_OBJECT
public:
    explicit FakeOrganizations(BackendClient& client) : OrganizationService(client) {}
    QStringList names;
    std::optional<QString> failure;
    bool hold = false;

    // The name is recorded first, so held and failing attempts count too.
    QCoro::Task<Organization> createFirstOrganization(QString name) override {
        names.append(name);
        if (hold)
            co_await qCoro(this, &FakeOrganizations::released);
        // Checked after the hold, so a held attempt can still fail.
        if (failure)
            throw FakeError(*failure);
        Organization o;
        o.id = QUuid::createUuid();
        o.name = name;
        co_return o;
    }
    void release() { Q_EMIT released(); }

Q_SIGNALS:
    void released();
};

// Members are built in order: the client before the service that uses it, settings before the
// state, and the view before the children looked up in it.
struct Screen {
    OfflineClient offline;
    FakeOrganizations organizations{offline.client};
    TempSettings temp;
    FakeAuthPort auth;
    FakeLoader loader;
    AppState state{auth, loader, *temp.settings};
    OrganizationOnboardingView view{organizations, &state};
    QLineEdit* name = view.findChild<QLineEdit*>(QStringLiteral("orgName"));
    QPushButton* create = view.findChild<QPushButton*>(QStringLiteral("create"));
    QLabel* error = view.findChild<QLabel*>(QStringLiteral("error"));

    // The stored session lets bootstrap sign in, and settling lets its load end before the view
    // shows.
    Screen() {
        auth.stored = sessionFor(user(kUserA, "a@example.com"));
        state.bootstrap();
        settle();
        view.show();
    }
};

} // namespace

TEST(Onboarding, ButtonNeedsANameBesidesBlanks) {
    const std::pair<QString, bool> cases[] = {
        {QString(), false},
        {QStringLiteral("   "), false},
        {QStringLiteral(" \n\t "), false},
        {QStringLiteral("  Acme  "), true},
    };
    for (const auto& [typed, enabled] : cases) {
        Screen s;
        s.view.model().setOrgName(typed);
        EXPECT_EQ(s.create->isEnabled(), enabled) << typed.toStdString();
    }
}

TEST(Onboarding, CreatesTrimmedThenLoadsAndMovesOn) {
    Screen s;
    ASSERT_EQ(s.state.phase(), Phase::NeedsOrganization);
    QTest::keyClicks(s.name, QStringLiteral("  Acme Security & Integrations "));
    QTest::keyClick(s.name, Qt::Key_Return);
    settle();
    EXPECT_TRUE(s.organizations.names.isEmpty()); // Return creates nothing
    // Set before the click so the load after creating finds a workspace and moves on to Ready.
    s.loader.result = workspace("Acme Security & Integrations");
    // Bootstrap already called the loader, so calls are counted from here.
    const int loadsBefore = s.loader.calls;
    s.create->click();
    settle();
    // Trimmed at both ends only; the inner spaces and the ampersand stay.
    EXPECT_EQ(s.organizations.names, QStringList{QStringLiteral("Acme Security & Integrations")});
    EXPECT_EQ(s.loader.calls - loadsBefore, 1);
    EXPECT_EQ(s.state.phase(), Phase::Ready);
    // The field keeps what was typed.
    EXPECT_EQ(s.name->text(), QStringLiteral("  Acme Security & Integrations "));
}

TEST(Onboarding, FailureShowsUntilTheNextAttempt) {
    Screen s;
    s.organizations.failure = QStringLiteral("Organization created but could not be loaded.");
    s.view.model().setOrgName(QStringLiteral("Acme"));
    s.create->click();
    settle();
    EXPECT_TRUE(s.error->isVisibleTo(&s.view));
    EXPECT_EQ(s.error->text(), QStringLiteral("Organization created but could not be loaded."));
    EXPECT_TRUE(s.create->isEnabled());
    QTest::keyClicks(s.name, QStringLiteral(" Inc"));
    EXPECT_TRUE(s.error->isVisibleTo(&s.view)); // editing keeps it
    s.organizations.failure.reset();
    s.organizations.hold = true;
    // Held so the screen can be seen while the request is still open.
    s.create->click();
    EXPECT_FALSE(s.error->isVisibleTo(&s.view)); // cleared before sending
    EXPECT_FALSE(s.create->isEnabled());
    // Released so the coroutine ends before the Screen is destroyed.
    s.organizations.release();
    settle();
}

// Wrapped texts capped at 420 wide in a window-wide layout: every line shows.
TEST(Onboarding, CappedTextsShowAllTheirLinesInAFullWindow) {
    Screen s;
    s.organizations.failure = QStringLiteral(
        "new row violates row-level security policy for table \"organizations\"; the "
        "workspace could not be created under this account at this time");
    s.view.model().setOrgName(QStringLiteral("Acme"));
    s.create->click();
    settle();
    s.view.resize(1320, 840);
    settle();
    for (const char* name : {"subtitle", "error"}) {
        auto* label = s.view.findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        ASSERT_TRUE(label->isVisible()) << name;
        EXPECT_LE(label->width(), 420) << name;
        // The qualified call uses QLabel's own heightForWidth, not an override.
        EXPECT_GE(label->height(), label->QLabel::heightForWidth(label->width())) << name;
        // A text wider than the cap must wrap onto more lines, not be cut.
        if (label->fontMetrics().horizontalAdvance(label->text()) > 420) {
            // More than one and a half line heights means at least two lines.
            EXPECT_GT(label->height(), label->fontMetrics().height() * 3 / 2) << name;
        }
    }
}

// No loader result here, so the load after creating finds no membership; nothing is shown, and a
// second click sends again.
TEST(Onboarding, CreatedButNoMembershipStaysWithNameAndNoMessage) {
    Screen s;
    s.view.model().setOrgName(QStringLiteral("Acme"));
    s.create->click();
    settle();
    EXPECT_EQ(s.state.phase(), Phase::NeedsOrganization);
    EXPECT_FALSE(s.error->isVisibleTo(&s.view));
    EXPECT_EQ(s.name->text(), QStringLiteral("Acme"));
    s.create->click();
    settle();
    EXPECT_EQ(s.organizations.names.size(), 2);
}

TEST(Onboarding, SignOutWhileCreatingEndsSignedOutAndTheCreationDoesNotBringTheShellBack) {
    Screen s;
    s.organizations.hold = true;
    s.loader.result = workspace("Acme");
    s.view.model().setOrgName(QStringLiteral("Acme"));
    s.create->click();
    s.view.findChild<QPushButton*>(QStringLiteral("signOut"))->click();
    settle();
    EXPECT_EQ(s.state.phase(), Phase::SignedOut);
    // The client announces the sign-out, clearing the user.
    s.auth.emitEvent(AuthEventKind::SignedOut, std::nullopt);
    settle();
    // The creation completes only after the sign-out, and the phase must not move.
    s.organizations.release();
    settle();
    EXPECT_EQ(s.organizations.names.size(), 1);
    EXPECT_EQ(s.state.phase(), Phase::SignedOut);
}

// The workspace exists once created: a load that fails then must not leave
// the user on a screen that invites creating a second one.
TEST(Onboarding, CreatedButTheLoadFailsLeavesOnboardingForTheFailureScreen) {
    Screen s;
    s.loader.fails = true;
    s.view.model().setOrgName(QStringLiteral("Acme"));
    s.create->click();
    settle();
    EXPECT_EQ(s.organizations.names.size(), 1);
    EXPECT_EQ(s.state.phase(), Phase::WorkspaceLoadFailed);
    // The failure screen carries the loader's own message.
    EXPECT_EQ(s.state.workspaceLoadError(), QStringLiteral("Could not connect to the server."));
}

// A reload that fails here (Refresh, a token refresh) keeps the screen and
// what was typed, and says why nothing changed until a load answers.
TEST(Onboarding, AFailedReloadSaysWhyUntilALoadAnswers) {
    Screen s;
    QTest::keyClicks(s.name, QStringLiteral("Acme"));
    s.loader.fails = true;
    s.state.refreshAll();
    settle();
    EXPECT_EQ(s.state.phase(), Phase::NeedsOrganization);
    EXPECT_TRUE(s.error->isVisibleTo(&s.view));
    // The loader's message follows a prefix saying what was being checked.
    EXPECT_EQ(s.error->text(),
              QStringLiteral("Could not check for a workspace: Could not connect to the server."));
    EXPECT_EQ(s.name->text(), QStringLiteral("Acme"));
    s.loader.fails = false;
    s.state.refreshAll(); // still no workspace: the answer clears the text
    settle();
    EXPECT_EQ(s.state.phase(), Phase::NeedsOrganization);
    EXPECT_FALSE(s.error->isVisibleTo(&s.view));
}

#include "OnboardingTest.moc"
