/*
 * Parses, prints and checks the "<id>.<secret>" tokens of mailed links. parse lowers the id, and
 * matches hashes the secret and compares its hex digest with the stored one in constant time.
 */
#include "links/LinkToken.h"

#include "Jwt.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUuid>

namespace lb {

std::optional<LinkToken> LinkToken::parse(const QString& text) {
    // Thirty-six hex digits or hyphens, a dot, then 32 to 128 URL-safe characters; QUuid rejects a
    // well-sized id that is no UUID.
    static const QRegularExpression form(
        QStringLiteral(R"(^([0-9A-Fa-f-]{36})\.([A-Za-z0-9_-]{32,128})$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch() || QUuid::fromString(m.captured(1)).isNull())
        return std::nullopt;
    return LinkToken{m.captured(1).toLower(), m.captured(2).toLatin1()};
}

QString LinkToken::text() const {
    return id + QLatin1Char('.') + QString::fromLatin1(secret);
}

QByteArray LinkToken::digestHex() const {
    return QCryptographicHash::hash(secret, QCryptographicHash::Sha256).toHex();
}

bool LinkToken::matches(const QByteArray& storedDigestHex) const {
    // toHex yields lower case, so the stored digest is lowered to match.
    return jwt::constantTimeEquals(digestHex(), storedDigestHex.toLower());
}

} // namespace lb
