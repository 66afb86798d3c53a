/*
 * Settles a keyring request at most once. `answer` records the outcome, data and reason and emits
 * `settled` only while the request is still pending, and `expire` is an answer of `Expired`.
 */
#include "backend/Keyring.h"

KeyringRequest::KeyringRequest(Kind kind, QString key, QByteArray value, QObject* parent)
    : QObject(parent), m_kind(kind), m_key(std::move(key)), m_value(std::move(value)) {}

void KeyringRequest::answer(Outcome outcome, QByteArray data, QString reason) {
    // `Pending` is rejected as an answer, so `settled` is never emitted for a request that stays
    // open.
    if (!isPending() || outcome == Outcome::Pending)
        return;
    m_outcome = outcome;
    m_data = std::move(data);
    m_reason = std::move(reason);
    Q_EMIT settled();
}

void KeyringRequest::expire() {
    answer(Outcome::Expired);
}

Keyring::~Keyring() = default;
