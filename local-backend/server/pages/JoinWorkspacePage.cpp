/*
 * Serves the join page that an invitation link opens. `show` checks that the invitation is still
 * pending and renders a form. `submit` looks the invitation up again inside a transaction, matches
 * the typed address against the invited one, and then signs the person in or creates their account
 * before accepting the invitation and committing. Every refusal after the pending check re-renders
 * the same form through `form`, with an error and status 400. An invitation in any other state
 * gets `unusable`'s message page instead.
 */
#include "pages/JoinWorkspacePage.h"

#include "Backend.h"
#include "accounts/Accounts.h"
#include "links/InvitationLookup.h"
#include "pages/Html.h"

namespace lb {

namespace {

// Maps a state that is not pending to its message page. Expired, Revoked and Accepted answer 410.
// Every other state falls through to the 404 message saying the link cannot be used.
HttpResponse unusable(InvitationLookup::State state) {
    using State = InvitationLookup::State;
    switch (state) {
    case State::Expired:
        return html::message(410, QStringLiteral("This invitation has expired"),
                             QStringLiteral("Ask the workspace's owner or admin to invite you "
                                            "again."));
    case State::Revoked:
        return html::message(410, QStringLiteral("This invitation was withdrawn"),
                             QStringLiteral("The workspace no longer offers it. Ask its owner or "
                                            "admin if you should still join."));
    case State::Accepted:
        return html::message(410, QStringLiteral("This invitation has already been used"),
                             QStringLiteral("Sign in to Ternwhistle with the invited address to "
                                            "open the workspace."));
    default:
        return html::message(404, QStringLiteral("This link cannot be used"),
                             QStringLiteral("The invitation link is not valid. Open it again "
                                            "from the mail, whole."));
    }
}

} // namespace

HttpResponse JoinWorkspacePage::show(const HttpRequest& request) {
    const QString token = request.queryValue("token");
    // The invitation can change between showing the form and submitting it, which is why `submit`
    // looks it up again rather than trusting this result.
    const InvitationLookup invitation = InvitationLookup::find(backend_.db(), token, false);
    if (invitation.state != InvitationLookup::State::Pending)
        return unusable(invitation.state);
    // Prefills the address field with the invited address, and passes no error, so the page
    // answers 200.
    return form(token, invitation, invitation.email, {});
}

// The field shows `typedEmail`, so a refusal keeps what was typed, while the sentence always names
// the invited address. An empty error gives status 200; any other error gives 400.
HttpResponse JoinWorkspacePage::form(const QString& token, const InvitationLookup& invitation,
                                     const QString& typedEmail, const QString& error) {
    QString body;
    if (!error.isEmpty())
        body += QStringLiteral("<p class=\"error\" id=\"error\">") + html::escape(error) + "</p>";
    // `%4` is `formStart(token)` and comes before the fields; the literal closes the form after
    // the two buttons. Each button's `action` value tells `submit` which path to take.
    body +=
        QStringLiteral(
            "<p>You are invited to the workspace <strong>%1</strong> as <strong>%2</strong>, "
            "with the address <strong>%3</strong>.</p>%4"
            "<label for=\"email\">E-mail address</label>"
            "<input id=\"email\" name=\"email\" type=\"email\" autocomplete=\"email\" "
            "required value=\"%5\">"
            "<label for=\"password\">Password</label>"
            "<input id=\"password\" name=\"password\" type=\"password\" "
            "autocomplete=\"current-password\" required>"
            "<button type=\"submit\" name=\"action\" value=\"sign-in\" id=\"sign-in\">"
            "Sign in and join</button>"
            "<button type=\"submit\" name=\"action\" value=\"sign-up\" id=\"sign-up\" "
            "class=\"secondary\">Create account and join</button></form>"
            "<p class=\"note\">New to Ternwhistle? Choose a password of at least 6 "
            "characters and create your account.</p>")
            .arg(html::escape(invitation.organizationName), html::escape(invitation.roleDisplay),
                 html::escape(invitation.email), formStart(token), html::escape(typedEmail));
    return html::page(error.isEmpty() ? 200 : 400,
                      QStringLiteral("Join %1").arg(invitation.organizationName), body);
}

HttpResponse JoinWorkspacePage::submit(const QString& token, const QMap<QString, QString>& fields) {
    PgConnection& db = backend_.db();
    // The lookup, the account change and the acceptance all run on `tx`; every early return below
    // leaves before `tx.commit()` is reached.
    PgTransaction tx(db);
    const InvitationLookup invitation = InvitationLookup::find(db, token, true);
    if (invitation.state != InvitationLookup::State::Pending)
        return unusable(invitation.state);

    // Every refusal below keeps the invitation open and the address typed.
    const QString typed = fields.value("email");
    const QString email = normalEmail(typed);
    const QString password = fields.value("password");
    // Both sides pass through `normalEmail`, so addresses that differ only in what it normalises
    // still match. A mismatch names the invited address in the error.
    if (email != normalEmail(invitation.email))
        return form(token, invitation, typed,
                    QStringLiteral("This invitation is for %1. Sign in or create the account "
                                   "with that address.")
                        .arg(invitation.email));

    QString userId;
    // Only the exact value "sign-up" creates an account; any other or missing action takes the
    // sign-in path.
    if (fields.value("action") == QLatin1String("sign-up")) {
        if (const std::optional<AccountRefusal> refusal = checkNewPassword(password))
            return form(token, invitation, typed, refusal->message);
        // The mailed link proves the address, so it needs no confirmation mail.
        const std::optional<QString> created = createAccount(db, email, password, true);
        // An empty result means the address already has an account, so the person is sent to sign
        // in instead.
        if (!created)
            return form(token, invitation, typed,
                        QStringLiteral("An account with this address already exists. Sign in "
                                       "with its password instead."));
        userId = *created;
    } else {
        const std::optional<Credentials> account = checkCredentials(db, email, password);
        if (!account)
            return form(token, invitation, typed,
                        QStringLiteral("Wrong e-mail address or password. New to Ternwhistle? "
                                       "Create an account instead."));
        userId = account->userId;
        // An unconfirmed account is confirmed here, because getting this far shows that the
        // invitation mail reached that address.
        if (!account->confirmed)
            confirmAddress(db, userId);
    }
    // Runs only once a user id is settled on either path and before the commit, so the join and
    // the account change land together.
    invitation.accept(db, userId);
    tx.commit();
    // The welcome names the normalised address rather than the one typed.
    return html::page(
        200, QStringLiteral("Welcome to %1").arg(invitation.organizationName),
        QStringLiteral("<p id=\"joined\">You joined <strong>%1</strong> as <strong>%2</strong>."
                       "</p><p>Open Ternwhistle and sign in with <strong>%3</strong>.</p>")
            .arg(html::escape(invitation.organizationName), html::escape(invitation.roleDisplay),
                 html::escape(email)));
}

} // namespace lb
