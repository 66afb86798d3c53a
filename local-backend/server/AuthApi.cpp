/*
 * Answers the local backend's auth routes: sign-up, password and refresh-token grants, password
 * recovery, sign-out and reading the signed-in user. handle picks one handler by route and method.
 * The handlers that read a body parse it as JSON and check it, do their database work inside a
 * PgTransaction, and answer through error or a JSON object. newSession adds a row to
 * auth.sessions, stores the digest of a fresh refresh token, and signs an access token that
 * carries the session id. refreshGrant rotates tokens: it revokes the one presented and stores a
 * child that records the parent's digest. logout and user admit a bearer token and then check that
 * its session still exists.
 */
#include "AuthApi.h"

#include "Backend.h"
#include "Caller.h"
#include "Jwt.h"
#include "accounts/Accounts.h"
#include "accounts/Sessions.h"
#include "links/OneTimeTokens.h"
#include "pages/ConfirmationPage.h"
#include "pages/ResetPasswordPage.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace lb {

namespace {

// As the hosted auth server: a recovery link works for one hour, and an
// address is sent at most one a minute.
constexpr qint64 kRecoveryLinkLifetime = 3600;
// Seconds that must pass before another recovery mail is actually sent to the same address.
constexpr qint64 kRecoveryResendAfter = 60;

// An empty or all-whitespace body counts as an empty object and succeeds. Only JSON that will not
// parse, or that parses to something other than an object, such as an array, fails.
bool readBody(const HttpRequest& request, QJsonObject& out) {
    if (request.body.trimmed().isEmpty()) {
        out = {};
        return true;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    out = doc.object();
    return true;
}

HttpResponse badJson() {
    return AuthApi::error(400, "bad_json", QStringLiteral("Could not parse request body as JSON"));
}

// The digest is 64 hex characters. The same digest is the lookup key in refreshGrant, so a
// presented token is hashed before the query.
QByteArray tokenHash(const QByteArray& token) {
    // Only a digest is kept, so a copy of the database cannot be used to sign in.
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256).toHex();
}

HttpResponse invalidEmail() {
    return AuthApi::error(400, "validation_failed",
                          QStringLiteral("Unable to validate email address: invalid format"));
}

// The body's address, normalised; nothing when it is no usable address.
std::optional<QString> readEmail(const QJsonObject& body) {
    const QJsonValue value = body.value("email");
    // Invisible characters are checked on the raw value before normalEmail runs. A missing or
    // non-string email also yields nothing.
    if (!value.isString() || hasInvisibleCharacter(value.toString()))
        return std::nullopt;
    const QString email = normalEmail(value.toString());
    if (!looksLikeEmail(email))
        return std::nullopt;
    return email;
}

// Turns a refusal from checkNewPassword into an error response with the refusal's own status,
// code, message and extra fields. It yields nothing when the password is acceptable.
std::optional<HttpResponse> checkPassword(const QString& password) {
    if (const std::optional<AccountRefusal> refusal = checkNewPassword(password))
        return AuthApi::error(refusal->status, refusal->code, refusal->message, refusal->extra);
    return std::nullopt;
}

} // namespace

// Fields of extra survive unless one of the four keys set here overwrites them. Code and message
// each appear under two names.
HttpResponse AuthApi::error(int status, const char* code, const QString& message,
                            const QJsonObject& extra) {
    QJsonObject body = extra;
    body["code"] = QString::fromLatin1(code);
    body["error_code"] = QString::fromLatin1(code);
    body["message"] = message;
    body["msg"] = message;
    return HttpResponse::json(status, body);
}

// The method must match as well as the route. For example, a GET to "signup" gets the 404.
HttpResponse AuthApi::handle(const HttpRequest& request, const QString& route) {
    const QByteArray& m = request.method;
    if (route == QLatin1String("signup") && m == "POST")
        return signUp(request);
    if (route == QLatin1String("token") && m == "POST")
        return token(request);
    if (route == QLatin1String("recover") && m == "POST")
        return recover(request);
    if (route == QLatin1String("logout") && m == "POST")
        return logout(request);
    if (route == QLatin1String("user") && m == "GET")
        return user(request);
    return AuthApi::error(404, "not_found", QStringLiteral("Not Found"));
}

