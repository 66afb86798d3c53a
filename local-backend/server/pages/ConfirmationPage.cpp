/*
 * Serves the page that a sign-up confirmation link opens. It checks the method, looks up the
 * confirmation token named in the query, and on a GET confirms the address and deletes the token
 * inside one transaction.
 */
#include "pages/ConfirmationPage.h"

#include "Backend.h"
#include "accounts/Accounts.h"
#include "links/OneTimeTokens.h"
#include "pages/Html.h"

namespace lb {

std::optional<HttpResponse> ConfirmationPage::refuseHead(const HttpRequest& head) {
    if (head.method != "GET" && head.method != "HEAD")
        return html::notAllowed();
    return std::nullopt;
}

HttpResponse ConfirmationPage::handle(const HttpRequest& request) {
    if (const std::optional<HttpResponse> refused = refuseHead(request))
        return *refused;
    // A malformed token makes find return Invalid.
    const QString token = request.queryValue("token");
    // A HEAD answers as the GET would but spends nothing: link checkers and
    // previews send one before anybody has opened the link.
    const bool spend = request.method == "GET";
    PgConnection& db = backend_.db();
    PgTransaction tx(db);
    // Any type but "signup" counts as an unknown token. A GET locks the token row, so two opens of
    // the same link cannot both confirm.
    const OneTimeTokens::Found found =
        request.queryValue("type") == QLatin1String("signup")
            ? OneTimeTokens::find(db, token, OneTimeTokens::Kind::Confirmation, spend)
            : OneTimeTokens::Found{};
    // Invalid, expired, used and wrong-type links all get the same 403 page, which tells them
    // apart for nobody.
    if (found.state != OneTimeTokens::State::Valid)
        return html::message(403, QStringLiteral("This link cannot be used"),
                             QStringLiteral("The confirmation link is invalid, has expired or "
                                            "has already been used. Sign up again in Ternwhistle "
                                            "to get a new one."));
    // A HEAD never commits and reads without a lock.
    if (spend) {
        confirmAddress(db, found.userId);
        OneTimeTokens::spend(db, token);
        tx.commit();
    }
    // html::message escapes the address, so any markup in it shows as text.
    return html::message(
        200, QStringLiteral("Address confirmed"),
        QStringLiteral("%1 is confirmed. Sign in to Ternwhistle with it.").arg(found.email));
}

} // namespace lb
