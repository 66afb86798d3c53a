/*
 * Request lookups scan their lists and return the first match. Response helpers set the status
 * and, for JSON, the content type. withHeader appends, so a repeated header name is kept twice.
 */
#include "Http.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace lb {

// Case-insensitive and first match wins. An absent header returns empty, just like an empty one.
QByteArray HttpRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool HttpRequest::hasQuery(const QString& name) const {
    for (const auto& item : query) {
        if (item.first == name)
            return true;
    }
    return false;
}

QString HttpRequest::queryValue(const QString& name) const {
    for (const auto& item : query) {
        if (item.first == name)
            return item.second;
    }
    return {};
}

// For example, "a=1+2&b&=x&&c=%2B" yields (a, "1 2"), (b, ""), ("", "x") and (c, "+"). Empty
// pieces are skipped. Plus signs are replaced before percent-decoding, so "%2B" stays a plus.
QList<std::pair<QString, QString>> HttpRequest::parseQuery(const QByteArray& encoded) {
    QList<std::pair<QString, QString>> items;
    for (const QByteArray& piece : encoded.split('&')) {
        if (piece.isEmpty())
            continue;
        const qsizetype eq = piece.indexOf('=');
        QByteArray name = eq < 0 ? piece : piece.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : piece.mid(eq + 1);
        // Form encoding: "+" is a space; a literal plus arrives as "%2B".
        name.replace('+', ' ');
        value.replace('+', ' ');
        items.append({QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return items;
}

HttpResponse HttpResponse::json(int status, const QJsonObject& object) {
    return rawJson(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

HttpResponse HttpResponse::rawJson(int status, QByteArray body) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    r.headers.append(
        std::make_pair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
    return r;
}

// No body and no headers, not even a content type.
HttpResponse HttpResponse::empty(int status) {
    HttpResponse r;
    r.status = status;
    return r;
}

HttpResponse& HttpResponse::withHeader(QByteArray name, QByteArray value) {
    headers.append(std::make_pair(std::move(name), std::move(value)));
    return *this;
}

} // namespace lb
