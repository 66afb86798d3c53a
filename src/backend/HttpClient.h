#pragma once

#include "backend/Clock.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

class QJsonObject;
class QNetworkAccessManager;

using HttpHeader = std::pair<QByteArray, QByteArray>;

// One query item; both parts are encoded when the address is built.
struct QueryItem {
    QString name;
    QString value;
};

struct HttpRequest {
    QByteArray method;
    QUrl url;
    QList<HttpHeader> headers;
    std::optional<QByteArray> body;

    // Replaces any header of the same name (names compare case-insensitively).
    void setHeader(const QByteArray& name, const QByteArray& value);
    bool hasHeader(const QByteArray& name) const;
    QByteArray header(const QByteArray& name) const;
};

struct HttpResponse {
    int status = 0;
    QByteArray body;
    QList<HttpHeader> headers;

    bool isSuccess() const { return status >= 200 && status <= 299; }
    QByteArray header(const QByteArray& name) const;
};

namespace http {

// The value of the first header of that name (names compare
// case-insensitively); none when there is no such header.
std::optional<QByteArray> findHeader(const QList<HttpHeader>& headers, const QByteArray& name);

// Percent-encodes the UTF-8 bytes of text, keeping only A-Z a-z 0-9 and the
// characters of `keep` as they are; escapes use upper-case hex digits.
QByteArray percentEncode(const QString& text, QByteArrayView keep);
// A query name or value: keeps "-._~/?" besides letters and digits.
QByteArray encodeQueryComponent(const QString& text);
// An object path: every segment encoded on its own, so "#", "?", "%" and
// spaces in a stored name stay part of that name.
QByteArray encodePath(const QString& path);
// The compact JSON text of an object, as request bodies carry it.
QByteArray jsonBody(const QJsonObject& object);
// base + path (already encoded) + "?" + items in order; the base keeps any
// query items it has.
QUrl buildUrl(const QUrl& base, const QByteArray& encodedPath, const QList<QueryItem>& query = {});

} // namespace http

// The one HTTP layer of the backend client: sends a request once and hands
// back whatever reply came, whatever its status. Failures without a reply
// throw TransportError. Holds no cookies and logs nothing.
class HttpClient {
public:
    HttpClient(QString anonKey, Clock& clock);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Headers every request of the three interfaces starts with: "Apikey",
    // "Authorization" with the public key, "X-Client-Info" and the platform pair.
    const QList<HttpHeader>& commonHeaders() const { return m_commonHeaders; }
    QByteArray publicBearer() const;

    QCoro::Task<HttpResponse> send(HttpRequest request);

    Clock& clock() const { return m_clock; }

    static constexpr int kTimeoutMs = 60'000;
    static QByteArray clientInfo();
    static QByteArray platformName();
    static QByteArray platformVersion();

private:
    QString m_anonKey;
    Clock& m_clock;
    // Fixed for the run: the platform pair reads the kernel version, which
    // is not worth asking for on every request.
    QList<HttpHeader> m_commonHeaders;
    QNetworkAccessManager* m_manager;
};
