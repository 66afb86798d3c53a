#pragma once

#include "Http.h"

#include <QJsonObject>

namespace lb {

class Backend;

// E-mail and password accounts with rotating refresh tokens, answering in the
// hosted auth server's shapes and error codes.
class AuthApi {
public:
    explicit AuthApi(Backend& backend) : backend_(backend) {}

    HttpResponse handle(const HttpRequest& request, const QString& route);

    // An error in the auth server's shape, which carries its code twice.
    static HttpResponse error(int status, const char* code, const QString& message,
                              const QJsonObject& extra = {});

private:
    HttpResponse signUp(const HttpRequest& request);
    HttpResponse token(const HttpRequest& request);
    HttpResponse passwordGrant(const QJsonObject& body);
    HttpResponse refreshGrant(const QJsonObject& body);
    HttpResponse recover(const HttpRequest& request);
    HttpResponse logout(const HttpRequest& request);
    HttpResponse user(const HttpRequest& request);

    // Opens a session for the user and answers with it; runs inside the
    // caller's transaction.
    QJsonObject newSession(const QString& userId);
    QJsonObject sessionFor(const QString& userId, const QString& sessionId,
                           const QByteArray& refreshToken);
    QJsonObject userJson(const QString& userId);
    QByteArray storeRefreshToken(const QString& userId, const QString& sessionId,
                                 const QByteArray& parentHash);

    Backend& backend_;
};

} // namespace lb
