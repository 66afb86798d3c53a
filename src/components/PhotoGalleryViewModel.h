#pragma once

#include "models/Photo.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

class PhotosService;

// The photo area of one record: its photos, the load and upload flags and the
// last failure's text. Every backend call goes through PhotosService; the list
// is read once per record id and then patched by uploads and removals.
class PhotoGalleryViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isUploading READ isUploading NOTIFY isUploadingChanged)
    Q_PROPERTY(bool isTargeted READ isTargeted WRITE setTargeted NOTIFY isTargetedChanged)

public:
    PhotoGalleryViewModel(PhotosService& service, QUuid organizationId,
                          Photo::EntityType entityType, std::optional<QUuid> entityId,
                          bool canWrite, QObject* parent = nullptr);
    ~PhotoGalleryViewModel() override;

    PhotosService& service() const { return m_service; }
    QUuid organizationId() const { return m_organizationId; }
    Photo::EntityType entityType() const { return m_entityType; }
    const std::optional<QUuid>& entityId() const { return m_entityId; }
    bool canWrite() const { return m_canWrite; }

    const QList<Photo>& photos() const { return m_photos; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& error() const { return m_error; }
    bool isUploading() const { return m_isUploading; }
    bool isTargeted() const { return m_isTargeted; }
    void setTargeted(bool targeted);

    // Add Photo shows, and drops are taken, only for a saved record and a role
    // that may upload.
    bool acceptsFiles() const { return m_canWrite && m_entityId.has_value(); }

    // Another record: a load still running for the previous id is dropped and
    // the new id's list is read.
    void setEntityId(std::optional<QUuid> entityId);

    // Reads the record's list; the returned list replaces the shown one. A
    // failure keeps the shown photos and leaves its text in `error`.
    QCoro::Task<void> load();
    // Reads the list unless a read was already started for this record.
    void loadIfNeeded();
    // Uploads the files one after another; each new photo goes first. A file
    // that fails leaves its text in `error` and the run goes on with the next.
    QCoro::Task<void> upload(QStringList filePaths);
    // Removes the photo's file and row; on success its tile goes.
    QCoro::Task<void> remove(Photo photo);

    // A drop of file addresses. Refused (false) unless files are accepted;
    // otherwise the local files among them are uploaded in drop order, and
    // addresses that name no local file are skipped without a word.
    bool handleDrop(const QList<QUrl>& urls);

Q_SIGNALS:
    void photosChanged();
    void isLoadingChanged(bool loading);
    void errorChanged();
    void isUploadingChanged(bool uploading);
    void isTargetedChanged(bool targeted);
    void entityIdChanged();

private:
    void setPhotos(QList<Photo> photos);
    void setLoading(bool loading);
    void setError(std::optional<QString> error);
    void setUploading(bool uploading);

    PhotosService& m_service;
    QUuid m_organizationId;
    Photo::EntityType m_entityType;
    std::optional<QUuid> m_entityId;
    bool m_canWrite;

    QList<Photo> m_photos;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    bool m_isUploading = false;
    bool m_isTargeted = false;
    // Tells a load's answer for an earlier id from the current one.
    quint64 m_loadGeneration = 0;
    std::optional<QUuid> m_loadStartedFor;
    // Tells an upload run for a record shown earlier from one for this record.
    quint64 m_recordGeneration = 0;
};
