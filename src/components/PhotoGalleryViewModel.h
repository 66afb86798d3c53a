#pragma once

#include "models/Photo.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

class PhotosService;
class PhotoUploads;

// The photo area of one record: its photos, the load and upload flags and the
// last failure's text. Every backend call goes through PhotosService; the list
// is read once per record id and then patched by uploads and removals. Upload
// runs belong to PhotoUploads, so they finish after the gallery has gone, and
// a gallery opened later for the same record still hears of them.
class PhotoGalleryViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isUploading READ isUploading NOTIFY isUploadingChanged)
    Q_PROPERTY(bool isTargeted READ isTargeted WRITE setTargeted NOTIFY isTargetedChanged)

public:
    PhotoGalleryViewModel(PhotosService& service, QUuid organizationId,
                          Photo::EntityType entityType, std::optional<QUuid> entityId,
                          bool canWrite, QObject* parent = nullptr,
                          PhotoUploads* uploads = nullptr);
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

    // Whether the user can see this gallery. Only then does it take the
    // failures of its record's uploads; a closed editor's go to whoever shows
    // PhotoUploads' unwatched failures. On screen until told otherwise.
    void setOnScreen(bool onScreen);

    // Another record: a load still running for the previous id is dropped and
    // the new id's list is read.
    void setEntityId(std::optional<QUuid> entityId);

    // Reads the record's list; the returned list replaces the shown one. A
    // failure keeps the shown photos and leaves its text in `error`.
    QCoro::Task<void> load();
    // Reads the list unless a read was already started for this record.
    void loadIfNeeded();
    // Uploads the files one after another; each new photo goes first. A file
    // that fails does not stop the run; `error` then names every file of the
    // run that has failed, each with its reason.
    // Completes when the run has ended, even if this gallery has gone by then.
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
    void updateWatch();
    void takeUploaded(const QUuid& entityId, const Photo& photo);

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
    // The shell's, which may go first when the whole window goes.
    QPointer<PhotoUploads> m_uploads;
    bool m_onScreen = true;
    // The record whose failures this gallery has said it will show.
    std::optional<QUuid> m_watched;
    // Photos that came in from an upload while a list read was on its way: an
    // answer read before they were stored must not make them vanish.
    QList<Photo> m_uploadedDuringLoad;
};
