#pragma once

#include "ScriptedServer.h"
#include "TestClock.h"
#include "backend/BackendClient.h"
#include "backend/SessionStore.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

inline constexpr char kAnonKey[] = "anon-key";
inline constexpr char kUserId[] = "8f0c6a8e-61a4-4c5e-9a1e-2b7c3d4e5f60";

// A session reply as the authentication interface sends it.
inline QByteArray sessionJson(const QString& accessToken, double expiresAt,
                              const QString& refreshToken = QStringLiteral("refresh-1")) {
    QJsonObject user{{"id", kUserId}, {"email", "ann@example.com"}, {"aud", "authenticated"}};
    QJsonObject session{
        {"access_token", accessToken}, {"token_type", "bearer"},        {"expires_in", 3600},
        {"expires_at", expiresAt},     {"refresh_token", refreshToken}, {"user", user}};
    return QJsonDocument(session).toJson(QJsonDocument::Compact);
}

// A scripted server, a fast clock, an in-memory store and a client over them.
struct ClientFixture {
    ScriptedServer server;
    TestClock clock;
    InMemorySessionStore store;
    std::unique_ptr<BackendClient> client;

    ClientFixture() { rebuild(); }

    void rebuild() {
        client = std::make_unique<BackendClient>(server.url(), QString::fromLatin1(kAnonKey),
                                                 &store, &clock);
    }

    QString sessionKey() const { return AuthClient::storageKeyFor(server.url()); }

    // Puts a session into the store as a previous run would have left it.
    void keepSession(const QString& accessToken, double secondsLeft,
                     const QString& refreshToken = QStringLiteral("refresh-1")) {
        store.setValue(sessionKey(),
                       sessionJson(accessToken, clock.nowSeconds() + secondsLeft, refreshToken));
    }
};

// Readable failure output for byte strings and texts.
#include <ostream>
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toStdString() << '"';
}
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
