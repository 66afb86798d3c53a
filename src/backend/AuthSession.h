#pragma once

#include "models/JsonReader.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>

// The authentication interface's user object. Only "id" and "email" are read;
// the whole object is kept so the stored session loses nothing.
struct AuthUser {
    QUuid id;
    std::optional<QString> email;
    QJsonObject raw;

    static AuthUser fromJson(const JsonReader& reader);
    QJsonObject toJson() const { return raw; }

    bool operator==(const AuthUser& other) const { return id == other.id && email == other.email; }
};

// A signed-in session as the authentication interface returns it and as it is
// kept in the secret store.
struct AuthSession {
    QString accessToken;
    QString tokenType;
    double expiresIn = 0;
    double expiresAt = 0; // seconds since 1970-01-01 UTC
    QString refreshToken;
    AuthUser user;
    QJsonObject raw;

    // A reply without "expires_at" gets now + "expires_in", so the kept copy
    // always knows when it ends.
    static AuthSession fromJson(const JsonReader& reader, double nowSeconds);
    // The reply's object with "expires_at" filled in.
    QJsonObject toJson() const;

    bool operator==(const AuthSession& other) const {
        return accessToken == other.accessToken && refreshToken == other.refreshToken &&
               expiresAt == other.expiresAt && user == other.user;
    }
};

Q_DECLARE_METATYPE(AuthUser)
Q_DECLARE_METATYPE(AuthSession)
