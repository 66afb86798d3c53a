#include "services/SupabaseService.h"

#include "backend/KeychainSessionStore.h"

#if __has_include("config/Config.h")
#include "config/Config.h"
#define TW_HAVE_CONFIG 1
#else
#include <QProcessEnvironment>
#endif

namespace {

QUrl backendUrl() {
#ifdef TW_HAVE_CONFIG
    return Config::supabaseURL();
#else
    return QUrl(qEnvironmentVariable("TW_SUPABASE_URL", QStringLiteral("http://127.0.0.1:54321")));
#endif
}

QString backendKey() {
#ifdef TW_HAVE_CONFIG
    return Config::supabaseAnonKey();
#else
    return qEnvironmentVariable("TW_SUPABASE_ANON_KEY");
#endif
}

} // namespace

SupabaseService& SupabaseService::shared() {
    // Made once (thread-safe static) and deliberately never destroyed: the
    // client must outlive every task still running when the program quits.
    static SupabaseService* instance = new SupabaseService;
    return *instance;
}

SupabaseService::SupabaseService()
    : m_store(std::make_unique<KeychainSessionStore>()),
      m_client(std::make_unique<BackendClient>(backendUrl(), backendKey(), m_store.get())) {}
