#pragma once

// Shared steps of the local-backend HTTP tests.

#include "support/TestBackend.h"

#include "Jwt.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>

namespace lbtest {

using tw::test::Headers;
using tw::test::HttpReply;
using tw::test::TestAccount;
using tw::test::TestBackend;

inline Headers as(const TestAccount& account, Headers extra = {}) {
    extra.append({"Authorization", TestBackend::bearer(account.accessToken)});
    return extra;
}

inline Headers asRepresenting(const TestAccount& account) {
    return as(account, {{"Prefer", "return=representation"}});
}

inline QByteArray json(const QJsonValue& v) {
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

inline QString describe(const HttpReply& r) {
    return QString::number(r.status) + ' ' + QString::fromUtf8(r.body.left(400)) + r.transportError;
}

// The signing secret of the test backend, to make tokens the server never
// issued (expired, other roles).
inline QByteArray jwtSecret() {
    QFile f(QDir(TestBackend::env().dir).filePath("jwt-secret"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the backend's jwt-secret");
    return f.readAll().trimmed();
}

inline QString forgeToken(QJsonObject claims, const QByteArray& secret = jwtSecret()) {
    return QString::fromLatin1(lb::jwt::sign(claims, secret));
}

// A new workspace owned by the account; returns its id in upper case, as the
// desktop client writes ids.
inline HttpReply signIn(const QString& email, const QString& password) {
    return TestBackend::requestJson("POST", "/auth/v1/token?grant_type=password",
                                    {{"email", email}, {"password", password}});
}

inline QString createWorkspace(const TestAccount& owner) {
    return TestBackend::createWorkspace(owner.accessToken,
                                        "Test " + QUuid::createUuid().toString(QUuid::Id128))
        .toUpper();
}

// Stores `bytes` as a photo file at a new path of the workspace and returns
// the target of a signed address that downloads it; empty, with the test
// failed, when either step is refused.
inline QByteArray storeSignedPhoto(const TestAccount& owner, const QString& org,
                                   const QByteArray& bytes) {
    const QString path = org + "/asset/" +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + '/' +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + "-big.jpg";
    const QByteArray boundary = "----tw" + QUuid::createUuid().toByteArray(QUuid::Id128);
    const HttpReply stored = TestBackend::request(
        "POST", "/storage/v1/object/photos/" + path,
        TestBackend::multipartUpload(boundary, bytes, "image/jpeg"),
        as(owner, {{"Content-Type", "multipart/form-data; boundary=" + boundary}}));
    if (stored.status != 200) {
        ADD_FAILURE() << "upload: " << describe(stored).toStdString();
        return {};
    }
    const HttpReply signedReply =
        TestBackend::request("POST", "/storage/v1/object/sign/photos/" + path,
                             json(QJsonObject{{"expiresIn", 600}}), as(owner));
    if (signedReply.status != 200) {
        ADD_FAILURE() << "signing: " << describe(signedReply).toStdString();
        return {};
    }
    return "/storage/v1" + signedReply.object().value("signedURL").toString().toUtf8();
}

inline QStringList outboxFiles() {
    return QDir(QDir(TestBackend::env().dir).filePath("outbox"))
        .entryList({"*.eml"}, QDir::Files, QDir::Name);
}

inline bool outboxHasMailTo(const QString& email) {
    const QDir dir(QDir(TestBackend::env().dir).filePath("outbox"));
    for (const QString& name : outboxFiles()) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(("To: " + email).toUtf8()))
            return true;
    }
    return false;
}

// The last link to pagePath in the mails to the address, or empty.
inline QString mailedLink(const QString& email, const QString& pagePath) {
    const QDir dir(QDir(TestBackend::env().dir).filePath("outbox"));
    const QRegularExpression link("http://\\S+" + QRegularExpression::escape(pagePath) + "\\S*");
    QString found;
    for (const QString& name : outboxFiles()) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        if (text.contains("To: " + email + '\n'))
            found = link.match(text).captured(0);
    }
    return found;
}

// Sends a request target byte for byte. Qt's network access resolves "." and
// ".." segments before sending, which would hide what the server does with them.
inline HttpReply rawRequest(const QByteArray& method, const QByteArray& target,
                            const Headers& headers, const QByteArray& body = {}, int port = 0) {
    const QUrl base(TestBackend::url());
    QTcpSocket socket;
    socket.connectToHost(base.host(), quint16(port ? port : base.port()));
    HttpReply reply;
    if (!socket.waitForConnected(10000)) {
        reply.transportError = socket.errorString();
        return reply;
    }
    QByteArray request =
        method + ' ' + target + " HTTP/1.1\r\nHost: " + base.authority().toUtf8() +
        "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (const auto& h : headers)
        request += h.first + ": " + h.second + "\r\n";
    socket.write(request + "\r\n" + body);
    // Read until the announced body is complete; the server may keep the
    // connection open.
    QByteArray response;
    qsizetype split = -1;
    qsizetype expected = -1;
    while (expected < 0 || response.size() < split + 4 + expected) {
        if (!socket.waitForReadyRead(10000))
            break;
        response += socket.readAll();
        split = response.indexOf("\r\n\r\n");
        if (split >= 0 && expected < 0) {
            expected = 0;
            // A HEAD reply announces the length of the GET's body but sends none.
            if (method == "HEAD")
                break;
            for (const QByteArray& line : response.left(split).split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    expected = line.mid(15).trimmed().toLongLong();
            }
        }
    }
    const QList<QByteArray> lines = response.left(split).split('\n');
    if (split < 0 || lines.isEmpty()) {
        reply.transportError = QStringLiteral("malformed reply");
        return reply;
    }
    reply.status = lines[0].split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            reply.headers.append(
                {lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    reply.body = response.mid(split + 4);
    return reply;
}

// A page of the server, as a browser asks for it: the link's path and query,
// no key, no bearer.
inline HttpReply openPage(const QString& link) {
    const QUrl url(link);
    return rawRequest("GET",
                      url.path(QUrl::FullyEncoded).toUtf8() +
                          (url.hasQuery() ? '?' + url.query(QUrl::FullyEncoded).toUtf8()
                                          : QByteArray()),
                      {});
}

// The hidden field a page's form carries, read back from the page.
inline QString formField(const HttpReply& page, const QString& name) {
    const QRegularExpression field("name=\"" + QRegularExpression::escape(name) +
                                   "\" value=\"([^\"]*)\"");
    return field.match(QString::fromUtf8(page.body)).captured(1);
}

// Posts a form as a browser does from the page itself.
inline HttpReply postForm(const QString& path, const QList<QPair<QString, QString>>& fields,
                          Headers headers = {}) {
    QByteArrayList form;
    for (const auto& [name, value] : fields)
        form.append(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
    headers.append(qMakePair(QByteArray("Content-Type"),
                             QByteArray("application/x-www-form-urlencoded")));
    return rawRequest("POST", path.toUtf8(), headers, form.join('&'));
}

} // namespace lbtest
