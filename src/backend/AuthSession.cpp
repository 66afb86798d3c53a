/*
 * Reads a user and a session out of an authentication reply and writes a session back as JSON. The
 * reply's whole object is kept, so fields never read here survive the round trip.
 */
#include "backend/AuthSession.h"

using namespace Qt::StringLiterals;

AuthUser AuthUser::fromJson(const JsonReader& reader) {
    AuthUser user;
    user.id = reader.uuid("id"_L1);
    user.email = reader.optionalString("email"_L1);
    user.raw = reader.object();
    return user;
}

AuthSession AuthSession::fromJson(const JsonReader& reader, double nowSeconds) {
    AuthSession session;
    session.accessToken = reader.string("access_token"_L1);
    session.tokenType = reader.string("token_type"_L1);
    session.expiresIn = reader.number("expires_in"_L1);
    // With no "expires_at", the end is now plus the lifetime: at now 1000 with "expires_in" 3600,
    // the session ends at 4600.
    session.expiresAt =
        reader.optionalNumber("expires_at"_L1).value_or(nowSeconds + session.expiresIn);
    session.refreshToken = reader.string("refresh_token"_L1);

    const QJsonObject user = reader.nestedObject("user"_L1);
    // The nested reader gets a path node under "user", so its position is known relative to the
    // outer reply.
    const CodingPathNode userPath{reader.path(), "user"_L1, -1};
    session.user = AuthUser::fromJson(JsonReader(user, &userPath));
    session.raw = reader.object();
    return session;
}

QJsonObject AuthSession::toJson() const {
    // Starts from the reply as received and overwrites only the read fields, so unread fields stay
    // and "expires_at" is always present.
    QJsonObject object = raw;
    object.insert("access_token"_L1, accessToken);
    object.insert("token_type"_L1, tokenType);
    object.insert("expires_in"_L1, expiresIn);
    object.insert("expires_at"_L1, expiresAt);
    object.insert("refresh_token"_L1, refreshToken);
    object.insert("user"_L1, user.raw);
    return object;
}
