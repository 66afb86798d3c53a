#include "Fixture.h"
#include "RunTask.h"
#include "backend/KeychainSessionStore.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A secret store that takes every request and never answers, as the Secret
// Service does while its unlock prompt waits on a display nobody watches.
class SilentKeychain : public KeychainSessionStore {
public:
    SilentKeychain() : KeychainSessionStore(QStringLiteral("Ternwhistle silent test"), 200ms) {}

protected:
    void start(QKeychain::Job&) override {}
};

TEST(KeychainSessionStore, SignInFinishesAndKeepsTheSessionInMemoryWhenTheStoreNeverAnswers) {
    ClientFixture f;
    SilentKeychain store;
    BackendClient client(f.server.url(), QString::fromLatin1(kAnonKey), &store, &f.clock);
    f.server.enqueue(
        ScriptedReply::json(200, sessionJson("kept-token", f.clock.nowSeconds() + 3600)));

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(run(client.auth().signIn("a@b.c", "pw")).accessToken, "kept-token");
    EXPECT_LT(clock.elapsed(), 5000) << "sign-in waited on the silent store";
    EXPECT_TRUE(store.isFallingBack());

    // The run goes on with the session in memory, without asking the store again.
    const auto kept = run(store.load(client.auth().storageKey()));
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->contains("kept-token"));
    run(store.remove(client.auth().storageKey()));
    EXPECT_FALSE(run(store.load(client.auth().storageKey())));
}

TEST(KeychainSessionStore, FirstReadFromASilentStoreEndsAsNothingKept) {
    SilentKeychain store;
    EXPECT_FALSE(run(store.load(QStringLiteral("session"))));
    EXPECT_TRUE(store.isFallingBack());
}

} // namespace
