/*
 * Runs AuthService against a scripted local server set up by ClientFixture and checks what reaches
 * the wire and what is left in the session store. Account deletion is covered both ways: a refused
 * deletion keeps the stored session, while a successful one clears it even when the following
 * logout request gets no reply. The sign-up and reset tests check that the address goes out
 * exactly as passed. DeferringStore delays each save by a turn of the event loop, so those
 * requests must already hold their own copies of the caller's strings.
 */
#include "services/AuthService.h"
#include "Fixture.h"
#include "RunTask.h"
#include "backend/BackendErrors.h"

#include <QCoro/QCoroTimer>

#include <gtest/gtest.h>

namespace {

// Keeps values a turn of the event loop later, as the system's secret store does.
class DeferringStore : public InMemorySessionStore {
public:
    // Copies key and value before suspending, because the caller's referenced objects may be gone
    // or changed once the one-millisecond wait ends.
    QCoro::Task<void> save(const QString& key, const QByteArray& value) override {
        const QString keptKey = key;
        const QByteArray keptValue = value;
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        setValue(keptKey, keptValue);
    }
};

// A 400 reply with a message must surface as a DatabaseError carrying that text, and no logout may
// follow.
TEST(AuthService, DeleteAccountThatFailsKeepsTheSession) {
    ClientFixture f;
    f.keepSession("tok", 3600);
    f.server.enqueue(ScriptedReply::json(400, R"({"message":"cannot delete"})"));
    AuthService service(*f.client);
    try {
        run(service.deleteAccount());
        FAIL();
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.description(), "cannot delete");
    }
    // Exactly one request, the deletion itself, shows that a refused deletion does not go on to
    // sign out.
    ASSERT_EQ(f.server.requests.size(), 1);
    EXPECT_EQ(f.server.requests[0].target, "/rest/v1/rpc/delete_my_account");
    EXPECT_EQ(f.server.requests[0].header("Authorization"), "Bearer tok");
    EXPECT_TRUE(f.store.value(f.sessionKey()));
}

// The queued 200 answers the deletion and the handler drops every later request, the logout
// included; deleteAccount must still return normally and leave no user or stored session behind.
TEST(AuthService, DeleteAccountSignsOutEvenWhenTheSignOutFails) {
    ClientFixture f;
    f.keepSession("tok", 3600);
    f.server.enqueue(ScriptedReply::json(200, ""));
    f.server.setHandler([](const RecordedRequest&) { return ScriptedReply::dropped(); });
    AuthService service(*f.client);
    run(service.deleteAccount());
    EXPECT_EQ(f.server.requests[1].path(), "/auth/v1/logout");
    EXPECT_FALSE(f.store.value(f.sessionKey()));
    EXPECT_FALSE(f.client->auth().currentUser());
}

// Leading and trailing spaces and capitals must survive untouched, with no trimming or
// lowercasing, in both the signup and recovery bodies.
TEST(AuthService, SignUpAndResetSendTheAddressAsTyped) {
    ClientFixture f;
    f.server.setHandler([](const RecordedRequest& r) {
        if (r.path() == "/auth/v1/signup")
            return ScriptedReply::json(200, R"({"id":"8f0c6a8e-61a4-4c5e-9a1e-2b7c3d4e5f60"})");
        return ScriptedReply::json(200, "{}");
    });
    AuthService service(*f.client);
    run(service.signUp("  Ann@Example.com ", "pw"));
    run(service.resetPassword("  Ann@Example.com "));
    for (const auto& r : f.server.requests)
        EXPECT_EQ(QJsonDocument::fromJson(r.body)["email"].toString(), "  Ann@Example.com ");
}

TEST(AuthService, SignUpAndResetSendWhatTheCallerPassedWhenTheyStarted) {
    // A caller may start an operation and await it later, its own copies of the
    // texts gone or changed by then; the request must still carry what it passed.
    ClientFixture f;
    // A client built on DeferringStore instead of the fixture's store, so any save it makes
    // completes only on a later turn of the event loop.
    DeferringStore store;
    BackendClient client(f.server.url(), QString::fromLatin1(kAnonKey), &store, &f.clock);
    f.server.setHandler([](const RecordedRequest& r) {
        if (r.path() == "/auth/v1/signup")
            return ScriptedReply::json(200, R"({"id":"8f0c6a8e-61a4-4c5e-9a1e-2b7c3d4e5f60"})");
        return ScriptedReply::json(200, "{}");
    });
    AuthService service(client);

    QString email = QStringLiteral("ann@example.com");
    QString password = QStringLiteral("first-password");
    QCoro::Task<void> signUp = service.signUp(email, password);
    QCoro::Task<void> reset = service.resetPassword(email);
    // Both strings change before either task is run, so the requests below show whether the
    // service kept its own copies.
    email = QStringLiteral("someone-else@example.com");
    password = QStringLiteral("changed");
    run(std::move(signUp));
    run(std::move(reset));

    ASSERT_EQ(f.server.requests.size(), 2);
    for (const auto& r : f.server.requests)
        EXPECT_EQ(QJsonDocument::fromJson(r.body)["email"].toString(), "ann@example.com")
            << r.path().toStdString();
    // Only the signup body carries a password.
    for (const auto& r : f.server.requests) {
        if (r.path() == "/auth/v1/signup") {
            EXPECT_EQ(QJsonDocument::fromJson(r.body)["password"].toString(), "first-password");
        }
    }
}

} // namespace
