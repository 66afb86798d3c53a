/*
 * Makes the proof-key verifier from system randomness and derives its challenge. Both are unpadded
 * URL-safe Base64, which needs no escaping in a query.
 */
#include "backend/Pkce.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace {

QString urlSafe(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

namespace pkce {

QString makeVerifier() {
    // The 64 bytes are filled as 16 32-bit words, so the size must stay a multiple of four.
    QByteArray bytes(64, Qt::Uninitialized);
    // The system generator draws from the operating system's secure source.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()),
                                          bytes.size() / int(sizeof(quint32)));
    return urlSafe(bytes);
}

QString challenge(const QString& verifier) {
    return urlSafe(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

QString method(const QString& verifier, const QString& challenge) {
    // The method is derived from the pair rather than fixed, so a caller passes what it actually
    // sent.
    return verifier == challenge ? QStringLiteral("plain") : QStringLiteral("s256");
}

} // namespace pkce
