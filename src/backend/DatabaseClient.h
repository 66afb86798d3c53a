#pragma once

#include "backend/HttpClient.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

class AuthClient;

// One equality filter of a table read: "<column>=eq.<value>".
struct Filter {
    QString column;
    QString value;

    // Ids travel upper-case, without braces.
    static Filter eq(const QString& column, const QUuid& id);
    static Filter eq(const QString& column, const QString& value) { return {column, value}; }
};

// "order=<column>.asc.nullslast" or ".desc.nullslast".
struct Order {
    QString column;
    bool ascending = true;
};

// The database interface under "/rest/v1". Every call returns the raw reply
// body for the caller to decode (json::decodeList<T>), and throws DatabaseError,
// HttpError or TransportError. Only table reads are repeated.
class DatabaseClient {
public:
    DatabaseClient(HttpClient& http, QUrl restBase, AuthClient& auth);

    QCoro::Task<QByteArray> select(const QString& table, QList<Filter> filters = {},
                                   std::optional<Order> order = {}, std::optional<int> limit = {});
    // Asks for the stored row back: a JSON array with it.
    QCoro::Task<QByteArray> insert(const QString& table, const QJsonObject& row);
    // A JSON array with the changed row, empty when no row matched.
    QCoro::Task<QByteArray> update(const QString& table, const QUuid& id,
                                   const QJsonObject& changes);
    QCoro::Task<void> remove(const QString& table, const QUuid& id);
    // Sends `args` as the body ("{}" for none).
    QCoro::Task<QByteArray> rpc(const QString& function, const QJsonObject& args = {});

private:
    QCoro::Task<QByteArray> execute(HttpRequest request);

    HttpClient& m_http;
    QUrl m_base;
    AuthClient& m_auth;
};
