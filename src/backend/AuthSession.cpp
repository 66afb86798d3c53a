#include "backend/AuthSession.h"

#include <QDateTime>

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
    session.expiresAt =
        reader.optionalNumber("expires_at"_L1).value_or(nowSeconds + session.expiresIn);
    session.refreshToken = reader.string("refresh_token"_L1);

    const QJsonValue user = reader.object().value("user"_L1);
    const CodingPathNode userPath{reader.path(), "user"_L1, -1};
    if (user.isUndefined())
        throw DecodingError(DecodingError::Kind::KeyNotFound,
                            reader.path() ? reader.path()->toList() : QStringList{},
                            u"No value associated with key \"user\"."_s, u"user"_s);
    if (!user.isObject())
        throw DecodingError(DecodingError::Kind::TypeMismatch, userPath.toList(),
                            u"Expected to decode an object for \"user\"."_s, {}, u"object"_s);
    const QJsonObject userObject = user.toObject();
    session.user = AuthUser::fromJson(JsonReader(userObject, &userPath));
    session.raw = reader.object();
    return session;
}

AuthSession AuthSession::fromJson(const JsonReader& reader) {
    return fromJson(reader, double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
}

QJsonObject AuthSession::toJson() const {
    QJsonObject object = raw;
    object.insert("access_token"_L1, accessToken);
    object.insert("token_type"_L1, tokenType);
    object.insert("expires_in"_L1, expiresIn);
    object.insert("expires_at"_L1, expiresAt);
    object.insert("refresh_token"_L1, refreshToken);
    object.insert("user"_L1, user.raw);
    return object;
}
