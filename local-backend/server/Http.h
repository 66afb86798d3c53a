#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <utility>

namespace lb {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method; // upper case
    QByteArray path;   // still percent-encoded, so "%2F" inside a segment stays distinct
    QList<std::pair<QString, QString>> query; // decoded, in order
    HeaderList headers;
    QByteArray body;

    // Header names compare case-insensitively, as HTTP says.
    QByteArray header(const QByteArray& name) const;
    bool hasQuery(const QString& name) const;
    QString queryValue(const QString& name) const;

    static QList<std::pair<QString, QString>> parseQuery(const QByteArray& encoded);
};

struct HttpResponse {
    int status = 200;
    HeaderList headers;
    QByteArray body;

    static HttpResponse json(int status, const QJsonObject& object);
    static HttpResponse rawJson(int status, QByteArray body);
    static HttpResponse empty(int status);
    HttpResponse& withHeader(QByteArray name, QByteArray value);
};

} // namespace lb
