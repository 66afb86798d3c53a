/*
 * Carries the request flow shared by the mailed-link form pages. refuseHead sorts requests by
 * method and head. handle passes GET and HEAD to the subclass's show, and passes a POST to submit
 * only when its fields carry this page's key for the posted token. formStart writes the hidden
 * fields that let such a post pass.
 */
#include "pages/FormPage.h"

#include "pages/FormGuard.h"
#include "pages/Html.h"

namespace lb {

namespace {

HttpResponse formRefused() {
    return html::message(403, QStringLiteral("Form refused"),
                         QStringLiteral("This form was not sent from its own page. Open the "
                                        "link from the mail again."));
}

} // namespace

std::optional<HttpResponse> FormPage::refuseHead(const HttpRequest& head) {
    if (head.method == "GET" || head.method == "HEAD")
        return std::nullopt;
    if (head.method != "POST")
        return html::notAllowed();
    if (!FormGuard::admitsHead(head))
        return formRefused();
    return std::nullopt;
}

HttpResponse FormPage::handle(const HttpRequest& request) {
    if (const std::optional<HttpResponse> refused = refuseHead(request))
        return *refused;
    if (request.method != "POST")
        return show(request);
    const QMap<QString, QString> fields = FormGuard::fields(request);
    const QString token = fields.value("token");
    // The key is bound to both the page path and the token, so a key taken from another page or
    // made for another token is refused.
    if (!guard_.admits(request, path_, token, fields.value("form_key")))
        return formRefused();
    return submit(token, fields);
}

QString FormPage::formStart(const QString& token) const {
    return QStringLiteral("<form method=\"post\" action=\"%1\">"
                          "<input type=\"hidden\" name=\"token\" value=\"%2\">"
                          "<input type=\"hidden\" name=\"form_key\" value=\"%3\">")
        .arg(html::escape(path_), html::escape(token), html::escape(guard_.key(path_, token)));
}

} // namespace lb
