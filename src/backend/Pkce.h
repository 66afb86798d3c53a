#pragma once

#include <QByteArray>
#include <QString>

// The proof key of sign-up and recovery requests.
namespace pkce {

// 64 random bytes as unpadded URL-safe Base64: 86 characters.
QString makeVerifier();
// SHA-256 of the verifier's UTF-8 text as unpadded URL-safe Base64: 43 characters.
QString challenge(const QString& verifier);
// "s256", or "plain" in the (theoretical) case the challenge equals the verifier.
QString method(const QString& verifier, const QString& challenge);

} // namespace pkce
