#pragma once

#include "Http.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace lb {

// Keeps the pages' forms from being posted by other sites: each form carries
// a key bound to its page and link token, and a browser's Origin (or
// Sec-Fetch-Site) must name this server.
class FormGuard {
public:
    explicit FormGuard(QByteArray secret) : secret_(std::move(secret)) {}

    QString key(const QString& page, const QString& linkToken) const;
    bool admits(const HttpRequest& request, const QString& page, const QString& linkToken,
                const QString& postedKey) const;

    // The fields of an urlencoded form body; empty for any other body.
    static QMap<QString, QString> fields(const HttpRequest& request);

    // What the guard judges from a post's head alone: an urlencoded form,
    // sent from a page of this server.
    static bool admitsHead(const HttpRequest& head);

private:
    QByteArray secret_;
};

} // namespace lb
