/*
 * Signs and verifies HS256 JSON Web Tokens. verify splits the token into three segments and
 * decodes the header and the claims. It checks the algorithm, then the signature, and only then
 * the expiry. A token passes only as Valid, with its claims and the exact signed payload bytes. It
 * also holds the HMAC, base64url and random-token helpers that the signing uses.
 */
#include "Jwt.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace lb::jwt {

namespace {

constexpr auto kEncoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

bool decodeSegment(const QByteArray& segment, QJsonObject& out, QByteArray* raw = nullptr) {
    // A strict decode makes a stray character fail the segment instead of being skipped.
    auto decoded = QByteArray::fromBase64Encoding(
        segment, kEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(*decoded, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    out = doc.object();
    if (raw)
        *raw = *decoded;
    return true;
}

} // namespace

QByteArray hmac(const QByteArray& data, const QByteArray& secret) {
    return QMessageAuthenticationCode::hash(data, secret, QCryptographicHash::Sha256);
}

bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

QByteArray base64Url(const QByteArray& data) {
    return data.toBase64(kEncoding);
}

QByteArray randomToken(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    // Only whole 32-bit words are filled and kept. A request for 10 bytes gives 8 random bytes,
    // which come out as 11 base64url characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), bytes / 4);
    return base64Url(raw.left((bytes / 4) * 4));
}

QByteArray sign(const QJsonObject& claims, const QByteArray& secret) {
    const QByteArray header = base64Url(R"({"alg":"HS256","typ":"JWT"})");
    const QByteArray payload = base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    const QByteArray signingInput = header + '.' + payload;
    return signingInput + '.' + base64Url(hmac(signingInput, secret));
}

Verified verify(const QByteArray& token, const QByteArray& secret, qint64 nowSeconds) {
    Verified result;
    const QList<QByteArray> parts = token.split('.');
    // An empty segment or a wrong count leaves the default Malformed result.
    if (parts.size() != 3 || parts[0].isEmpty() || parts[1].isEmpty() || parts[2].isEmpty())
        return result;
    QJsonObject header;
    QJsonObject claims;
    QByteArray payload;
    if (!decodeSegment(parts[0], header) || !decodeSegment(parts[1], claims, &payload))
        return result;
    // A header naming any other algorithm is refused before its signature is looked at.
    if (header.value("alg").toString() != QLatin1String("HS256"))
        return result;
    auto signature = QByteArray::fromBase64Encoding(
        parts[2], kEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!signature)
        return result;
    // The HMAC covers the segments exactly as received, not re-encoded JSON, so any change to
    // their bytes breaks the match.
    if (!constantTimeEquals(*signature, hmac(parts[0] + '.' + parts[1], secret))) {
        result.check = Check::BadSignature;
        return result;
    }
    const QJsonValue exp = claims.value("exp");
    // A token with no exp never expires. A non-numeric exp, or one at or before now, is refused:
    // exp 1000 with now 1000 gives Expired. Expiry is judged only after the signature holds.
    if (!exp.isUndefined() && (!exp.isDouble() || exp.toDouble() <= double(nowSeconds))) {
        result.check = Check::Expired;
        return result;
    }
    result.check = Check::Valid;
    result.claims = claims;
    result.payload = payload;
    return result;
}

} // namespace lb::jwt
