// The program's own logic against the local backend: the real backend client
// with a session kept in memory, the workspace service behind the state's
// loader, and the sign-in and onboarding forms, as a new user meets them.

#include "Fakes.h"

#include "app/AppState.h"
#include "app/OrganizationLoader.h"
#include "auth/AccountGateway.h"
#include "auth/AuthViewModel.h"
#include "auth/OnboardingViewModel.h"
#include "backend/BackendClient.h"
#include "backend/SessionStore.h"
#include "services/AuthService.h"
#include "services/OrganizationService.h"
#include "support/ClosedPort.h"
#include "support/TestBackend.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tw::test;

namespace {

// Runs the event loop until `done` holds or the time is up; true when it held.
bool waitUntil(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, 20000);
}

// One run of the program: everything it builds at start over a session store
// that outlives it, as the system's secret store outlives the process.
struct ProgramRun {
    ProgramRun(SessionStore& store, QSettings& settings, const QString& url, const QString& key)
        : client(std::make_unique<BackendClient>(QUrl(url), key, &store)),
          organizations(std::make_unique<OrganizationService>(*client)),
          account(std::make_unique<AuthService>(*client)),
          gateway(std::make_unique<ServiceAccountGateway>(*account)),
          loader(std::make_unique<ServiceOrganizationLoader>(*organizations)),
          state(std::make_unique<AppState>(client->auth(), *loader, settings)) {}

    bool reaches(Phase phase) {
        return waitUntil([&] { return state->phase() == phase; });
    }

    // In this order so that the state goes before the services it calls, and
    // those before the client.
    std::unique_ptr<BackendClient> client;
    std::unique_ptr<OrganizationService> organizations;
    std::unique_ptr<AuthService> account;
    std::unique_ptr<ServiceAccountGateway> gateway;
    std::unique_ptr<ServiceOrganizationLoader> loader;
    std::unique_ptr<AppState> state;
};

QString newPassword() {
    return QStringLiteral("pw-") + QUuid::createUuid().toString(QUuid::Id128).left(10);
}

} // namespace

TEST(EndToEnd, NewUserSignsUpNamesTheWorkspaceAndIsStillInAfterARestart) {
    InMemorySessionStore store;
    TempSettings settings;
    const QString email = TestBackend::uniqueEmail(QStringLiteral("e2e"));
    QUuid workspaceId;

    {
        ProgramRun run(store, *settings.settings, TestBackend::url(), TestBackend::anonKey());
        run.state->bootstrap();
        ASSERT_TRUE(run.reaches(Phase::SignedOut));

        AuthViewModel signUp(*run.gateway, run.state.get());
        signUp.switchMode(AuthViewModel::Mode::SignUp);
        signUp.setEmail(email);
        signUp.setPassword(newPassword());
        ASSERT_TRUE(signUp.isFormValid());
        signUp.submit();
        ASSERT_TRUE(waitUntil([&] { return !signUp.isWorking(); }));
        ASSERT_FALSE(signUp.errorMessage()) << signUp.errorMessage()->toStdString();
        EXPECT_EQ(signUp.statusMessage(),
                  QStringLiteral("Check your email to confirm your account."));

        // The backend signs the new user in at once; the state hears of it and
        // finds no workspace yet.
        ASSERT_TRUE(run.reaches(Phase::NeedsOrganization));
        ASSERT_TRUE(run.state->currentUser());
        EXPECT_EQ(run.state->currentUser()->email, email);
        EXPECT_FALSE(run.state->organization());

        OnboardingViewModel onboarding(*run.organizations, run.state.get());
        onboarding.setOrgName(QStringLiteral("  Harbor Alarm & Cabling \n"));
        ASSERT_TRUE(onboarding.canCreate());
        onboarding.create();
        ASSERT_TRUE(run.reaches(Phase::Ready));
        ASSERT_TRUE(waitUntil([&] { return !onboarding.isWorking(); }));
        EXPECT_FALSE(onboarding.errorMessage());

        ASSERT_TRUE(run.state->organization());
        ASSERT_TRUE(run.state->membership());
        EXPECT_EQ(run.state->organization()->name, QStringLiteral("Harbor Alarm & Cabling"));
        EXPECT_EQ(run.state->membership()->organizationId, run.state->organization()->id);
        EXPECT_EQ(run.state->membership()->role, Role::owner);
        workspaceId = run.state->organization()->id;
    }

    // A new start over the kept session goes straight to the same workspace.
    ProgramRun restart(store, *settings.settings, TestBackend::url(), TestBackend::anonKey());
    restart.state->bootstrap();
    ASSERT_TRUE(restart.reaches(Phase::Ready));
    ASSERT_TRUE(restart.state->currentUser());
    EXPECT_EQ(restart.state->currentUser()->email, email);
    ASSERT_TRUE(restart.state->organization());
    EXPECT_EQ(restart.state->organization()->id, workspaceId);
}

