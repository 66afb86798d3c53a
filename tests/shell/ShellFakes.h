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
    ~FakePhotosService() override { *m_alive = false; }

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
        auto turn = aTurn();
        ensureAlive(co_await std::move(turn));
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
            const auto alive = m_alive;
            co_await gate->wait();
            ensureAlive(*alive);
        } else {
            auto turn = aTurn();
            ensureAlive(co_await std::move(turn));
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
        if (holdAddresses) {
            co_await addressGate.wait();
        } else {
            auto turn = aTurn();
            ensureAlive(co_await std::move(turn));
        }
        ++addressesAnswered;
        co_return QUrl(*signedAddress);
    }
    QCoro::Task<void> remove(Photo photo) override {
        auto turn = aTurn();
        ensureAlive(co_await std::move(turn));
        if (removeFailure)
            throw TWError::message(*removeFailure);
        stored.removeIf([&](const Photo& p) { return p.id == photo.id; });
    }

private:
    // A test can end, and take this fake with it, while a gallery's call is
    // still on its way: the call then fails instead of touching freed members.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    // One turn of the event loop, as a request would take; whether this fake
    // still lives after it.
    QCoro::Task<bool> aTurn() {
        const auto alive = m_alive;
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        co_return *alive;
    }
    static void ensureAlive(bool alive) {
        if (!alive)
            throw TWError::message(QStringLiteral("the test ended before this call did"));
    }
};

} // namespace tw::test
