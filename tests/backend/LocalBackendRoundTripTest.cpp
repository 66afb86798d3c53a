#include "Fixture.h"
#include "RunTask.h"
#include "backend/BackendErrors.h"
#include "models/JsonWriter.h"
#include "support/TestBackend.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

using tw::test::TestBackend;

namespace {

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

    const auto signedUp = run(auth.signUp(email, password));
    ASSERT_TRUE(std::holds_alternative<AuthSession>(signedUp));
    run(auth.signOut());
    EXPECT_FALSE(auth.currentUser());

    const AuthSession session = run(auth.signIn(email, password));
    EXPECT_EQ(session.user.email, email);
    ASSERT_TRUE(auth.currentUser());

    // The user's token reaches the database: the workspace it creates is
    // readable by it and by no anonymous caller.
    const QByteArray created = run(client->database().rpc(
        QStringLiteral("create_first_organization"), QJsonObject{{"org_name", "Round Trip"}}));
    const QString orgId = QJsonDocument::fromJson(created).object().value("id").toString();
    ASSERT_FALSE(orgId.isEmpty()) << created.toStdString();
    const QJsonArray mine = rows(run(client->database().select(
        QStringLiteral("organizations"), {Filter::eq(QStringLiteral("id"), QUuid(orgId))})));
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0].toObject().value("name").toString(), "Round Trip");

    InMemorySessionStore emptyStore;
    BackendClient anonymous(url, TestBackend::anonKey(), &emptyStore);
    try {
        EXPECT_TRUE(
            rows(run(anonymous.database().select(QStringLiteral("organizations")))).isEmpty());
    } catch (const DatabaseError&) {
        // Refusing anonymous callers outright is as good as showing them nothing.
    }

    const AuthSession refreshed = run(auth.refreshSession());
    EXPECT_NE(refreshed.refreshToken, session.refreshToken);
    EXPECT_EQ(refreshed.user.id, session.user.id);
    EXPECT_EQ(rows(run(client->database().select(QStringLiteral("organizations")))).size(), 1);

    // A new client over the same store finds the session the old one kept.
    client = std::make_unique<BackendClient>(url, TestBackend::anonKey(), &store);
    const AuthSession found = run(client->auth().session());
    EXPECT_EQ(found.accessToken, refreshed.accessToken);
    EXPECT_EQ(found.user.id, session.user.id);

    run(client->auth().signOut());
    EXPECT_FALSE(store.value(client->auth().storageKey()));
    // The old refresh token died with the global sign-out.
    InMemorySessionStore staleStore;
    staleStore.setValue(AuthClient::storageKeyFor(url),
                        QJsonDocument(refreshed.toJson()).toJson(QJsonDocument::Compact));
    BackendClient stale(url, TestBackend::anonKey(), &staleStore);
    EXPECT_THROW(run(stale.auth().refreshSession()), AuthError);
}

TEST(LocalBackendRoundTrip, PhotoNamesWithUrlCharactersReachTheirObject) {
    InMemorySessionStore store;
    BackendClient client(QUrl(TestBackend::url()), TestBackend::anonKey(), &store);
    run(client.auth().signUp(TestBackend::uniqueEmail(QStringLiteral("storage")),
                             QStringLiteral("storage-pass-1")));
    const QByteArray created = run(client.database().rpc(
        QStringLiteral("create_first_organization"), QJsonObject{{"org_name", "Files"}}));
    const QUuid orgId(QJsonDocument::fromJson(created).object().value("id").toString());
    const QString folder =
        json::uuidText(orgId) + QStringLiteral("/site/") + json::uuidText(QUuid::createUuid());
    const QString path = folder + QStringLiteral("/") + json::uuidText(QUuid::createUuid()) +
                         QStringLiteral("-plan #2?v=1 100%.jpg");

    run(client.storage().upload(QStringLiteral("photos"), path, "JPEGDATA",
                                QStringLiteral("image/jpeg")));
    // Never overwrites: the same path again is refused.
    EXPECT_THROW(run(client.storage().upload(QStringLiteral("photos"), path, "OTHER",
                                             QStringLiteral("image/jpeg"))),
                 Error);

    const QUrl signedUrl =
        run(client.storage().createSignedUrl(QStringLiteral("photos"), path, 60));
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(signedUrl));
    spinUntil([&] { return reply->isFinished(); });
    EXPECT_EQ(reply->readAll(), "JPEGDATA") << signedUrl.toString().toStdString();
    reply->deleteLater();

    run(client.storage().remove(QStringLiteral("photos"), {path}));
    EXPECT_THROW(run(client.storage().createSignedUrl(QStringLiteral("photos"), path, 60)), Error);
}

TEST(LocalBackendRoundTrip, WrongPasswordReadsTheBackendsMessage) {
    InMemorySessionStore store;
    BackendClient client(QUrl(TestBackend::url()), TestBackend::anonKey(), &store);
    try {
        run(client.auth().signIn(TestBackend::uniqueEmail(), QStringLiteral("nope-nope")));
        FAIL();
    } catch (const AuthError& error) {
        EXPECT_FALSE(error.description().isEmpty());
        EXPECT_NE(error.description(), "Unexpected error");
        EXPECT_EQ(error.status(), 400);
    }
}

} // namespace
