#pragma once

#include "backend/HttpClient.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

class AuthClient;

// The object storage under "/storage/v1". Requests are sent once; failures
// throw StorageError, HttpError or TransportError (DecodingError for a 2xx
// reply that is not the expected object).
class StorageClient {
public:
    StorageClient(HttpClient& http, QUrl storageBase, AuthClient& auth);

    // Never overwrites: an existing object makes the backend refuse.
    QCoro::Task<void> upload(const QString& bucket, const QString& path, QByteArray data,
                             const QString& contentType);
    QCoro::Task<QUrl> createSignedUrl(const QString& bucket, const QString& path,
                                      int expiresInSeconds);
    QCoro::Task<void> remove(const QString& bucket, const QStringList& paths);

    // The path without empty segments (doubled, leading or trailing "/").
    static QString cleanPath(const QString& path);
    // The multipart body of an upload; exposed so its form can be tested alone.
    static QByteArray multipartBody(const QByteArray& boundary, const QString& fileName,
                                    const QByteArray& data, const QString& contentType);

private:
    QCoro::Task<QByteArray> execute(HttpRequest request);

    HttpClient& m_http;
    QUrl m_base;
    AuthClient& m_auth;
};
