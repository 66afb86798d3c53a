#pragma once

#include "backend/Latch.h"
#include "errors/TWError.h"
#include "services/PhotosService.h"

#include <QCoro/QCoroTimer>
#include <QHash>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

namespace tw::test {

// Photos kept in memory. Uploads of paths named in `failing` throw that text;
// every call waits one turn of the event loop, as a request would.
class FakePhotosService final : public PhotosService {
public:
    explicit FakePhotosService(BackendClient& client) : PhotosService(client) {}

    QList<Photo> stored;
    QHash<QString, QString> failing;
    std::optional<QString> removeFailure;
    std::optional<QString> listFailure;
    QStringList uploadedPaths;
    int uploadCalls = 0; // counted as each call starts, before it waits
    int listCalls = 0;

    QCoro::Task<Photo> upload(QUuid organizationId, Photo::EntityType entityType, QUuid entityId,
                              QString filePath) override {
        ++uploadCalls;
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (failing.contains(filePath))
            throw TWError::message(failing.value(filePath));
        // The real service's own file checks (missing, folder, over the cap).
        (void)PhotosService::readFile(filePath);
        uploadedPaths.append(filePath);
        Photo photo;
        photo.id = QUuid::createUuid();
        photo.organizationId = organizationId;
        photo.entityType = entityType;
        photo.entityId = entityId;
        photo.fileName = filePath.section(u'/', -1);
        photo.storagePath = photo.fileName.value();
        stored.prepend(photo);
        co_return photo;
    }
    // While set, each list call waits for its own gate in `heldLists` to
    // open, so a test decides which answer arrives first.
    bool holdLists = false;
    QList<std::shared_ptr<Latch>> heldLists;
    int listsAnswered = 0;
    QCoro::Task<QList<Photo>> list(QUuid, Photo::EntityType, QUuid entityId) override {
        ++listCalls;
        if (holdLists) {
            const auto gate = std::make_shared<Latch>();
            heldLists.append(gate);
            co_await gate->wait();
        } else {
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        }
        ++listsAnswered;
        if (listFailure)
            throw TWError::message(*listFailure);
        QList<Photo> ofRecord = stored;
        ofRecord.removeIf([&](const Photo& p) { return p.entityId != entityId; });
        co_return ofRecord;
    }
    // Without it there is no file server here: the tile keeps its spinner.
    std::optional<QUrl> signedAddress;
    // While set, addresses are handed out only once `addressGate` opens.
    bool holdAddresses = false;
    Latch addressGate;
    int addressesAnswered = 0;
    QCoro::Task<QUrl> signedUrl(Photo, int) override {
        if (!signedAddress)
            throw TWError::message(QStringLiteral("no storage in this test"));
        if (holdAddresses)
            co_await addressGate.wait();
        else
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        ++addressesAnswered;
        co_return QUrl(*signedAddress);
    }
    QCoro::Task<void> remove(Photo photo) override {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (removeFailure)
            throw TWError::message(*removeFailure);
        stored.removeIf([&](const Photo& p) { return p.id == photo.id; });
    }
};

} // namespace tw::test
