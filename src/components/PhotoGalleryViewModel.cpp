/*
 * Holds one record's gallery state (photos, loading, uploading, error and the drop highlight) and
 * talks to PhotosService and PhotoUploads. load lists the record's photos and uses a generation
 * counter so that only the latest load applies its result; photos uploaded while a list request is
 * out are merged in afterwards. Uploads run in a PhotoUploads object, the shared one if given, and
 * its signals are filtered by entity id before they touch this model. Which record is watched
 * follows both the entity id and whether the gallery is on screen. Setters emit only on change,
 * except setPhotos, which always emits.
 */
#include "components/PhotoGalleryViewModel.h"

#include "app/ReadableDescription.h"
#include "components/PhotoUploads.h"
#include "services/PhotosService.h"

#include <QPointer>

#include <algorithm>

PhotoGalleryViewModel::PhotoGalleryViewModel(PhotosService& service, QUuid organizationId,
                                             Photo::EntityType entityType,
                                             std::optional<QUuid> entityId, bool canWrite,
                                             QObject* parent, PhotoUploads* uploads)
    : QObject(parent), m_service(service), m_organizationId(organizationId),
      m_entityType(entityType), m_entityId(entityId), m_canWrite(canWrite),
      // Without a shared one the runs still finish; only their news is
      // limited to this gallery.
      m_uploads(uploads ? uploads : new PhotoUploads(this)) {
    // takeUploaded checks the entity id itself; the two lambdas below do the same for failures and
    // finished runs, so news about other records is ignored.
    connect(m_uploads, &PhotoUploads::uploaded, this, &PhotoGalleryViewModel::takeUploaded);
    connect(m_uploads, &PhotoUploads::failed, this,
            [this](const QUuid& id, const QString& message) {
                if (m_entityId == id)
                    setError(message);
            });
    connect(m_uploads, &PhotoUploads::runFinished, this, [this](const QUuid& id) {
        if (m_entityId == id)
            setUploading(false);
    });
    // Registers the starting record with PhotoUploads if the gallery already counts as on screen.
    updateWatch();
    // Opened again while files picked earlier are still going up.
    if (m_entityId && m_uploads->isRunning(*m_entityId))
        setUploading(true);
}

PhotoGalleryViewModel::~PhotoGalleryViewModel() {
    // Only the record this model registered is unwatched.
    if (m_uploads && m_watched)
        m_uploads->unwatch(*m_watched);
}

void PhotoGalleryViewModel::setOnScreen(bool onScreen) {
    m_onScreen = onScreen;
    updateWatch();
}

void PhotoGalleryViewModel::updateWatch() {
    // Only an on-screen gallery watches a record; off screen, wanted is nullopt and any current
    // watch is dropped.
    const std::optional<QUuid> wanted = m_onScreen ? m_entityId : std::nullopt;
    // When wanted already equals watched, no watch or unwatch call is made, so repeated calls have
    // no effect.
    if (!m_uploads || wanted == m_watched)
        return;
    if (m_watched)
        m_uploads->unwatch(*m_watched);
    m_watched = wanted;
    if (m_watched)
        m_uploads->watch(*m_watched);
}

void PhotoGalleryViewModel::takeUploaded(const QUuid& entityId, const Photo& photo) {
    if (m_entityId != entityId)
        return;
    // During a load the photo is also set aside, because the list result replaces m_photos and may
    // predate this upload.
    if (m_isLoading)
        m_uploadedDuringLoad.append(photo);
    // A photo already shown, for example one the list returned, is not added a second time.
    if (std::any_of(m_photos.cbegin(), m_photos.cend(),
                    [&](const Photo& shown) { return shown.id == photo.id; }))
        return;
    QList<Photo> photos = m_photos;
    // New uploads go to the front of the list.
    photos.prepend(photo);
    setPhotos(std::move(photos));
}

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
    updateWatch();
    // Bumping the generation makes any load still waiting for the old record discard its result.
    ++m_loadGeneration;
    // That load's answer will be discarded, so its loading state ends here.
    setLoading(false);
    // An upload still running belongs to the record left behind.
    setUploading(m_entityId && m_uploads && m_uploads->isRunning(*m_entityId));
    Q_EMIT entityIdChanged();
    if (m_entityId)
        load();
}

QCoro::Task<void> PhotoGalleryViewModel::load() {
    if (!m_entityId)
        co_return;
    const QUuid entityId = *m_entityId;
    // Recorded before the await, so loadIfNeeded does not start a second load for the same record.
    m_loadStartedFor = entityId;
    const quint64 generation = ++m_loadGeneration;
    // The QPointer detects that the model was deleted during the await.
    QPointer<PhotoGalleryViewModel> self(this);
    setLoading(true);
    setError(std::nullopt);
    // Uploads collected for an earlier load are not carried into this one.
    m_uploadedDuringLoad.clear();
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
    if (listed) {
        // Each photo uploaded meanwhile that the list lacks is put in front; when the list already
        // has it, the list's copy is kept.
        for (const Photo& photo : std::as_const(m_uploadedDuringLoad)) {
            if (std::none_of(listed->cbegin(), listed->cend(),
                             [&](const Photo& p) { return p.id == photo.id; }))
                listed->prepend(photo);
        }
        m_uploadedDuringLoad.clear();
        setPhotos(std::move(*listed));
    } else
        setError(readableDescription(failure));
    setLoading(false);
}

void PhotoGalleryViewModel::loadIfNeeded() {
    // The first call after construction loads. Later calls for the same record do nothing, even
    // after a failed load.
    if (m_entityId && m_loadStartedFor != m_entityId)
        load();
}

QCoro::Task<void> PhotoGalleryViewModel::upload(QStringList filePaths) {
    if (!m_entityId || !m_uploads)
        co_return;
    // The flag is cleared by the runFinished handler for this record, not when this coroutine
    // ends.
    setUploading(true);
    setError(std::nullopt);
    // The run is the shared object's: it carries on, and reports, without us.
    QCoro::Task<void> run = m_uploads->start(m_service, m_organizationId, m_entityType, *m_entityId,
                                             std::move(filePaths));
    co_await std::move(run);
}

QCoro::Task<void> PhotoGalleryViewModel::remove(Photo photo) {
    QPointer<PhotoGalleryViewModel> self(this);
    std::exception_ptr failure;
    try {
        // The photo leaves the local list only after the service call returns without throwing.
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
    // The removed photo is matched by id, not compared as a whole value.
    photos.removeIf([&](const Photo& p) { return p.id == photo.id; });
    setPhotos(std::move(photos));
}

bool PhotoGalleryViewModel::handleDrop(const QList<QUrl>& urls) {
    // The drop is refused when acceptsFiles is false. Otherwise it counts as taken, even when it
    // held no local file.
    if (!acceptsFiles())
        return false;
    QStringList paths;
    for (const QUrl& url : urls) {
        // Only local files can be uploaded; other URLs, such as web links, are skipped.
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    if (!paths.isEmpty())
        upload(paths);
    return true;
}

void PhotoGalleryViewModel::setPhotos(QList<Photo> photos) {
    m_photos = std::move(photos);
    // Emits even when the list is unchanged, so listeners always rebuild.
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
