/*
 * Classifies a request from its head alone for scheduling: the lane it enters and the holder it is
 * charged to. The account used for this may be read from a bearer token whose signature is not
 * checked here.
 */
#include "RequestLane.h"

#include "Caller.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace lb {

Lane laneOf(const HttpRequest& head) {
    if (head.method != "GET" && head.method != "HEAD")
        return Lane::Short;
    const QList<QByteArray> segments = head.path.split('/');
    // "", service, "v1", then the route.
    if (segments.size() < 4 || segments[2] != "v1")
        return Lane::Short;
    if (segments[1] == "rest" && segments[3] != "rpc" && !segments[3].isEmpty())
        return Lane::Long;
    if (segments[1] == "storage" && segments[3] == "object")
        return Lane::Long;
    return Lane::Short;
}

QByteArray holderOf(const QByteArray& account, const QByteArray& peerAddress) {
    return account.isEmpty() ? "address " + peerAddress : "account " + account;
}

QByteArray claimedAccount(const HttpRequest& head) {
    const QList<QByteArray> parts = bearerToken(head.header("authorization")).split('.');
    if (parts.size() != 3)
        return {};
    // A malformed token yields an empty account, because invalid JSON gives an empty object with
    // no "sub".
    const QByteArray payload = QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding |
                                                                    QByteArray::OmitTrailingEquals);
    return QJsonDocument::fromJson(payload).object().value("sub").toString().toUtf8();
}

} // namespace lb
