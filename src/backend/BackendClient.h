#pragma once

#include "backend/AuthClient.h"
#include "backend/DatabaseClient.h"
#include "backend/HttpClient.h"
#include "backend/StorageClient.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class Clock;
class SessionStore;

// The one client of the hosted backend: its authentication, database and
// storage interfaces over one HTTP layer. The store and clock are not owned
// and must outlive it; a null clock means the system clock.
class BackendClient : public QObject {
    Q_OBJECT
public:
    BackendClient(QUrl baseUrl, QString anonKey, SessionStore* store, Clock* clock = nullptr,
                  QObject* parent = nullptr);
    ~BackendClient() override;

    AuthClient& auth() { return *m_auth; }
    DatabaseClient& database() { return *m_database; }
    StorageClient& storage() { return *m_storage; }

private:
    std::unique_ptr<HttpClient> m_http;
    AuthClient* m_auth; // child QObject
    std::unique_ptr<DatabaseClient> m_database;
    std::unique_ptr<StorageClient> m_storage;
};
