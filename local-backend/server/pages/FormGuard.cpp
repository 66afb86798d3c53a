#include "pages/FormGuard.h"

#include "Jwt.h"

namespace lb {

namespace {

bool fromThisServer(const HttpRequest& request) {
    const QByteArray site = request.header("sec-fetch-site");
    if (!site.isEmpty() && site != "same-origin" && site != "none")
        return false;
    const QByteArray origin = request.header("origin");
    // Browsers send Origin with every form post; a client without one (curl,
    // a test) has no other site's page behind it.
    if (origin.isEmpty())
        return true;
    return origin == "http://" + request.header("host");
}

bool isForm(const HttpRequest& request) {
    return request.header("content-type")
        .toLower()
        .startsWith("application/x-www-form-urlencoded");
}

} // namespace

QString FormGuard::key(const QString& page, const QString& linkToken) const {
    return QString::fromLatin1(
        jwt::base64Url(jwt::hmac("form|" + page.toUtf8() + '|' + linkToken.toUtf8(), secret_)));
}

bool FormGuard::admits(const HttpRequest& request, const QString& page, const QString& linkToken,
                       const QString& postedKey) const {
    return admitsHead(request) &&
           jwt::constantTimeEquals(key(page, linkToken).toLatin1(), postedKey.toLatin1());
}

bool FormGuard::admitsHead(const HttpRequest& head) {
    return fromThisServer(head) && isForm(head);
}

QMap<QString, QString> FormGuard::fields(const HttpRequest& request) {
    QMap<QString, QString> out;
    if (!isForm(request))
        return out;
    // The first value of a repeated field wins, as in the query.
    for (const auto& [name, value] : HttpRequest::parseQuery(request.body)) {
        if (!out.contains(name))
            out.insert(name, value);
    }
    return out;
}

} // namespace lb
