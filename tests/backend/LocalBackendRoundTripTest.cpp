/*
 * Runs the client against a live local backend to check the whole path end to end: sign-up,
 * sign-in, refresh and sign-out, database calls under the user's token, and a session kept across
 * clients that share one InMemorySessionStore. A second test uploads objects with awkward names
 * and checks that every signed address downloads the bytes. It covers both a signing answer from
 * the backend and one relayed through the ClientFixture's scripted server with the path
 * percent-encoded. Accounts come from TestBackend::uniqueEmail, so runs against the same backend
 * do not collide. download() spins the event loop until its reply finishes.
 */
#include "Fixture.h"
#include "RunTask.h"
#include "backend/BackendErrors.h"
#include "models/JsonWriter.h"
#include "support/TestBackend.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include <gtest/gtest.h>

using tw::test::TestBackend;

namespace {

// QJsonDocument::array() gives an empty array when the body is not a JSON array, so an unexpected
// body shows up as zero rows.
QJsonArray rows(const QByteArray& body) {
    return QJsonDocument::fromJson(body).array();
}

TEST(LocalBackendRoundTrip, SignUpSignInReadRefreshSignOutAndKeptSession) {
    InMemorySessionStore store;
    const QUrl url(TestBackend::url());
    auto client = std::make_unique<BackendClient>(url, TestBackend::anonKey(), &store);
    AuthClient& auth = client->auth();
    const QString email = TestBackend::uniqueEmail(QStringLiteral("client"));
    const QString password = QStringLiteral("round-trip-pass-1");

    // Everything after this needs a session. The assertion requires signUp's variant to hold an
    // AuthSession rather than its other alternative.
    const auto signedUp = run(auth.signUp(email, password));
    ASSERT_TRUE(std::holds_alternative<AuthSession>(signedUp));
    // Signing out first makes the following signIn start from an empty state, and checks that
    // currentUser is cleared.
    run(auth.signOut());
    EXPECT_FALSE(auth.currentUser());

    const AuthSession session = run(auth.signIn(email, password));
    EXPECT_EQ(session.user.email, email);
    ASSERT_TRUE(auth.currentUser());

    // The user's token reaches the database: the workspace it creates is
    // readable by it and by no anonymous caller.
    const QByteArray created = run(client->database().rpc(
        QStringLiteral("create_first_organization"), QJsonObject{{"org_name", "Round Trip"}}));
    // An empty id means the RPC body was not the expected object; the raw body is printed to show
    // why.
    const QString orgId = QJsonDocument::fromJson(created).object().value("id").toString();
    ASSERT_FALSE(orgId.isEmpty()) << created.toStdString();
    const QJsonArray mine = rows(run(client->database().select(
        QStringLiteral("organizations"), {Filter::eq(QStringLiteral("id"), QUuid(orgId))})));
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0].toObject().value("name").toString(), "Round Trip");

    InMemorySessionStore emptyStore;
    BackendClient anonymous(url, TestBackend::anonKey(), &emptyStore);
    // Either outcome passes: an empty row list, or a DatabaseError. Any other exception still
    // fails the test.
    try {
        EXPECT_TRUE(
            rows(run(anonymous.database().select(QStringLiteral("organizations")))).isEmpty());
    } catch (const DatabaseError&) {
        // Refusing anonymous callers outright is as good as showing them nothing.
    }

    // A refresh must rotate the refresh token and keep the same user. The select that follows
    // shows the new access token still sees exactly the one organization.
    const AuthSession refreshed = run(auth.refreshSession());
    EXPECT_NE(refreshed.refreshToken, session.refreshToken);
    EXPECT_EQ(refreshed.user.id, session.user.id);
    EXPECT_EQ(rows(run(client->database().select(QStringLiteral("organizations")))).size(), 1);

    // A new client over the same store finds the session the old one kept.
    client = std::make_unique<BackendClient>(url, TestBackend::anonKey(), &store);
    // The new client has nothing in memory, so the session it returns can only come from the
    // store's entry.
    const AuthSession found = run(client->auth().session());
    EXPECT_EQ(found.accessToken, refreshed.accessToken);
    EXPECT_EQ(found.user.id, session.user.id);

    run(client->auth().signOut());
    EXPECT_FALSE(store.value(client->auth().storageKey()));
    // The old refresh token died with the global sign-out.
    InMemorySessionStore staleStore;
    // The stale store holds the refreshed session serialized under the key the client uses, so its
    // refreshSession sends the refresh token from before sign-out. The backend refuses it, and
    // that surfaces as AuthError.
    staleStore.setValue(AuthClient::storageKeyFor(url),
                        QJsonDocument(refreshed.toJson()).toJson(QJsonDocument::Compact));
    BackendClient stale(url, TestBackend::anonKey(), &staleStore);
    EXPECT_THROW(run(stale.auth().refreshSession()), AuthError);
}

