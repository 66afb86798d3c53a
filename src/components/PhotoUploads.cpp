/*
 * Counts, per record, the upload runs under way and the galleries watching it, and routes each
 * run's outcomes by those counts: stored photos go out as `uploaded`, failures go to `failed` only
 * while the record is watched, and a run ending unwatched with failures sends one
 * `unwatchedFailure`.
 */
#include "components/PhotoUploads.h"

#include "app/ReadableDescription.h"
#include "components/UploadFailureMessage.h"
#include "services/PhotosService.h"

#include <QFileInfo>
#include <QPointer>

#include <optional>

PhotoUploads::PhotoUploads(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("photoUploads"));
}

PhotoUploads::~PhotoUploads() = default;

// Looks at the object itself first, then at each ancestor, and only among direct children, so the
// nearest owner wins.
PhotoUploads* PhotoUploads::of(const QObject* object) {
    for (const QObject* o = object; o != nullptr; o = o->parent()) {
        if (auto* found = o->findChild<PhotoUploads*>(QString(), Qt::FindDirectChildrenOnly))
            return found;
    }
    return nullptr;
}

QCoro::Task<void> PhotoUploads::start(PhotosService& service, QUuid organizationId,
                                      Photo::EntityType entityType, QUuid entityId,
                                      QStringList filePaths) {
    // The run suspends at every upload; this pointer turns null if the object is destroyed
    // meanwhile, and it is checked before any member is touched.
    QPointer<PhotoUploads> self(this);
    // Counted rather than flagged, so two overlapping runs for one record keep isRunning true
    // until both have ended.
    ++m_running[entityId];
    QList<FailedUpload> failures;
    for (const QString& path : filePaths) {
        std::optional<Photo> stored;
        std::exception_ptr failure;
        try {
            stored = co_await service.upload(organizationId, entityType, entityId, path);
        } catch (...) {
            failure = std::current_exception();
        }
        // Whoever would hear of it is gone; the remaining files still go up.
        if (!self)
            continue;
        if (stored) {
            reportUploaded(entityId, *stored);
        } else {
            // The list grows through the run, so each report names every file failed so far: after
            // a.jpg and then b.jpg fail, the second message names both.
            failures.append({QFileInfo(path).fileName(), readableDescription(failure)});
            reportFailed(entityId, failures);
        }
    }
    if (!self)
        co_return;
    // An editor that watched the whole run has shown every failure as it came.
    if (!failures.isEmpty() && m_watchers.value(entityId) <= 0)
        Q_EMIT unwatchedFailure(uploadFailureMessage(failures));
    finishRun(entityId);
}

void PhotoUploads::watch(const QUuid& entityId) {
    ++m_watchers[entityId];
}

void PhotoUploads::unwatch(const QUuid& entityId) {
    auto it = m_watchers.find(entityId);
    if (it == m_watchers.end())
        return;
    // Entries that reach zero are removed, and an unwatch for a record with no entry returns
    // early, so the count never goes below zero.
    if (--it.value() <= 0)
        m_watchers.erase(it);
}

void PhotoUploads::reportUploaded(const QUuid& entityId, const Photo& photo) {
    Q_EMIT uploaded(entityId, photo);
}

void PhotoUploads::reportFailed(const QUuid& entityId, const QList<FailedUpload>& failures) {
    if (m_watchers.value(entityId) > 0)
        Q_EMIT failed(entityId, uploadFailureMessage(failures));
}

void PhotoUploads::finishRun(const QUuid& entityId) {
    auto it = m_running.find(entityId);
    if (it != m_running.end() && --it.value() <= 0)
        m_running.erase(it);
    Q_EMIT runFinished(entityId);
}
