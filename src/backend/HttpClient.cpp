#include "backend/HttpClient.h"

#include "backend/BackendErrors.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSysInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace {

bool sameName(const QByteArray& a, const QByteArray& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

void HttpRequest::setHeader(const QByteArray& name, const QByteArray& value) {
    for (auto& header : headers) {
        if (sameName(header.first, name)) {
            header.second = value;
            return;
        }
    }
    headers.append({name, value});
}

bool HttpRequest::hasHeader(const QByteArray& name) const {
    return http::findHeader(headers, name).has_value();
}

QByteArray HttpRequest::header(const QByteArray& name) const {
    return http::findHeader(headers, name).value_or(QByteArray());
}

QByteArray HttpResponse::header(const QByteArray& name) const {
    return http::findHeader(headers, name).value_or(QByteArray());
}

namespace http {

std::optional<QByteArray> findHeader(const QList<HttpHeader>& headers, const QByteArray& name) {
    for (const auto& [key, value] : headers)
        if (sameName(key, name))
            return value;
    return std::nullopt;
}

QByteArray percentEncode(const QString& text, QByteArrayView keep) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        if (isUnreserved(c) || keep.contains(c)) {
            out.append(c);
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out.append('%');
            out.append(hex[byte >> 4]);
            out.append(hex[byte & 0x0F]);
        }
    }
    return out;
}

QByteArray encodeQueryComponent(const QString& text) {
    return percentEncode(text, "-._~/?");
}

QByteArray encodePath(const QString& path) {
    QByteArrayList segments;
    for (const QString& segment : path.split(u'/'))
        segments.append(percentEncode(segment, "-._~"));
    return segments.join('/');
}

QByteArray jsonBody(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QUrl buildUrl(const QUrl& base, const QByteArray& encodedPath, const QList<QueryItem>& query) {
    QUrl withoutQuery = base;
    withoutQuery.setQuery(QString());
    withoutQuery.setFragment(QString());
    QByteArray text = withoutQuery.toEncoded();
    while (text.endsWith('/'))
        text.chop(1);
    if (!encodedPath.isEmpty() && !encodedPath.startsWith('/'))
        text.append('/');
    text.append(encodedPath);

    QByteArray queryText = base.query(QUrl::FullyEncoded).toUtf8();
    for (const QueryItem& item : query) {
        if (!queryText.isEmpty())
            queryText.append('&');
        queryText.append(encodeQueryComponent(item.name));
        queryText.append('=');
        queryText.append(encodeQueryComponent(item.value));
    }
    if (!queryText.isEmpty()) {
        text.append('?');
        text.append(queryText);
    }
    return QUrl::fromEncoded(text);
}

} // namespace http

HttpClient::HttpClient(QString anonKey, Clock& clock)
    : m_anonKey(std::move(anonKey)), m_clock(clock),
      m_commonHeaders{
          {"Apikey", m_anonKey.toUtf8()},
          {"Authorization", publicBearer()},
          {"X-Client-Info", clientInfo()},
          {"X-Supabase-Client-Platform", platformName()},
          {"X-Supabase-Client-Platform-Version", platformVersion()},
      },
      m_manager(new QNetworkAccessManager) {}

HttpClient::~HttpClient() {
    delete m_manager;
}

QByteArray HttpClient::clientInfo() {
    return QByteArrayLiteral("ternwhistle-cpp/") + QByteArray(TW_VERSION);
}

QByteArray HttpClient::platformName() {
    const QString kernel = QSysInfo::kernelType();
    if (kernel == u"linux")
        return "Linux";
    if (kernel == u"darwin")
        return "macOS";
    if (kernel == u"winnt")
        return "Windows";
    if (kernel.isEmpty())
        return "Unknown";
    return (kernel.left(1).toUpper() + kernel.mid(1)).toUtf8();
}

