#pragma once

// Shared steps of the local-backend HTTP tests.

#include "support/TestBackend.h"

#include "Jwt.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>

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
inline QString createWorkspace(const TestAccount& owner) {
    const HttpReply r = TestBackend::request(
        "POST", "/rest/v1/rpc/create_first_organization",
        json(QJsonObject{{"org_name", "Test " + QUuid::createUuid().toString(QUuid::Id128)}}),
        as(owner));
    if (r.status != 200)
        throw std::runtime_error("create_first_organization failed: " + describe(r).toStdString());
    return r.object().value("id").toString().toUpper();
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

} // namespace lbtest
