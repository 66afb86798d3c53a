#pragma once

#include <QString>

namespace lb {

class PgConnection;

// Whether the session a token names is still open. Sign-out, a password
// change and the account's deletion end sessions before their tokens expire,
// so a token's signature alone does not say it may still be used.
bool sessionIsOpen(PgConnection& db, const QString& userId, const QString& sessionId);

} // namespace lb