// deleteLater only schedules deletion, so readAll still reads the finished reply before the
// function returns.
QByteArray download(const QUrl& address) {
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(address));
    spinUntil([&] { return reply->isFinished(); });
    reply->deleteLater();
    return reply->readAll();
}

// The local backend answers a signing request with the stored path as it is,
// as the hosted storage does; a stand-in storage relays its token with the path
// percent-encoded instead. Either answer gives an address that downloads the object.
TEST(LocalBackendRoundTrip, SignedAddressesOfAnyNameReachTheirObject) {
    InMemorySessionStore store;
    BackendClient client(QUrl(TestBackend::url()), TestBackend::anonKey(), &store);
    run(client.auth().signUp(TestBackend::uniqueEmail(QStringLiteral("storage")),
                             QStringLiteral("storage-pass-1")));
    const QByteArray created = run(client.database().rpc(
        QStringLiteral("create_first_organization"), QJsonObject{{"org_name", "Files"}}));
    const QUuid orgId(QJsonDocument::fromJson(created).object().value("id").toString());
    // Objects go under the new organization's id and a fresh uuid folder, so no path repeats
    // across runs.
    const QString folder =
        json::uuidText(orgId) + QStringLiteral("/site/") + json::uuidText(QUuid::createUuid());

    ClientFixture relay;
    // The names mix URL-reserved characters (#, ?, %, +, &, =) and spaces. They include a literal
    // "%25" that must not be decoded, and a multi-byte UTF-8 name.
    const QString names[] = {
        QStringLiteral("plan #2?v=1 100%.jpg"), QStringLiteral("a b.jpg"),
        QStringLiteral("a+b&c=d.jpg"),          QStringLiteral("100%25 x?token=1.jpg"),
        QString::fromUtf8("\xd0\xa4\xd0\xbe\xd1\x82\xd0\xbe \xe6\x9d\xb1\xe4\xba\xac.jpg"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path =
            folder + QStringLiteral("/") + json::uuidText(QUuid::createUuid()) + '-' + name;
        const QByteArray data = "JPEG " + name.toUtf8();
        run(client.storage().upload(QStringLiteral("photos"), path, data,
                                    QStringLiteral("image/jpeg")));

        const QUrl direct =
            run(client.storage().createSignedUrl(QStringLiteral("photos"), path, 60));
        EXPECT_EQ(download(direct), data) << direct.toEncoded().toStdString();

        // The relayed answer reuses this token, so both addresses should name the same object with
        // the same grant.
        const QString token = QUrlQuery(direct).queryItemValue(QStringLiteral("token"));
        ASSERT_FALSE(token.isEmpty());
        // toPercentEncoding keeps "/" and encodes the rest beyond unreserved characters, e.g. "a
        // b.jpg" becomes "a%20b.jpg".
        const QJsonObject encodedAnswer{
            {"signedURL", QStringLiteral("/object/sign/photos/") +
                              QString::fromLatin1(QUrl::toPercentEncoding(path, "/")) +
                              QStringLiteral("?token=") + token}};
        relay.server.enqueue(ScriptedReply::json(
            200, QJsonDocument(encodedAnswer).toJson(QJsonDocument::Compact)));
        QUrl relayed =
            run(relay.client->storage().createSignedUrl(QStringLiteral("photos"), path, 60));
        // relay.client points at the scripted server, so only host and port are swapped before
        // comparing. Equality then shows both answers normalize to one address.
        relayed.setHost(direct.host());
        relayed.setPort(direct.port());
        EXPECT_EQ(relayed, direct);
        EXPECT_EQ(download(relayed), data) << relayed.toEncoded().toStdString();
    }

    const QString path = folder + QStringLiteral("/x-once.jpg");
    run(client.storage().upload(QStringLiteral("photos"), path, "ONCE",
                                QStringLiteral("image/jpeg")));
    // Never overwrites: the same path again is refused.
    EXPECT_THROW(run(client.storage().upload(QStringLiteral("photos"), path, "OTHER",
                                             QStringLiteral("image/jpeg"))),
                 Error);
    // After removal there is no object to sign, so createSignedUrl throws.
    run(client.storage().remove(QStringLiteral("photos"), {path}));
    EXPECT_THROW(run(client.storage().createSignedUrl(QStringLiteral("photos"), path, 60)), Error);
}

TEST(LocalBackendRoundTrip, WrongPasswordReadsTheBackendsMessage) {
    InMemorySessionStore store;
    BackendClient client(QUrl(TestBackend::url()), TestBackend::anonKey(), &store);
    try {
        // The address was never signed up, so the backend rejects the credentials with 400. The
        // description must be its message, not the generic "Unexpected error".
        run(client.auth().signIn(TestBackend::uniqueEmail(), QStringLiteral("nope-nope")));
        FAIL();
    } catch (const AuthError& error) {
        EXPECT_FALSE(error.description().isEmpty());
        EXPECT_NE(error.description(), "Unexpected error");
        EXPECT_EQ(error.status(), 400);
    }
}

} // namespace
