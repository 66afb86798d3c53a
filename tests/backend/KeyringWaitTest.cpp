#include "Fixture.h"
#include "HandAnsweredKeyring.h"
#include "RunTask.h"
#include "backend/KeychainSessionStore.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Starts a task now and lets the test look at it, and at the keyring, while
// it waits.
template <typename T> struct Started {
    explicit Started(QCoro::Task<T> task)
        : wrapper(testing_support::capture(std::move(task), outcome.get(), result.get())) {}
    ~Started() {
        // A task that never ended still writes here when it does.
        if (!outcome->done) {
            (void)outcome.release();
            (void)result.release();
        }
    }
    bool done() const { return outcome->done; }
    T get(int timeoutMs = 5000) {
        testing_support::wait(*outcome, timeoutMs);
        return std::move(**result);
    }
    std::unique_ptr<testing_support::Outcome> outcome =
        std::make_unique<testing_support::Outcome>();
    std::unique_ptr<std::optional<T>> result = std::make_unique<std::optional<T>>();
    QCoro::Task<void> wrapper;
};

struct KeyringFixture {
    ClientFixture f;
    HandAnsweredKeyring keyring;
    ManualTimers timers;
    KeychainSessionStore store{keyring, timers};
    BackendClient client{f.server.url(), QString::fromLatin1(kAnonKey), &store, &f.clock};

    QString key() const { return f.sessionKey(); }
};

enum class Moment { RestoreAtStart, SignIn };

// The user needs half a minute to type the keyring's password: three times
// what the store once waited. The session is kept all the same, and while
// the prompt is up the store says that it waits.
TEST(KeychainSessionStore, AKeyringUnlockedAfterThirtySecondsKeepsTheSession) {
    for (const Moment moment : {Moment::RestoreAtStart, Moment::SignIn}) {
        SCOPED_TRACE(moment == Moment::RestoreAtStart ? "restore at start" : "sign-in");
        KeyringFixture k;
        QSignalSpy waiting(&k.store.status(), &KeyringStatus::waitingChanged);
        std::unique_ptr<Started<AuthSession>> task;
        if (moment == Moment::RestoreAtStart) {
            k.keyring.values.insert(k.key(),
                                    sessionJson("kept-token", k.f.clock.nowSeconds() + 3600));
            task = std::make_unique<Started<AuthSession>>(k.client.auth().session());
        } else {
            k.f.server.enqueue(
                ScriptedReply::json(200, sessionJson("kept-token", k.f.clock.nowSeconds() + 3600)));
            task = std::make_unique<Started<AuthSession>>(k.client.auth().signIn("a@b.c", "pw"));
        }
        ASSERT_TRUE(spinUntil([&] { return k.keyring.openRequests() == 1; }));
        EXPECT_FALSE(k.store.status().isWaiting()) << "a quick answer is not announced";

        k.timers.advance(KeychainSessionStore::kPromptGrace);
        EXPECT_TRUE(k.store.status().isWaiting()) << "the launch screen has nothing to say";
        k.timers.advance(30s);
        spin(5);
        ASSERT_FALSE(task->done()) << "the store stopped waiting on the prompt";

        k.keyring.unlock();
        EXPECT_EQ(task->get().accessToken, "kept-token");
        EXPECT_FALSE(k.store.isFallingBack());
        EXPECT_FALSE(k.store.status().notice());
        EXPECT_FALSE(k.store.status().isWaiting());
        EXPECT_EQ(waiting.size(), 2);
        ASSERT_TRUE(k.keyring.values.contains(k.key()));
        EXPECT_TRUE(k.keyring.values.value(k.key()).contains("kept-token"));
    }
}

// A prompt nobody can see (a headless display) never answers: the sign-in
// still ends, kept in memory, and the notice says why.
TEST(KeychainSessionStore, AKeyringThatNeverAnswersIsGivenUpAfterFiveMinutes) {
    KeyringFixture k;
    k.f.server.enqueue(
        ScriptedReply::json(200, sessionJson("kept-token", k.f.clock.nowSeconds() + 3600)));
    Started<AuthSession> signIn(k.client.auth().signIn("a@b.c", "pw"));
    ASSERT_TRUE(spinUntil([&] { return k.keyring.openRequests() == 1; }));

    k.timers.advance(KeychainSessionStore::kDefaultAnswerLimit - 1s);
    spin(5);
    EXPECT_FALSE(signIn.done());
    k.timers.advance(1s);
    EXPECT_EQ(signIn.get().accessToken, "kept-token");
    EXPECT_TRUE(k.store.isFallingBack());
    EXPECT_FALSE(k.store.status().isWaiting());
    EXPECT_EQ(k.store.status().notice(),
              QStringLiteral("Your sign-in will not be remembered on this computer: the keyring "
                             "is not available (it did not answer within 5 minutes)."));

    // The rest of the run keeps the session in memory without asking again.
    const int asked = k.keyring.asked;
    const auto kept = run(k.store.load(k.key()));
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->contains("kept-token"));
    run(k.store.remove(k.key()));
    EXPECT_FALSE(run(k.store.load(k.key())));
    EXPECT_EQ(k.keyring.asked, asked);
}

// A dismissed prompt, or no keyring at all: the stored session cannot be read,
// the user signs in again, and the refusal is announced once however many
// writes follow.
TEST(KeychainSessionStore, ARefusedKeyringIsAnnouncedOnceAndTheRunGoesOnInMemory) {
    KeyringFixture k;
    QSignalSpy unavailable(&k.store.status(), &KeyringStatus::becameUnavailable);
    Started<AuthSession> restore(k.client.auth().session());
    ASSERT_TRUE(spinUntil([&] { return k.keyring.openRequests() == 1; }));
    k.keyring.refuse(QStringLiteral("The user dismissed the unlock prompt."));
    EXPECT_THROW(restore.get(), AuthError);
    EXPECT_EQ(unavailable.size(), 1);
    EXPECT_EQ(k.store.status().notice(),
              QStringLiteral("Your sign-in will not be remembered on this computer: the keyring "
                             "is not available (The user dismissed the unlock prompt)."));

    k.f.server.enqueue(
        ScriptedReply::json(200, sessionJson("memory-token", k.f.clock.nowSeconds() + 3600)));
    EXPECT_EQ(run(k.client.auth().signIn("a@b.c", "pw")).accessToken, "memory-token");
    EXPECT_EQ(k.keyring.asked, 1);
    EXPECT_EQ(unavailable.size(), 1);
    EXPECT_TRUE(run(k.store.load(k.key()))->contains("memory-token"));
}

} // namespace
