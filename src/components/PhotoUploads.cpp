#include "components/PhotoUploads.h"

#include "app/ReadableDescription.h"
#include "services/PhotosService.h"

#include <QFileInfo>
#include <QPointer>

#include <optional>

PhotoUploads::PhotoUploads(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("photoUploads"));
}

PhotoUploads::~PhotoUploads() = default;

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
    QPointer<PhotoUploads> self(this);
    ++m_running[entityId];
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
        if (stored)
            reportUploaded(entityId, *stored);
        else
            reportFailed(entityId, path, readableDescription(failure));
    }
    if (self)
        finishRun(entityId);
}

void PhotoUploads::watch(const QUuid& entityId) {
    ++m_watchers[entityId];
}

void PhotoUploads::unwatch(const QUuid& entityId) {
    auto it = m_watchers.find(entityId);
    if (it == m_watchers.end())
        return;
    if (--it.value() <= 0)
        m_watchers.erase(it);
}

void PhotoUploads::reportUploaded(const QUuid& entityId, const Photo& photo) {
    Q_EMIT uploaded(entityId, photo);
}

void PhotoUploads::reportFailed(const QUuid& entityId, const QString& filePath,
                                const QString& description) {
    if (m_watchers.value(entityId) > 0) {
        Q_EMIT failed(entityId, description);
        return;
    }
    // Its editor is closed: name the file, since nothing else says which.
    Q_EMIT unwatchedFailure(QStringLiteral("\u201C%1\u201D was not uploaded: %2")
                                .arg(QFileInfo(filePath).fileName(), description));
}

void PhotoUploads::finishRun(const QUuid& entityId) {
    auto it = m_running.find(entityId);
    if (it != m_running.end() && --it.value() <= 0)
        m_running.erase(it);
    Q_EMIT runFinished(entityId);
}
