#pragma once

#include "backend/BackendClient.h"

#include <memory>

class KeychainSessionStore;
class KeyringStatus;

// Holds the one backend client of the process, built once from the settings
// and never rebuilt; signing out keeps it. Tests build their own BackendClient
// and hand it to the services instead.
class SupabaseService {
public:
    static SupabaseService& shared();

    BackendClient& client() { return *m_client; }
    // Whether the desktop's keyring keeps the session, for the windows to say.
    KeyringStatus& keyringStatus();

    SupabaseService(const SupabaseService&) = delete;
    SupabaseService& operator=(const SupabaseService&) = delete;

private:
    SupabaseService();

    std::unique_ptr<KeychainSessionStore> m_store;
    std::unique_ptr<BackendClient> m_client;
};
