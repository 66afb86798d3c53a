#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace lb {

class PgConnection;

// Why a new password or address is refused, in the auth server's terms: the
// API answers with it as an error, the pages show its message.
struct AccountRefusal {
    int status;
    const char* code;
    QString message;
    QJsonObject extra;
};

// Addresses are compared as the auth server stores them: trimmed, lower case.
QString normalEmail(const QString& typed);
bool looksLikeEmail(const QString& email);
// Checked on the address as typed, before trimming: the database cuts text at
// a NUL and a mail header ends at a line break, so either would make the
// address stored, looked up and mailed to three different ones. Format
// characters (zero-width, direction marks, byte-order mark) and the line and
// paragraph separators show nothing, so an address holding one passes for
// another, and mail headers take the separators for line ends.
bool hasInvisibleCharacter(const QString& typed);
std::optional<AccountRefusal> checkNewPassword(const QString& password);

struct Credentials {
    QString userId;
    bool confirmed = false;
};

// The account whose address and password match, if any.
std::optional<Credentials> checkCredentials(PgConnection& db, const QString& email,
                                            const QString& password);

// A new account; no value when the address is taken. The caller checks the
// address and password first and owns the transaction.
std::optional<QString> createAccount(PgConnection& db, const QString& email,
                                     const QString& password, bool confirmed,
                                     const QJsonObject& metadata = {});

// Changes the password and ends every session of the account, so a leaked
// refresh token stops working with the old password.
void changePassword(PgConnection& db, const QString& userId, const QString& password);

void confirmAddress(PgConnection& db, const QString& userId);

} // namespace lb
