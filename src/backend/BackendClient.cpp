#include "backend/BackendClient.h"

#include "backend/Clock.h"
#include "backend/SessionStore.h"

namespace {

QUrl below(const QUrl& base, const QByteArray& path) {
    return http::buildUrl(base, path);
}

} // namespace

BackendClient::BackendClient(QUrl baseUrl, QString anonKey, SessionStore* store, Clock* clock,
                             QObject* parent)
    : QObject(parent), m_baseUrl(std::move(baseUrl)),
      m_http(std::make_unique<HttpClient>(std::move(anonKey), clock ? *clock : Clock::system())) {
    Q_ASSERT(store);
    m_auth = new AuthClient(*m_http, below(m_baseUrl, "auth/v1"),
                            AuthClient::storageKeyFor(m_baseUrl), *store, this);
    m_database = std::make_unique<DatabaseClient>(*m_http, below(m_baseUrl, "rest/v1"), *m_auth);
    m_storage = std::make_unique<StorageClient>(*m_http, below(m_baseUrl, "storage/v1"), *m_auth);
}

BackendClient::~BackendClient() {
    delete m_auth;
}
