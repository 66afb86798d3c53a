#pragma once

#include "Http.h"
#include "Pg.h"

#include <QByteArray>
#include <QString>

namespace lb {

// Who sent a request, as its verified token says. Only two database roles are
// ever used, whatever role a token names.
struct Caller {
    QByteArray role;       // "anon" or "authenticated"
    QByteArray claimsJson; // as signed, handed to the database unchanged
    QString userId;        // empty for anonymous callers
    QString sessionId;     // empty for anonymous callers

    bool isAnonymous() const { return role != "authenticated"; }
};

enum class Admission {
    Admitted,
    MissingApiKey,
    InvalidApiKey,
    InvalidToken,
    ExpiredToken,
    EndedSession, // signed and unexpired, but its session was ended
};

struct Gate {
    Admission admission = Admission::InvalidToken;
    Caller caller;
};

// Checks only the public key: Admitted, MissingApiKey or InvalidApiKey.
Admission checkApiKey(const HttpRequest& request, const QByteArray& anonKey);

// Checks the public key and the bearer. Without an Authorization header the
// public key itself is the bearer, as the hosted gateway does.
Gate admit(const HttpRequest& request, const QByteArray& anonKey, const QByteArray& secret,
           qint64 nowSeconds);

// The token of a "Bearer" authorization; empty for any other.
QByteArray bearerToken(const QByteArray& authorization);

// Reads the bearer of a request as a user's token, ignoring the public key.
Gate admitBearer(const QByteArray& authorization, const QByteArray& secret, qint64 nowSeconds);

// Runs one statement as the caller in its own transaction, in a single round
// trip to the database.
QVector<PgResult> runAsCaller(PgConnection& db, const Caller& caller, const QByteArray& sql,
                              const QVector<PgParam>& params);

// As runAsCaller, handing the statement's rows to the sink as they arrive.
void runAsCallerStreaming(PgConnection& db, const Caller& caller, const QByteArray& sql,
                          const QVector<PgParam>& params, const PgConnection::RowSink& sink);

} // namespace lb
