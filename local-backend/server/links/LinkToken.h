#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace lb {

// The token a mailed link carries: "<id>.<secret>". The id names the stored
// row, so the secret is checked against one digest in constant time instead
// of being looked up by its value.
struct LinkToken {
    QString id;        // a UUID
    QByteArray secret; // URL-safe characters only

    static std::optional<LinkToken> parse(const QString& text);
    QString text() const;

    // The hex SHA-256 digest of the secret, the only form ever stored.
    QByteArray digestHex() const;
    bool matches(const QByteArray& storedDigestHex) const;
};

} // namespace lb
