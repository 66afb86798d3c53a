#pragma once

#include "models/Photo.h"
#include "services/RecordTable.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

class BackendClient;

// Photo files attached to records: each photo is an object in the "photos"
// bucket plus a "photos" row naming its path and its record. Uploads create the
// object first, deletes remove it first.
//
// Operations are virtual so gallery tests can hand in a fake; C++ reserves
// `delete`, so a photo's delete is `remove`.
class PhotosService {
public:
    explicit PhotosService(BackendClient& client);
    virtual ~PhotosService() = default;

    // The one instance over SupabaseService's client, made on first use.
    static PhotosService& shared();

    // Reads the file off the main thread (refusing one over the upload limit
    // before reading it whole), stores it under a new path and writes its row.
    // When the backend refuses the row, the stored file is removed again.
    virtual QCoro::Task<Photo> upload(QUuid organizationId, Photo::EntityType entityType,
                                      QUuid entityId, QString filePath);
    // The record's photos, newest first.
    virtual QCoro::Task<QList<Photo>> list(QUuid organizationId, Photo::EntityType entityType,
                                           QUuid entityId);
    // A time-limited download address of the photo's file.
    virtual QCoro::Task<QUrl> signedUrl(Photo photo, int expiresInSeconds);
    // The file, then the row. A failed file removal leaves the photo listed.
    virtual QCoro::Task<void> remove(Photo photo);

    // "<ORG>/<entity type>/<ENTITY>/<NEW-UUID>-<file name>", ids in upper case.
    static QString objectPath(const QUuid& organizationId, Photo::EntityType entityType,
                              const QUuid& entityId, const QUuid& objectId,
                              const QString& fileName);
    // From the lower-cased extension; "image/jpeg" for anything not listed.
    static QString contentType(const QString& fileName);
    // The whole file, or a FileReadError; blocking, so run it off the main thread.
    static QByteArray readFile(const QString& filePath);

    static inline const QString kBucket = QStringLiteral("photos");

private:
    RecordTable<Photo> m_table;
};
