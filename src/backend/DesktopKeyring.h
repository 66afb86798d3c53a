#pragma once

#include "backend/Keyring.h"

// The operating system's secret store through QtKeychain (the Secret Service
// on Linux), under one service name.
class DesktopKeyring final : public Keyring {
public:
    explicit DesktopKeyring(QString service) : m_service(std::move(service)) {}
    void ask(KeyringRequest& request) override;

private:
    QString m_service;
};
