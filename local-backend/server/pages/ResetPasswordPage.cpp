/*
 * Serves the password reset page that a recovery link opens. `show` looks up the recovery token
 * and renders the form. `submit` looks it up again inside a transaction, checks the two entries,
 * then changes the password, confirms the address and spends the token before committing. A token
 * that is not valid gets `unusable`'s message page, and a refused password re-renders the form
 * with an error.
 */
#include "pages/ResetPasswordPage.h"

#include "Backend.h"
#include "accounts/Accounts.h"
#include "links/OneTimeTokens.h"
#include "pages/Html.h"

namespace lb {

namespace {

const QString kTitle = QStringLiteral("Choose a new password");

// An expired token answers 410. Every other state that is not valid answers 404, with one message
// that covers both invalid and already-used links.
HttpResponse unusable(OneTimeTokens::State state) {
    if (state == OneTimeTokens::State::Expired)
        return html::message(410, QStringLiteral("This link has expired"),
                             QStringLiteral("Password reset links work for one hour. Ask for a "
                                            "new one with \"Forgot password?\" in Ternwhistle."));
    return html::message(404, QStringLiteral("This link cannot be used"),
                         QStringLiteral("The password reset link is not valid or has already "
                                        "been used. Ask for a new one with \"Forgot password?\" "
                                        "in Ternwhistle."));
}

} // namespace

HttpResponse ResetPasswordPage::show(const HttpRequest& request) {
    const QString token = request.queryValue("token");
    const OneTimeTokens::Found found =
        OneTimeTokens::find(backend_.db(), token, OneTimeTokens::Kind::Recovery, false);
    if (found.state != OneTimeTokens::State::Valid)
        return unusable(found.state);
    return form(token, found.email, {});
}

// An empty error gives status 200 and no error paragraph; any other error gives 400. The
// `minlength` of 6 only guides the browser, and `submit` still runs `checkNewPassword`.
HttpResponse ResetPasswordPage::form(const QString& token, const QString& email,
                                     const QString& error) {
    QString body;
    if (!error.isEmpty())
        body += QStringLiteral("<p class=\"error\">") + html::escape(error) + "</p>";
    body +=
        QStringLiteral("<p>For the account <strong>%1</strong>.</p>%2"
                       "<label for=\"password\">New password</label>"
                       "<input id=\"password\" name=\"password\" type=\"password\" "
                       "autocomplete=\"new-password\" required minlength=\"6\">"
                       "<label for=\"repeat\">New password again</label>"
                       "<input id=\"repeat\" name=\"repeat\" type=\"password\" "
                       "autocomplete=\"new-password\" required minlength=\"6\">"
                       "<button type=\"submit\" id=\"save\">Set new password</button></form>"
                       "<p class=\"note\">Other devices signed in to this account will be signed "
                       "out.</p>")
            .arg(html::escape(email), formStart(token));
    return html::page(error.isEmpty() ? 200 : 400, kTitle, body);
}

HttpResponse ResetPasswordPage::submit(const QString& token, const QMap<QString, QString>& fields) {
    PgConnection& db = backend_.db();
    PgTransaction tx(db);
    const OneTimeTokens::Found found =
        OneTimeTokens::find(db, token, OneTimeTokens::Kind::Recovery, true);
    if (found.state != OneTimeTokens::State::Valid)
        return unusable(found.state);
    const QString password = fields.value("password");
    // A refused password keeps the link usable, so the user can try again.
    if (password != fields.value("repeat"))
        return form(token, found.email, QStringLiteral("The two passwords are not the same."));
    if (const std::optional<AccountRefusal> refusal = checkNewPassword(password))
        return form(token, found.email, refusal->message);
    changePassword(db, found.userId, password);
    // The mailed link proves the address, as opening a confirmation link would.
    confirmAddress(db, found.userId);
    // The token is spent only after the change and the confirmation, inside the same transaction,
    // so a link is used up only once the password has been set.
    OneTimeTokens::spend(db, token);
    tx.commit();
    return html::message(200, QStringLiteral("Password changed"),
                         QStringLiteral("The password of %1 has been changed and its other "
                                        "sessions have ended. Sign in to Ternwhistle with the "
                                        "new password.")
                             .arg(found.email));
}

} // namespace lb
