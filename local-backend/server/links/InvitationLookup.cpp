/*
 * Reads an invitation through the token of its mailed link and, once a caller has decided to
 * honour it, turns it into a membership. find parses the token, fetches the invitation, its
 * organization and its stored token digest in one query, and fills the result only when the state
 * is settled. accept adds or updates the membership, marks the invitation accepted and deletes its
 * digest. Both run on the caller's connection, so a locking find and the following accept share
 * the caller's transaction.
 */
#include "links/InvitationLookup.h"

#include "Pg.h"
#include "links/LinkToken.h"

namespace lb {

InvitationLookup InvitationLookup::find(PgConnection& db, const QString& tokenText, bool lock) {
    InvitationLookup found;
    // A token that does not parse returns Invalid with every field empty, without asking the
    // database.
    const std::optional<LinkToken> token = LinkToken::parse(tokenText);
    if (!token)
        return found;
    // The left join keeps an invitation whose token row is gone; its digest column is then null.
    // The last column turns the raw role into its display form, so "site_lead" becomes "Site
    // Lead".
    QByteArray sql =
        "select encode(t.token_sha256, 'hex'), v.status, i.id, o.id, o.name, i.email, i.role, "
        "initcap(replace(i.role, '_', ' ')) "
        "from app_private.invitations i "
        "join public.organization_invites v on v.id = i.id "
        "join public.organizations o on o.id = i.organization_id "
        "left join app_private.invite_tokens t on t.invite_id = i.id "
        "where i.id = $1";
    // Only the invitation row is locked, not the organization or the joined rows.
    if (lock)
        sql += " for update of i";
    const PgResult r = db.exec(sql, {PgParam::text(token->id)});
    if (r.rows() == 0)
        return found;
    const QString status = r.text(0, 1);
    // With no digest the secret cannot be checked, yet an accepted or revoked invitation still
    // reports that state; any other status stays Invalid.
    if (r.isNull(0, 0)) {
        // A spent or withdrawn invitation forgets its secret; it can then only
        // say what became of it.
        if (status == QLatin1String("accepted"))
            found.state = State::Accepted;
        else if (status == QLatin1String("revoked"))
            found.state = State::Revoked;
        else
            return found;
    } else if (!token->matches(r.bytes(0, 0))) {
        // A wrong secret leaves the result Invalid, so it reveals nothing about the invitation.
        return found;
    } else if (status == QLatin1String("pending")) {
        found.state = State::Pending;
    } else if (status == QLatin1String("expired")) {
        found.state = State::Expired;
    } else if (status == QLatin1String("accepted")) {
        found.state = State::Accepted;
    } else if (status == QLatin1String("revoked")) {
        found.state = State::Revoked;
    } else {
        // Any status not named above also stays Invalid.
        return found;
    }
    // The fields are filled only for a recognised state; an Invalid result keeps them all empty.
    found.id = r.text(0, 2);
    found.organizationId = r.text(0, 3);
    found.organizationName = r.text(0, 4);
    found.email = r.text(0, 5);
    found.role = r.text(0, 6);
    found.roleDisplay = r.text(0, 7);
    return found;
}

// For a user who is already a member, the case expression decides the role. Existing "owner" with
// invited "site_lead" stays "owner". Existing "site_lead" with invited "owner" becomes "owner".
void InvitationLookup::accept(PgConnection& db, const QString& userId) const {
    // Someone who already belongs takes the invited role, which is how a
    // workspace gains another owner; an owner is never demoted this way.
    db.exec("insert into public.organization_members (organization_id, user_id, role) "
            "values ($1, $2, $3) on conflict (organization_id, user_id) do update "
            "set role = case when organization_members.role = 'owner' then 'owner' "
            "else excluded.role end",
            {PgParam::text(organizationId), PgParam::text(userId), PgParam::text(role)});
    db.exec("update app_private.invitations set status = 'accepted' where id = $1",
            {PgParam::text(id)});
    // Once the digest is deleted, a later find of this token takes the null-digest branch and
    // reports Accepted.
    db.exec("delete from app_private.invite_tokens where invite_id = $1", {PgParam::text(id)});
}

} // namespace lb