QByteArray HttpClient::platformVersion() {
    // "6.1.0-18-amd64" -> "6.1.0"; missing parts read as 0.
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const auto match = numbers.match(QSysInfo::kernelVersion());
    QStringList parts;
    for (int i = 1; i <= 3; ++i) {
        const QString part = match.hasMatch() ? match.captured(i) : QString();
        parts.append(part.isEmpty() ? QStringLiteral("0") : part);
    }
    return parts.join(u'.').toUtf8();
}

namespace {

constexpr qint64 kReadBufferBytes = 512 * 1024;

// A reply's body as the network thread handed it over, piece by piece.
struct BodyPieces {
    QList<QByteArray> pieces;
    qsizetype size = 0;
};

// Takes what the reply holds. Read promptly, it holds the one piece the
// network thread just delivered, which Qt then hands over without a copy.
void takeAvailable(QNetworkReply& reply, BodyPieces& body) {
    const qint64 available = reply.bytesAvailable();
    if (available <= 0)
        return;
    QByteArray piece = reply.read(available);
    body.size += piece.size();
    body.pieces.append(std::move(piece));
}

QByteArray join(const BodyPieces& body) {
    QByteArray whole;
    whole.reserve(body.size);
    for (const QByteArray& piece : body.pieces)
        whole.append(piece);
    return whole;
}

// The pieces as one body. A large body is joined on a worker thread: copying
// tens of megabytes into fresh memory stalls whichever thread does it for as
// long as the new pages take to fault in, and the window must keep drawing.
QCoro::Task<QByteArray> joinedBody(BodyPieces body) {
    constexpr qsizetype kInlineLimit = 256 * 1024;
    if (body.pieces.size() == 1)
        co_return body.pieces.first();
    if (body.size <= kInlineLimit)
        co_return join(body);
    // A named future: GCC 12 destroys a temporary awaited in place twice.
    QFuture<QByteArray> joining = QtConcurrent::run([body] { return join(body); });
    QByteArray whole = co_await joining;
    co_return whole;
}

} // namespace

QByteArray HttpClient::publicBearer() const {
    return "Bearer " + m_anonKey.toUtf8();
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) {
    QNetworkRequest networkRequest(request.url);
    for (const auto& [name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    networkRequest.setTransferTimeout(kTimeoutMs);
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute,
                                QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute,
                                QNetworkRequest::Manual);

    QNetworkReply* raw =
        request.body ? m_manager->sendCustomRequest(networkRequest, request.method, *request.body)
                     : m_manager->sendCustomRequest(networkRequest, request.method,
                                                    static_cast<QIODevice*>(nullptr));
    // Nothing may write into this frame's body once it is gone: the reply is
    // silenced before it is handed to the event loop for deletion.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(raw, [](QNetworkReply* r) {
        QObject::disconnect(r, &QIODevice::readyRead, nullptr, nullptr);
        r->deleteLater();
    });

    // The body is taken in as it arrives, each piece as the network thread
    // made it, rather than copied out of the reply in one read at the end.
    BodyPieces body;
    QNetworkReply* source = reply.get();
    // Bounds what one arrival can hand over, and so the longest copy the
    // main thread makes, when it was busy while pieces piled up.
    source->setReadBufferSize(kReadBufferBytes);
    QObject::connect(source, &QIODevice::readyRead, source, [source, &body] {
        takeAvailable(*source, body);
    });

    co_await reply.get();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        // Nothing here aborts a reply, so a cancelled one is the transfer timeout.
        if (reply->error() == QNetworkReply::OperationCanceledError)
            throw TransportError(QNetworkReply::TimeoutError,
                                 QStringLiteral("The request timed out."));
        throw TransportError(reply->error(), reply->errorString());
    }

    HttpResponse response;
    response.status = status.toInt();
    takeAvailable(*reply, body);
    QCoro::Task<QByteArray> joining = joinedBody(std::move(body));
    response.body = co_await joining;
    for (const auto& [name, value] : reply->rawHeaderPairs())
        response.headers.append({name, value});
    co_return response;
}