TEST(EndToEnd, SigningOutForgetsTheSessionAndSigningInFindsTheWorkspace) {
    InMemorySessionStore store;
    TempSettings settings;
    const QString email = TestBackend::uniqueEmail(QStringLiteral("e2e-return"));
    const QString password = newPassword();
    QUuid workspaceId;

    {
        ProgramRun run(store, *settings.settings, TestBackend::url(), TestBackend::anonKey());
        run.state->bootstrap();
        ASSERT_TRUE(run.reaches(Phase::SignedOut));
        AuthViewModel signUp(*run.gateway, run.state.get());
        signUp.switchMode(AuthViewModel::Mode::SignUp);
        signUp.setEmail(email);
        signUp.setPassword(password);
        signUp.submit();
        ASSERT_TRUE(run.reaches(Phase::NeedsOrganization));
        OnboardingViewModel onboarding(*run.organizations, run.state.get());
        onboarding.setOrgName(QStringLiteral("Northgate Low Voltage"));
        onboarding.create();
        ASSERT_TRUE(run.reaches(Phase::Ready));
        workspaceId = run.state->organization()->id;

        run.state->signOut();
        ASSERT_TRUE(run.reaches(Phase::SignedOut));
        EXPECT_FALSE(run.state->currentUser());
        EXPECT_FALSE(run.state->organization());
        EXPECT_FALSE(run.state->membership());
    }

    // Nothing is kept after signing out: the next start asks for a sign-in.
    ProgramRun restart(store, *settings.settings, TestBackend::url(), TestBackend::anonKey());
    restart.state->bootstrap();
    ASSERT_TRUE(restart.reaches(Phase::SignedOut));

    AuthViewModel wrong(*restart.gateway, restart.state.get());
    wrong.setEmail(email);
    wrong.setPassword(QStringLiteral("not-the-password"));
    wrong.submit();
    ASSERT_TRUE(waitUntil([&] { return !wrong.isWorking(); }));
    ASSERT_TRUE(wrong.errorMessage());
    EXPECT_FALSE(wrong.errorMessage()->isEmpty());
    EXPECT_EQ(restart.state->phase(), Phase::SignedOut);

    AuthViewModel signIn(*restart.gateway, restart.state.get());
    signIn.setEmail(email);
    signIn.setPassword(password);
    signIn.submit();
    ASSERT_TRUE(restart.reaches(Phase::Ready));
    ASSERT_TRUE(waitUntil([&] { return !signIn.isWorking(); }));
    EXPECT_FALSE(signIn.errorMessage());
    EXPECT_EQ(restart.state->organization()->id, workspaceId);
}

// A backend that is not there: the form reports it and the state stays put.
TEST(EndToEnd, SignInWithTheBackendDownShowsTheErrorAndFreesTheForm) {
    const tw::test::ClosedPort closed;
    const quint16 port = closed.port();
    ASSERT_NE(port, 0);
    InMemorySessionStore store;
    TempSettings settings;
    ProgramRun run(store, *settings.settings, QStringLiteral("http://127.0.0.1:%1").arg(port),
                   TestBackend::anonKey());
    run.state->bootstrap();
    ASSERT_TRUE(run.reaches(Phase::SignedOut));

    AuthViewModel signIn(*run.gateway, run.state.get());
    signIn.setEmail(QStringLiteral("someone@example.com"));
    signIn.setPassword(QStringLiteral("secret-enough"));
    signIn.submit();
    EXPECT_TRUE(signIn.isWorking());
    ASSERT_TRUE(waitUntil([&] { return !signIn.isWorking(); }));
    ASSERT_TRUE(signIn.errorMessage());
    EXPECT_FALSE(signIn.errorMessage()->isEmpty());
    EXPECT_EQ(run.state->phase(), Phase::SignedOut);
    // What the user typed is still there for another try.
    EXPECT_EQ(signIn.email(), QStringLiteral("someone@example.com"));
    EXPECT_EQ(signIn.password(), QStringLiteral("secret-enough"));
}
