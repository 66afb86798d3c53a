#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace rules {

// A signed-in user of the local backend; an empty token stands for an
// anonymous caller (the public key as bearer).
struct User {
    QString id;
    QString email;
    QString token;
};

struct Reply {
    int status = 0;
    QByteArray body;

    bool ok() const { return status >= 200 && status < 300; }
    // The reply as a JSON array of rows; empty when it is not one.
    QJsonArray rows() const;
    QJsonObject object() const;
    QString describe() const;
};

// Table requests as the desktop client sends them, asking for rows back.
Reply get(const User& user, const QString& pathAndQuery);
Reply insert(const User& user, const QString& table, const QJsonObject& row);
Reply update(const User& user, const QString& table, const QString& id, const QJsonObject& changes);
Reply remove(const User& user, const QString& table, const QString& id);
Reply rpc(const User& user, const QString& function, const QJsonObject& args);

// Storage requests on the bucket "photos".
Reply upload(const User& user, const QString& path, const QByteArray& data);
Reply sign(const User& user, const QString& path);
Reply removeObjects(const User& user, const QStringList& paths);

// A fresh user with a random address, signed in.
User signUp();
User anonymous();

} // namespace rules
