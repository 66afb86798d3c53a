#include "Fixture.h"
#include "RunTask.h"
#include "backend/KeychainSessionStore.h"

#include <gtest/gtest.h>

namespace {

// Runs only inside a D-Bus session with an unlocked keyring (see
// run-with-keyring.sh); elsewhere there is no secret store to show.
TEST(KeychainSessionStore, SessionIsStoredInTheSecretServiceAndReadBack) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no D-Bus session: the Secret Service cannot be reached";

    const QString service = QStringLiteral("Ternwhistle test ") + QUuid::createUuid().toString();
    ClientFixture f; // its scripted server answers the sign-in
    KeychainSessionStore store(service);
    BackendClient client(f.server.url(), QString::fromLatin1(kAnonKey), &store, &f.clock);
    f.server.enqueue(
        ScriptedReply::json(200, sessionJson("secret-token", f.clock.nowSeconds() + 3600)));
    run(client.auth().signIn("a@b.c", "pw"));
    ASSERT_FALSE(store.isFallingBack()) << "the secret store refused the session";

    // A second store object has nothing in memory: what it reads comes from
    // the Secret Service.
    KeychainSessionStore reader(service);
    const auto kept = run(reader.load(client.auth().storageKey()));
    ASSERT_FALSE(reader.isFallingBack());
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->contains("secret-token"));

    BackendClient restarted(f.server.url(), QString::fromLatin1(kAnonKey), &reader, &f.clock);
    EXPECT_EQ(run(restarted.auth().session()).accessToken, "secret-token");

    f.server.enqueue(ScriptedReply::json(204, ""));
    run(restarted.auth().signOut());
    KeychainSessionStore after(service);
    EXPECT_FALSE(run(after.load(client.auth().storageKey())));
    EXPECT_FALSE(after.isFallingBack());
}

} // namespace
