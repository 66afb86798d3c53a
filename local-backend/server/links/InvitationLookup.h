#pragma once

#include <QString>

namespace lb {

class PgConnection;

// An invitation as its mailed link finds it.
struct InvitationLookup {
    enum class State { Pending, Expired, Revoked, Accepted, Invalid };

    State state = State::Invalid;
    QString id;
    QString organizationId;
    QString organizationName;
    QString email;
    QString role;        // raw value, e.g. "site_lead"
    QString roleDisplay; // e.g. "Site Lead"

    // With lock, the invitation stays locked until the caller's transaction
    // ends, so two acceptances cannot both pass.
    static InvitationLookup find(PgConnection& db, const QString& tokenText, bool lock);
    // Joins the user in the invited role and spends the invitation.
    void accept(PgConnection& db, const QString& userId) const;
};

} // namespace lb
