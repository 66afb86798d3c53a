#include "components/PhotoGalleryViewModel.h"

#include "app/ReadableDescription.h"
#include "services/PhotosService.h"

#include <QPointer>

PhotoGalleryViewModel::PhotoGalleryViewModel(PhotosService& service, QUuid organizationId,
                                             Photo::EntityType entityType,
                                             std::optional<QUuid> entityId, bool canWrite,
                                             QObject* parent)
    : QObject(parent), m_service(service), m_organizationId(organizationId),
      m_entityType(entityType), m_entityId(entityId), m_canWrite(canWrite) {}

PhotoGalleryViewModel::~PhotoGalleryViewModel() = default;

void PhotoGalleryViewModel::setTargeted(bool targeted) {
    if (m_isTargeted == targeted)
        return;
    m_isTargeted = targeted;
    Q_EMIT isTargetedChanged(targeted);
}

void PhotoGalleryViewModel::setEntityId(std::optional<QUuid> entityId) {
    if (m_entityId == entityId)
        return;
    m_entityId = entityId;
    ++m_loadGeneration;
    ++m_recordGeneration;
    setLoading(false);
    // An upload still running belongs to the record left behind.
    setUploading(false);
    Q_EMIT entityIdChanged();
    if (m_entityId)
        load();
}

QCoro::Task<void> PhotoGalleryViewModel::load() {
    if (!m_entityId)
        co_return;
    const QUuid entityId = *m_entityId;
    m_loadStartedFor = entityId;
    const quint64 generation = ++m_loadGeneration;
    QPointer<PhotoGalleryViewModel> self(this);
    setLoading(true);
    setError(std::nullopt);
    std::optional<QList<Photo>> listed;
    std::exception_ptr failure;
    try {
        listed = co_await m_service.list(m_organizationId, m_entityType, entityId);
    } catch (...) {
        failure = std::current_exception();
    }
    // The gallery went away, or another record's load took over: this answer
    // belongs to nobody.
    if (!self || generation != m_loadGeneration)
        co_return;
    if (listed)
        setPhotos(std::move(*listed));
    else
        setError(readableDescription(failure));
    setLoading(false);
}

void PhotoGalleryViewModel::loadIfNeeded() {
    if (m_entityId && m_loadStartedFor != m_entityId)
        load();
}

QCoro::Task<void> PhotoGalleryViewModel::upload(QStringList filePaths) {
    if (!m_entityId)
        co_return;
    const QUuid entityId = *m_entityId;
    const quint64 record = m_recordGeneration;
    QPointer<PhotoGalleryViewModel> self(this);
    setUploading(true);
    setError(std::nullopt);
    for (const QString& path : filePaths) {
        std::optional<Photo> stored;
        std::exception_ptr failure;
        try {
            stored = co_await m_service.upload(m_organizationId, m_entityType, entityId, path);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        // Another record is showing now: the user asked for these files, so
        // the rest still go up, but what happens to them is not its news.
        if (record != m_recordGeneration)
            continue;
        if (stored) {
            QList<Photo> photos = m_photos;
            photos.prepend(std::move(*stored));
            setPhotos(std::move(photos));
        } else {
            setError(readableDescription(failure));
        }
    }
    if (record == m_recordGeneration)
        setUploading(false);
}

QCoro::Task<void> PhotoGalleryViewModel::remove(Photo photo) {
    QPointer<PhotoGalleryViewModel> self(this);
    std::exception_ptr failure;
    try {
        co_await m_service.remove(photo);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        setError(readableDescription(failure));
        co_return;
    }
    QList<Photo> photos = m_photos;
    photos.removeIf([&](const Photo& p) { return p.id == photo.id; });
    setPhotos(std::move(photos));
}

bool PhotoGalleryViewModel::handleDrop(const QList<QUrl>& urls) {
    if (!acceptsFiles())
        return false;
    QStringList paths;
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    if (!paths.isEmpty())
        upload(paths);
    return true;
}

void PhotoGalleryViewModel::setPhotos(QList<Photo> photos) {
    m_photos = std::move(photos);
    Q_EMIT photosChanged();
}

void PhotoGalleryViewModel::setLoading(bool loading) {
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged(loading);
}

void PhotoGalleryViewModel::setError(std::optional<QString> error) {
    if (m_error == error)
        return;
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

void PhotoGalleryViewModel::setUploading(bool uploading) {
    if (m_isUploading == uploading)
        return;
    m_isUploading = uploading;
    Q_EMIT isUploadingChanged(uploading);
}
