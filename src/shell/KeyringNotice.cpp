/*
 * Shows the keyring's notice once on the error line: when bound, and whenever the keyring becomes
 * unavailable. Whether the notice was already shown is tracked on the keyring itself, so that flag
 * is shared by every window.
 */
#include "shell/KeyringNotice.h"

#include "backend/KeyringStatus.h"
#include "shell/ShellErrorLine.h"

KeyringNotice::KeyringNotice(ShellErrorLine& line) : QObject(&line), m_line(line) {}

void KeyringNotice::bind(KeyringStatus* keyring) {
    // Binding the same keyring again does nothing, so its signal is never connected twice.
    if (keyring == m_keyring)
        return;
    if (m_keyring)
        disconnect(m_keyring, nullptr, this, nullptr);
    m_keyring = keyring;
    if (!keyring)
        return;
    connect(keyring, &KeyringStatus::becameUnavailable, this, &KeyringNotice::sayIfUnsaid);
    sayIfUnsaid();
}

void KeyringNotice::sayIfUnsaid() {
    if (!m_keyring || m_keyring->isNoticeSaid())
        return;
    const std::optional<QString> notice = m_keyring->notice();
    if (!notice)
        return;
    m_keyring->markNoticeSaid();
    m_line.showMessage(*notice);
}