// The JSON is built by the query itself. An empty object means no such user, which user() turns
// into user_not_found.
QJsonObject AuthApi::userJson(const QString& userId) {
    const PgResult r = backend_.db().exec(
        "select json_build_object('id', u.id, 'aud', 'authenticated', 'role', 'authenticated', "
        "'email', u.email, 'email_confirmed_at', u.email_confirmed_at, "
        "'confirmed_at', u.email_confirmed_at, 'phone', '', "
        "'app_metadata', json_build_object('provider', 'email', 'providers', "
        "json_build_array('email')), 'user_metadata', u.raw_user_meta_data, "
        "'identities', '[]'::json, 'created_at', u.created_at, 'updated_at', u.updated_at, "
        "'is_anonymous', false)::text from auth.users u where u.id = $1",
        {PgParam::text(userId)});
    if (r.rows() == 0)
        return {};
    return QJsonDocument::fromJson(r.bytes(0, 0)).object();
}

// Returns the plain token to the caller but stores only its digest. The parent is null for the
// first token of a session, and otherwise holds the digest of the token this one replaces.
QByteArray AuthApi::storeRefreshToken(const QString& userId, const QString& sessionId,
                                      const QByteArray& parentHash) {
    const QByteArray token = jwt::randomToken(32);
    backend_.db().exec("insert into auth.refresh_tokens (token, user_id, session_id, parent) "
                       "values ($1, $2, $3, $4)",
                       {PgParam::utf8(tokenHash(token)), PgParam::text(userId),
                        PgParam::text(sessionId),
                        parentHash.isEmpty() ? PgParam::null() : PgParam::utf8(parentHash)});
    return token;
}

// The expiry is now plus the lifetime, both in seconds. With now 1000 and lifetime 3600, exp and
// expires_at are 4600 and expires_in is 3600. Numbers go through double because JSON numbers are
// doubles.
QJsonObject AuthApi::sessionFor(const QString& userId, const QString& sessionId,
                                const QByteArray& refreshToken) {
    const QJsonObject user = userJson(userId);
    const qint64 now = backend_.now();
    const qint64 lifetime = backend_.settings().accessTokenLifetime;
    QJsonObject claims;
    claims["aud"] = "authenticated";
    claims["exp"] = double(now + lifetime);
    claims["iat"] = double(now);
    claims["sub"] = userId;
    claims["email"] = user.value("email");
    claims["phone"] = "";
    claims["role"] = "authenticated";
    claims["aal"] = "aal1";
    claims["session_id"] = sessionId;
    claims["is_anonymous"] = false;
    claims["app_metadata"] = user.value("app_metadata");
    claims["user_metadata"] = user.value("user_metadata");

    QJsonObject session;
    session["access_token"] = QString::fromLatin1(jwt::sign(claims, backend_.jwtSecret()));
    session["token_type"] = "bearer";
    session["expires_in"] = double(lifetime);
    session["expires_at"] = double(now + lifetime);
    session["refresh_token"] = QString::fromLatin1(refreshToken);
    session["user"] = user;
    return session;
}

// The session row is inserted first because its returned id is stored with the refresh token and
// put in the claims.
QJsonObject AuthApi::newSession(const QString& userId) {
    const PgResult s = backend_.db().exec(
        "insert into auth.sessions (user_id) values ($1) returning id", {PgParam::text(userId)});
    const QString sessionId = s.text(0, 0);
    return sessionFor(userId, sessionId, storeRefreshToken(userId, sessionId, {}));
}

