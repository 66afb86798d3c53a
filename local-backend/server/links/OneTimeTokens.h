#pragma once

#include "links/LinkToken.h"

#include <QString>

namespace lb {

class PgConnection;

// Single-use tokens of the auth server's mailed links (address confirmation,
// password recovery), kept as digests in auth.one_time_tokens.
class OneTimeTokens {
public:
    enum class Kind { Confirmation, Recovery };
    enum class State { Valid, Expired, Invalid };

    struct Found {
        State state = State::Invalid;
        QString userId;
        QString email;
    };

    // A new token for the account; earlier unused ones of the same kind stop
    // working, so only the latest mail's link does.
    static LinkToken issue(PgConnection& db, const QString& userId, Kind kind,
                           qint64 lifetimeSeconds);
    struct Issued {
        LinkToken token;
        bool mail = false; // false: no account has the address, or it was sent one lately
    };
    // A recovery token for whichever account has the address, unless that
    // account was sent one within resendAfterSeconds: then the earlier link
    // stays the one that works and nothing new is stored. Takes the same
    // steps, and as long, either way and when no account has the address: the
    // token is still made and the commit still waits for the log.
    static Issued issueRecovery(PgConnection& db, const QString& email, qint64 lifetimeSeconds,
                                qint64 resendAfterSeconds);
    // Looks the token up; with lock, the row stays locked until the caller's
    // transaction ends, so two uses cannot both pass.
    static Found find(PgConnection& db, const QString& tokenText, Kind kind, bool lock);
    static void spend(PgConnection& db, const QString& tokenText);
};

} // namespace lb
