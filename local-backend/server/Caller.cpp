/*
 * Turns a request's key and bearer into a Gate. The public key must match exactly; then a signed
 * token is verified and mapped onto one of two database roles. Its statement sets that role and
 * the token's claims for one transaction, and the caller's own SQL is pipelined right after it.
 */
#include "Caller.h"

#include "Jwt.h"
#include "Pg.h"

#include <QUuid>

namespace lb {

namespace {

// Only expiry gets its own admission. Every other verification failure returns the default
// InvalidToken.
Gate fromToken(const QByteArray& token, const QByteArray& secret, qint64 now) {
    Gate gate;
    const jwt::Verified v = jwt::verify(token, secret, now);
    if (v.check == jwt::Check::Expired) {
        gate.admission = Admission::ExpiredToken;
        return gate;
    }
    if (v.check != jwt::Check::Valid)
        return gate;
    const QString role = v.claims.value("role").toString();
    if (role == QLatin1String("authenticated")) {
        const QString sub = v.claims.value("sub").toString();
        // An authenticated token needs a sub that parses as a UUID; anything else is refused as an
        // invalid token.
        if (QUuid::fromString(sub).isNull())
            return gate;
        gate.caller.role = "authenticated";
        gate.caller.userId = sub;
        gate.caller.sessionId = v.claims.value("session_id").toString();
    } else if (role == QLatin1String("anon")) {
        gate.caller.role = "anon";
    } else {
        return gate;
    }
    gate.caller.claimsJson = v.payload;
    gate.admission = Admission::Admitted;
    return gate;
}

} // namespace

// For example, "  Bearer abc " trims to "Bearer abc", matches the prefix case-insensitively and
// yields "abc". "Basic x", or a bare "Bearer", yields empty.
QByteArray bearerToken(const QByteArray& authorization) {
    const QByteArray value = authorization.trimmed();
    if (value.size() < 7 || value.left(7).toLower() != "bearer ")
        return {};
    return value.mid(7).trimmed();
}

Gate admitBearer(const QByteArray& authorization, const QByteArray& secret, qint64 now) {
    const QByteArray token = bearerToken(authorization);
    // A missing or non-bearer header gives the default Gate, which reads InvalidToken.
    if (token.isEmpty())
        return {};
    return fromToken(token, secret, now);
}

Admission checkApiKey(const HttpRequest& request, const QByteArray& anonKey) {
    const QByteArray apiKey = request.header("apikey").trimmed();
    if (apiKey.isEmpty())
        return Admission::MissingApiKey;
    if (apiKey != anonKey)
        return Admission::InvalidApiKey;
    return Admission::Admitted;
}

Gate admit(const HttpRequest& request, const QByteArray& anonKey, const QByteArray& secret,
           qint64 now) {
    const Admission key = checkApiKey(request, anonKey);
    if (key != Admission::Admitted)
        return {key, {}};
    const QByteArray authorization = request.header("authorization");
    // Without an Authorization header the anon key itself is verified as a token, so it must be
    // signed with the secret and name an accepted role.
    if (authorization.isEmpty())
        return fromToken(anonKey, secret, now);
    return admitBearer(authorization, secret, now);
}

PgConnection::Statement callerStatement(const Caller& caller) {
    // A third argument of true makes each setting local to the transaction, so the role and claims
    // end with it. $1 supplies both the role and its claim.
    return {"select set_config('role', $1, true), set_config('request.jwt.claims', $2, true), "
            "set_config('request.jwt.claim.sub', $3, true), "
            "set_config('request.jwt.claim.role', $1, true)",
            {PgParam::utf8(caller.role), PgParam::utf8(caller.claimsJson),
             PgParam::text(caller.userId)}};
}

QVector<PgResult> runAsCaller(PgConnection& db, const Caller& caller, const QByteArray& sql,
                              const QVector<PgParam>& params) {
    return db.pipeline({callerStatement(caller), {sql, params}});
}

void runAsCallerStreaming(PgConnection& db, const Caller& caller, const QByteArray& sql,
                          const QVector<PgParam>& params, const PgConnection::RowSink& sink) {
    db.pipelineStreaming({callerStatement(caller), {sql, params}}, 1, sink);
}

} // namespace lb