HttpResponse AuthApi::signUp(const HttpRequest& request) {
    QJsonObject body;
    if (!readBody(request, body))
        return badJson();
    const std::optional<QString> typedEmail = readEmail(body);
    if (!typedEmail)
        return invalidEmail();
    const QString email = *typedEmail;
    const QString password = body.value("password").toString();
    if (auto refusal = checkPassword(password))
        return *refusal;
    QJsonObject metadata = body.value("data").toObject();

    // With confirmation on, the account is created unconfirmed and the reply is the user alone,
    // with a 24-hour confirmation link mailed. With it off, the account is confirmed at once and
    // the reply is a full session.
    const bool confirm = backend_.settings().confirmEmail;
    PgConnection& db = backend_.db();
    PgTransaction tx(db);
    const std::optional<QString> created = createAccount(db, email, password, !confirm, metadata);
    // A duplicate address returns here, before any commit.
    if (!created)
        return AuthApi::error(422, "user_already_exists",
                              QStringLiteral("User already registered"));
    const QString userId = *created;

    if (confirm) {
        const QJsonObject user = userJson(userId);
        const LinkToken token =
            OneTimeTokens::issue(db, userId, OneTimeTokens::Kind::Confirmation, 24 * 3600);
        // The commit comes before the mail is written, so a link is mailed only after the account
        // and its token are stored.
        tx.commit();
        backend_.outbox().write(
            email, QStringLiteral("Confirm Your Signup"),
            QStringLiteral("Follow this link to confirm your user:\n\n%1%2?type=signup&token=%3\n")
                .arg(backend_.publicUrl(), QString::fromLatin1(ConfirmationPage::kPath),
                     token.text()));
        return HttpResponse::json(200, user);
    }
    const QJsonObject session = newSession(userId);
    tx.commit();
    return HttpResponse::json(200, session);
}

HttpResponse AuthApi::token(const HttpRequest& request) {
    QJsonObject body;
    if (!readBody(request, body))
        return badJson();
    // The grant type comes from the query string, not the body.
    const QString grant = request.queryValue("grant_type");
    if (grant == QLatin1String("password"))
        return passwordGrant(body);
    if (grant == QLatin1String("refresh_token"))
        return refreshGrant(body);
    return AuthApi::error(400, "unsupported_grant_type", QStringLiteral("unsupported_grant_type"));
}

HttpResponse AuthApi::passwordGrant(const QJsonObject& body) {
    // Unlike sign-up, the address here is only normalised, not checked with looksLikeEmail. An
    // empty address or password is reported before invisible characters are.
    const QString email = normalEmail(body.value("email").toString());
    const QString password = body.value("password").toString();
    if (email.isEmpty() || password.isEmpty())
        return AuthApi::error(400, "validation_failed", QStringLiteral("missing email or phone"));
    if (hasInvisibleCharacter(body.value("email").toString()))
        return invalidEmail();
    PgConnection& db = backend_.db();
    PgTransaction tx(db);
    const std::optional<Credentials> account = checkCredentials(db, email, password);
    if (!account)
        return AuthApi::error(400, "invalid_credentials",
                              QStringLiteral("Invalid login credentials"));
    // A correct password on an unconfirmed account gets its own error code, separate from
    // invalid_credentials.
    if (!account->confirmed)
        return AuthApi::error(400, "email_not_confirmed", QStringLiteral("Email not confirmed"));
    const QJsonObject session = newSession(account->userId);
    tx.commit();
    return HttpResponse::json(200, session);
}

