#pragma once

#include <QByteArray>
#include <QJsonObject>

namespace lb::jwt {

enum class Check { Valid, Malformed, BadSignature, Expired };

struct Verified {
    Check check = Check::Malformed;
    QJsonObject claims;
    QByteArray payload; // the claims exactly as signed
};

// HS256 only: tokens naming any other algorithm (including "none") are refused.
QByteArray sign(const QJsonObject& claims, const QByteArray& secret);
Verified verify(const QByteArray& token, const QByteArray& secret, qint64 nowSeconds);

QByteArray base64Url(const QByteArray& data);
QByteArray hmac(const QByteArray& data, const QByteArray& secret); // HMAC-SHA256, raw
// Takes as long for every pair of the same length, so a guess learns nothing
// from the time a refusal takes.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);
QByteArray randomToken(int bytes);

} // namespace lb::jwt
