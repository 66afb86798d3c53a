#include "services/SupabaseService.h"

#include "backend/KeychainSessionStore.h"

#include "config/Config.h"

SupabaseService& SupabaseService::shared() {
    // Made once (thread-safe static) and deliberately never destroyed: the
    // client must outlive every task still running when the program quits.
    static SupabaseService* instance = new SupabaseService;
    return *instance;
}

SupabaseService::SupabaseService()
    : m_store(std::make_unique<KeychainSessionStore>()),
      m_client(std::make_unique<BackendClient>(Config::supabaseURL(), Config::supabaseAnonKey(),
                                               m_store.get())) {}

KeyringStatus& SupabaseService::keyringStatus() {
    return m_store->status();
}
