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
QByteArray randomToken(int bytes);

} // namespace lb::jwt
