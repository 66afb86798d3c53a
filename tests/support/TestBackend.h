#pragma once

// Support for tests that talk to the local backend started by the ctest
// fixture. The fixture writes KEY=VALUE lines to the file named by
// TW_TEST_BACKEND_ENV; tests read the address and key from there.

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <stdexcept>
#include <string>

namespace tw::test {

struct BackendEnv {
    QString url;        // http://127.0.0.1:<port>
    QByteArray anonKey; // the public key
    QString dir;        // the backend's data folder (outbox/ lies inside)
    QString pgHost;     // socket folder of the cluster
    QString pgPort;
    QString pgUser;
    QString pgDatabase;

    // libpq connection string for direct, superuser access to the cluster.
    QByteArray pgConninfo() const {
        return ("host='" + pgHost + "' port=" + pgPort + " user='" + pgUser + "' dbname='" +
                pgDatabase + "'")
            .toUtf8();
    }
};

// QNetworkAccessManager needs an application object for its event loop.
inline QCoreApplication& ensureApplication() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "tw-tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
    return *QCoreApplication::instance();
}

inline const BackendEnv& backendEnv() {
    static const BackendEnv env = [] {
        const QByteArray path = qgetenv("TW_TEST_BACKEND_ENV");
        QFile file(QString::fromLocal8Bit(path));
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            throw std::runtime_error("TW_TEST_BACKEND_ENV does not name a readable file; run "
                                     "these tests through ctest so the backend fixture starts");
        QMap<QString, QString> values;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                values[QString::fromUtf8(line.left(eq))] = QString::fromUtf8(line.mid(eq + 1));
        }
        BackendEnv e;
        e.url = values.value("TW_SUPABASE_URL");
        e.anonKey = values.value("TW_SUPABASE_ANON_KEY").toUtf8();
        e.dir = values.value("TW_LOCAL_BACKEND_DIR");
        e.pgHost = values.value("TW_LOCAL_BACKEND_PGHOST");
        e.pgPort = values.value("TW_LOCAL_BACKEND_PGPORT");
        e.pgUser = values.value("TW_LOCAL_BACKEND_PGUSER");
        e.pgDatabase = values.value("TW_LOCAL_BACKEND_PGDATABASE");
        if (e.url.isEmpty() || e.anonKey.isEmpty())
            throw std::runtime_error("the backend env file lacks the address or the key");
        return e;
    }();
    return env;
}

// Runs the event loop until the reply has finished, aborting it after the
// time limit.
inline void awaitReply(QNetworkReply* reply, int timeoutMs) {
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timeout.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec();
}

using Headers = QList<QPair<QByteArray, QByteArray>>;

struct HttpReply {
    int status = 0; // 0: no reply at all
    QByteArray body;
    Headers headers;
    QString transportError;

    QByteArray header(const QByteArray& name) const {
        for (const auto& h : headers) {
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        }
        return {};
    }
    QJsonDocument json() const { return QJsonDocument::fromJson(body); }
    QJsonObject object() const { return json().object(); }
};

struct TestAccount {
    QString userId;
    QString email;
    QString accessToken;
    QString password;
    QString refreshToken;
};

enum class ApiKey { Send, Omit };

struct TestBackend {
    static const BackendEnv& env() { return backendEnv(); }
    static QString url() { return backendEnv().url; }
    static QString anonKey() { return QString::fromUtf8(backendEnv().anonKey); }