HttpResponse AuthApi::refreshGrant(const QJsonObject& body) {
    const QByteArray token = body.value("refresh_token").toString().toUtf8();
    if (token.isEmpty())
        return AuthApi::error(400, "validation_failed",
                              QStringLiteral("Refresh Token is required"));
    const QByteArray hash = tokenHash(token);
    PgConnection& db = backend_.db();
    PgTransaction tx(db);
    // FOR UPDATE locks the row until commit, so two refreshes with the same token run one after
    // the other. The second then finds revoked set.
    const PgResult found =
        db.exec("select user_id, session_id, revoked from auth.refresh_tokens where token = $1 "
                "for update",
                {PgParam::utf8(hash)});
    if (found.rows() == 0)
        return AuthApi::error(400, "refresh_token_not_found",
                              QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
    const QString userId = found.text(0, 0);
    const QString sessionId = found.text(0, 1);
    if (found.boolean(0, 2)) {
        // A used token coming back means it leaked: end the whole session.
        db.exec("delete from auth.sessions where id = $1", {PgParam::text(sessionId)});
        tx.commit();
        return AuthApi::error(400, "refresh_token_already_used",
                              QStringLiteral("Invalid Refresh Token: Already Used"));
    }
    // The presented token is revoked and its child keeps the same session, so the session id in
    // the claims does not change across refreshes.
    db.exec("update auth.refresh_tokens set revoked = true where token = $1",
            {PgParam::utf8(hash)});
    const QByteArray next = storeRefreshToken(userId, sessionId, hash);
    const QJsonObject session = sessionFor(userId, sessionId, next);
    tx.commit();
    return HttpResponse::json(200, session);
}

HttpResponse AuthApi::recover(const HttpRequest& request) {
    QJsonObject body;
    if (!readBody(request, body))
        return badJson();
    const std::optional<QString> typedEmail = readEmail(body);
    if (!typedEmail)
        return invalidEmail();
    const QString email = *typedEmail;
    // The answer is the same whether or not the address has an account, or
    // was sent a mail within the minute, and so is the work behind it: a
    // token and its mail file are made either way, and when no mail is due
    // neither is kept. Otherwise the time of the answer would tell who has an
    // account. Sending at most one a minute keeps anyone from filling the
    // mailbox, or retiring the link just sent, by asking again.
    PgConnection& db = backend_.db();
    PgTransaction tx(db);
    const OneTimeTokens::Issued issued =
        OneTimeTokens::issueRecovery(db, email, kRecoveryLinkLifetime, kRecoveryResendAfter);
    tx.commit();
    const QString mail =
        QStringLiteral("Someone asked to reset the password of %1 on Ternwhistle.\n\n"
                       "Follow this link within one hour to choose a new password:\n\n"
                       "%2%3?token=%4\n\n"
                       "The link works once. If you did not ask for it, ignore this mail; "
                       "your password stays as it is.\n")
            .arg(email, backend_.publicUrl(), QString::fromLatin1(ResetPasswordPage::kPath),
                 issued.token.text());
    // The mail is always written, and the delivery mode follows issued.mail. The reply is an empty
    // object either way.
    backend_.outbox().write(email, QStringLiteral("Reset Your Password"), mail,
                            issued.mail ? Outbox::Delivery::Send : Outbox::Delivery::Rehearse);
    return HttpResponse::json(200, QJsonObject{});
}

HttpResponse AuthApi::logout(const HttpRequest& request) {
    // A missing scope means global. Any other given value, including an empty one, is refused.
    const QString scope = request.hasQuery("scope") ? request.queryValue("scope") : "global";
    if (scope != QLatin1String("global"))
        return AuthApi::error(400, "validation_failed",
                              QStringLiteral("Only the global sign-out scope is supported"));
    const Gate gate =
        admitBearer(request.header("authorization"), backend_.jwtSecret(), backend_.now());
    // A valid token that admits the caller as anonymous is refused like a missing one.
    if (gate.admission != Admission::Admitted || gate.caller.isAnonymous())
        return AuthApi::error(401, "no_authorization",
                              QStringLiteral("This endpoint requires a valid Bearer token"));
    // Otherwise a token of a session that already ended (a leaked one, after
    // the password was reset) could still end the sessions that came after.
    if (!sessionIsOpen(backend_.db(), gate.caller.userId, gate.caller.sessionId))
        return AuthApi::error(
            403, "session_not_found",
            QStringLiteral("Session from session_id claim in JWT does not exist"));
    // Sessions own their refresh tokens, so this ends every one of them.
    backend_.db().exec("delete from auth.sessions where user_id = $1",
                       {PgParam::text(gate.caller.userId)});
    // 204 with no body.
    return HttpResponse::empty(204);
}

HttpResponse AuthApi::user(const HttpRequest& request) {
    const Gate gate =
        admitBearer(request.header("authorization"), backend_.jwtSecret(), backend_.now());
    if (gate.admission != Admission::Admitted || gate.caller.isAnonymous())
        return AuthApi::error(401, "no_authorization",
                              QStringLiteral("This endpoint requires a valid Bearer token"));
    // The user is checked before the session, so a token of a deleted user gets user_not_found
    // rather than session_not_found.
    const QJsonObject user = userJson(gate.caller.userId);
    if (user.isEmpty())
        return AuthApi::error(403, "user_not_found",
                              QStringLiteral("User from sub claim in JWT does not exist"));
    if (!sessionIsOpen(backend_.db(), gate.caller.userId, gate.caller.sessionId))
        return AuthApi::error(
            403, "session_not_found",
            QStringLiteral("Session from session_id claim in JWT does not exist"));
    return HttpResponse::json(200, user);
}

} // namespace lb
