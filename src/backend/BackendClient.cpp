/*
 * Builds one HTTP layer and the auth, database and storage clients on it, each under its own path
 * of the base address. Database and storage take their bearer from the auth client.
 */
#include "backend/BackendClient.h"

#include "backend/Clock.h"
#include "backend/SessionStore.h"

BackendClient::BackendClient(QUrl baseUrl, QString anonKey, SessionStore* store, Clock* clock,
                             QObject* parent)
    : QObject(parent),
      m_http(std::make_unique<HttpClient>(std::move(anonKey), clock ? *clock : Clock::system())) {
    Q_ASSERT(store);
    m_auth = new AuthClient(*m_http, http::buildUrl(baseUrl, "auth/v1"),
                            AuthClient::storageKeyFor(baseUrl), *store, this);
    m_database =
        std::make_unique<DatabaseClient>(*m_http, http::buildUrl(baseUrl, "rest/v1"), *m_auth);
    m_storage =
        std::make_unique<StorageClient>(*m_http, http::buildUrl(baseUrl, "storage/v1"), *m_auth);
}

BackendClient::~BackendClient() {
    // Deleted here so it goes before m_http, which it refers to, rather than later with the
    // QObject base's children.
    delete m_auth;
}