    // One synchronous request. pathAndQuery is sent exactly as given (already
    // percent-encoded), e.g. "/rest/v1/sites?select=%2A". The "apikey" header
    // is added; "Authorization: Bearer <public key>" too unless headers name
    // an Authorization of their own.
    static HttpReply request(const QByteArray& method, const QString& pathAndQuery,
                             const QByteArray& body = {}, const Headers& headers = {},
                             ApiKey apiKey = ApiKey::Send) {
        ensureApplication();
        const BackendEnv& e = backendEnv();
        static QNetworkAccessManager* manager = new QNetworkAccessManager();
        QNetworkRequest request(
            QUrl::fromEncoded((e.url + pathAndQuery).toUtf8(), QUrl::StrictMode));
        if (apiKey == ApiKey::Send)
            request.setRawHeader("apikey", e.anonKey);
        bool hasAuthorization = false;
        bool hasContentType = false;
        for (const auto& h : headers) {
            request.setRawHeader(h.first, h.second);
            hasAuthorization =
                hasAuthorization || h.first.compare("authorization", Qt::CaseInsensitive) == 0;
            hasContentType =
                hasContentType || h.first.compare("content-type", Qt::CaseInsensitive) == 0;
        }
        if (!hasAuthorization)
            request.setRawHeader("Authorization", "Bearer " + e.anonKey);
        if (!body.isEmpty() && !hasContentType)
            request.setRawHeader("Content-Type", "application/json");

        QNetworkReply* reply = manager->sendCustomRequest(request, method, body);
        awaitReply(reply, 30000);

        HttpReply out;
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.body = reply->readAll();
        for (const auto& pair : reply->rawHeaderPairs())
            out.headers.append({pair.first, pair.second});
        if (out.status == 0)
            out.transportError = reply->errorString();
        reply->deleteLater();
        return out;
    }

    static HttpReply requestJson(const QByteArray& method, const QString& pathAndQuery,
                                 const QJsonObject& body, const Headers& headers = {}) {
        return request(method, pathAndQuery, QJsonDocument(body).toJson(QJsonDocument::Compact),
                       headers);
    }

    // A fresh address for every call, so parallel test executables never meet.
    static QString uniqueEmail(const QString& tag = QStringLiteral("user")) {
        return tag + '-' + QUuid::createUuid().toString(QUuid::Id128) +
               QStringLiteral("@example.com");
    }

    // Signs up a new user (e-mail confirmation is off on the local backend)
    // and returns its session.
    static TestAccount signUp(const QString& tag = QStringLiteral("user")) {
        TestAccount account;
        account.email = uniqueEmail(tag);
        account.password =
            QStringLiteral("pass-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        const HttpReply reply = requestJson(
            "POST", "/auth/v1/signup", {{"email", account.email}, {"password", account.password}});
        const QJsonObject session = reply.object();
        if (reply.status != 200 || !session.contains("access_token"))
            throw std::runtime_error("sign-up failed with status " + std::to_string(reply.status) +
                                     ": " + reply.body.toStdString());
        account.userId = session.value("user").toObject().value("id").toString();
        account.accessToken = session.value("access_token").toString();
        account.refreshToken = session.value("refresh_token").toString();
        return account;
    }

    static QByteArray bearer(const QString& token) { return "Bearer " + token.toUtf8(); }

    // A new workspace owned by the token's user; returns its id as the server
    // wrote it.
    static QString createWorkspace(const QString& accessToken, const QString& name) {
        const HttpReply reply =
            requestJson("POST", "/rest/v1/rpc/create_first_organization", {{"org_name", name}},
                        {{"Authorization", bearer(accessToken)}});
        const QString id = reply.object().value("id").toString();
        if (reply.status != 200 || id.isEmpty())
            throw std::runtime_error(
                "create_first_organization failed: " + std::to_string(reply.status) + ' ' +
                reply.body.left(400).toStdString() + reply.transportError.toStdString());
        return id;
    }

    // An upload form as the storage client sends it: the cache lifetime, then
    // the file.
    static QByteArray multipartUpload(const QByteArray& boundary, const QByteArray& data,
                                      const QByteArray& contentType,
                                      const QByteArray& fileName = "file",
                                      const QByteArray& cacheControl = "3600") {
        QByteArray body;
        body += "--" + boundary +
                "\r\nContent-Disposition: form-data; name=\"cacheControl\"\r\n\r\n" +
                cacheControl + "\r\n";
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"\"; filename=\"" +
                fileName + "\"\r\n";
        body += "Content-Type: " + contentType + "\r\n\r\n" + data + "\r\n";
        body += "--" + boundary + "--\r\n";
        return body;
    }
};

} // namespace tw::test
