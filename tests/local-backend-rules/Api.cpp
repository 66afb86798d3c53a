/*
 * Sends raw table, RPC and storage requests to the local test backend as a given user, so rules
 * tests can check what each user may read or change. Every call goes through send, which adds a
 * bearer header and keeps only the reply's status and body. The bearer is the user's token, or the
 * backend's anonymous key when the token is empty. Table writes send JSON and ask for the affected
 * rows back. Storage calls address the photos bucket, with the object path percent-encoded except
 * for its slashes.
 */
#include "Api.h"

#include "support/TestBackend.h"

#include <QJsonDocument>
#include <QUrl>
#include <QUuid>

namespace rules {

namespace {

QByteArray bearer(const User& user) {
    return user.token.isEmpty() ? tw::test::TestBackend::anonKey().toUtf8() : user.token.toUtf8();
}

Reply send(const QByteArray& method, const QString& path, const User& user, const QByteArray& body,
           const QList<QPair<QByteArray, QByteArray>>& headers) {
    // A copy of the caller's headers, so Authorization can be appended last without changing them.
    QList<QPair<QByteArray, QByteArray>> all = headers;
    all.append({"Authorization", "Bearer " + bearer(user)});
    const auto reply = tw::test::TestBackend::request(method, path, body, all);
    return {reply.status, reply.body};
}

QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

const QList<QPair<QByteArray, QByteArray>> kWriteHeaders = {{"Content-Type", "application/json"},
                                                            {"Prefer", "return=representation"}};

} // namespace

QJsonArray Reply::rows() const {
    // Invalid JSON, or JSON that is not an array, gives an empty array here.
    return QJsonDocument::fromJson(body).array();
}

QJsonObject Reply::object() const {
    return QJsonDocument::fromJson(body).object();
}

QString Reply::describe() const {
    // Keeps only the first 400 bytes of the body, so failure messages stay short.
    return QString::number(status) + QLatin1Char(' ') + QString::fromUtf8(body.left(400));
}

Reply get(const User& user, const QString& pathAndQuery) {
    return send("GET", "/rest/v1/" + pathAndQuery, user, {}, {});
}

Reply insert(const User& user, const QString& table, const QJsonObject& row) {
    return send("POST", "/rest/v1/" + table, user, json(row), kWriteHeaders);
}

Reply update(const User& user, const QString& table, const QString& id,
             const QJsonObject& changes) {
    // The id is placed as given into an equality filter on id.
    return send("PATCH", "/rest/v1/" + table + "?id=eq." + id, user, json(changes), kWriteHeaders);
}

Reply remove(const User& user, const QString& table, const QString& id) {
    // A delete has no body, so only the header that asks for the removed rows is sent.
    return send("DELETE", "/rest/v1/" + table + "?id=eq." + id, user, {},
                {{"Prefer", "return=representation"}});
}

Reply rpc(const User& user, const QString& function, const QJsonObject& args) {
    return send("POST", "/rest/v1/rpc/" + function, user, json(args),
                {{"Content-Type", "application/json"}});
}

Reply upload(const User& user, const QString& path, const QByteArray& data) {
    // A fresh boundary for each upload, built from a new UUID.
    const QByteArray boundary = "----rules" + QUuid::createUuid().toByteArray(QUuid::Id128);
    const QByteArray body =
        tw::test::TestBackend::multipartUpload(boundary, data, "image/jpeg", "door.jpg");
    return send(
        "POST",
        "/storage/v1/object/photos/" + QString::fromLatin1(QUrl::toPercentEncoding(path, "/")),
        user, body,
        {{"Content-Type", "multipart/form-data; boundary=" + boundary}, {"x-upsert", "false"}});
}

Reply sign(const User& user, const QString& path) {
    return send("POST",
                "/storage/v1/object/sign/photos/" +
                    QString::fromLatin1(QUrl::toPercentEncoding(path, "/")),
                user, json({{"expiresIn", 600}}), {{"Content-Type", "application/json"}});
}

Reply removeObjects(const User& user, const QStringList& paths) {
    return send("DELETE", "/storage/v1/object/photos", user,
                json({{"prefixes", QJsonArray::fromStringList(paths)}}),
                {{"Content-Type", "application/json"}});
}

User signUp() {
    const auto account = tw::test::TestBackend::signUp();
    return {account.userId, account.email, account.accessToken};
}

User anonymous() {
    // An empty user has no token, so bearer sends the anonymous key.
    return {};
}

} // namespace rules
