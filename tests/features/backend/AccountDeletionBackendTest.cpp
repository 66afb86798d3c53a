/*
 * Tests account deletion against the local backend through the program's own AppState and
 * AccountDeletion, built over the owner's signed-in client. One test checks the successful case:
 * the program ends signed out, the account can no longer sign in and its workspace row is gone.
 * The other makes the backend refuse by having a new table refer to the user. It then checks that
 * the user stays signed in, the reason reaches the state's last error, and the workspace remains.
 */
#include "BackendFixture.h"
#include "RunTask.h"
#include "app/AppState.h"
#include "app/OrganizationLoader.h"
#include "features/settings/AccountDeletion.h"
#include "services/AuthService.h"
#include "services/OrganizationService.h"
#include "support/TestBackend.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace services_test;

namespace {

// The program's state over the owner's own signed-in client, as at start.
struct SignedInProgram {
    // Members are built in declaration order: dir before settings, whose file lies in it, and
    // state before deletion, which takes it. bootstrap runs at once so each test starts from the
    // state the program would reach at start.
    explicit SignedInProgram(Owner& owner)
        : organizations(owner.client()), loader(organizations), account(owner.client()),
          settings(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat),
          state(owner.client().auth(), loader, settings), deletion(account, state) {
        run(state.bootstrap());
    }

    OrganizationService organizations;
    ServiceOrganizationLoader loader;
    AuthService account;
    QTemporaryDir dir;
    QSettings settings;
    AppState state;
    AccountDeletion deletion;
};

// Uses its own client and store so the check leaves the program's session alone; any exception
// from the sign-in counts as a refusal.
bool canSignIn(const tw::test::TestAccount& account) {
    InMemorySessionStore store;
    BackendClient client(QUrl(tw::test::TestBackend::url()), tw::test::TestBackend::anonKey(),
                         &store);
    try {
        run(client.auth().signIn(account.email, account.password));
        return true;
    } catch (...) {
        return false;
    }
}

QString workspaceCount(const QUuid& id) {
    // The count comes back as text, so a present workspace reads "1" and a deleted one "0".
    return sql("select count(*) from organizations where id = $1", {idText(id)}).value(0);
}

TEST(AccountDeletionBackend, TheAccountAndItsSoleWorkspaceGoAndTheUserIsSignedOut) {
    Owner owner = newOwner(QStringLiteral("delete-me"));
    SignedInProgram program(owner);
    ASSERT_EQ(program.state.phase(), Phase::Ready);

    run(program.deletion.run());
    EXPECT_FALSE(program.deletion.error());
    EXPECT_FALSE(program.deletion.isWorking());
    EXPECT_EQ(program.state.phase(), Phase::SignedOut);
    EXPECT_FALSE(program.state.organization());
    EXPECT_FALSE(canSignIn(owner.user->account));
    EXPECT_EQ(workspaceCount(owner.orgId()), QStringLiteral("0"));
}

TEST(AccountDeletionBackend, ARefusedDeletionLeavesTheUserSignedInWithTheReason) {
    Owner owner = newOwner(QStringLiteral("delete-refused"));
    SignedInProgram program(owner);
    ASSERT_EQ(program.state.phase(), Phase::Ready);
    // A row that holds on to the user makes the backend's deletion fail as a whole.
    const QString keeper = QStringLiteral("tw_keep_") + QUuid::createUuid().toString(QUuid::Id128);
    const QByteArray create =
        ("create table public." + keeper + " (user_id uuid references auth.users (id))").toUtf8();
    const QByteArray hold = ("insert into public." + keeper + " values ($1)").toUtf8();
    const QByteArray drop = ("drop table public." + keeper).toUtf8();
    sql(create.constData());
    sql(hold.constData(), {idText(owner.user->id())});

    run(program.deletion.run());
    // The table is dropped right after the attempt and before any assertion, so a failing ASSERT
    // does not leave it holding the user.
    sql(drop.constData());
    ASSERT_TRUE(program.deletion.error());
    EXPECT_FALSE(program.deletion.error()->isEmpty());
    // The refusal reaches the app state as its last error, the same text the deletion reports.
    EXPECT_EQ(program.state.lastError(), program.deletion.error());
    EXPECT_FALSE(program.deletion.isWorking());
    EXPECT_EQ(program.state.phase(), Phase::Ready);
    EXPECT_TRUE(canSignIn(owner.user->account));
    EXPECT_EQ(workspaceCount(owner.orgId()), QStringLiteral("1"));
}

} // namespace
