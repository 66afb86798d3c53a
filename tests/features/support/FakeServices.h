#pragma once

#include "features/support/FakeRecordTable.h"

#include "backend/BackendClient.h"
#include "backend/SessionStore.h"
#include "models/Site.h"
#include "services/AssetsService.h"
#include "services/PunchService.h"
#include "services/SitesService.h"
#include "services/TurnoverService.h"

#include <QDateTime>
#include <QUrl>

namespace tw::test {

// A backend client that is never reached: the fake services answer first.
struct UnreachableClient {
    InMemorySessionStore store;
    BackendClient client{QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("key"),
                         &store};
};

inline Site siteRecord(const QString& name, Site::Status status = Site::Status::active,
                       std::optional<QString> address = std::nullopt) {
    Site site;
    site.id = QUuid::createUuid();
    site.organizationId = QUuid::createUuid();
    site.name = name;
    site.address = std::move(address);
    site.status = status;
    return site;
}

class FakeSitesService : public SitesService {
public:
    explicit FakeSitesService(BackendClient& client) : SitesService(client) {}

    FakeRecordTable<Site> table;
    QList<SiteInsert> inserts;
    QList<std::pair<QUuid, SiteUpdate>> updates;

    QCoro::Task<QList<Site>> list(QUuid) override { return table.list(); }
    QCoro::Task<Site> create(SiteInsert insert) override {
        inserts.append(insert);
        Site site;
        site.id = QUuid::createUuid();
        site.organizationId = insert.organizationId;
        site.name = insert.name;
        site.address = insert.address;
        site.status = insert.status;
        site.createdAt = QDateTime::currentDateTimeUtc();
        return table.write(site);
    }
    QCoro::Task<Site> update(QUuid id, SiteUpdate changes) override {
        updates.append({id, changes});
        Site site;
        site.id = id;
        site.name = changes.name;
        site.address = changes.address;
        site.status = changes.status;
        return table.write(site);
    }
    QCoro::Task<void> remove(QUuid id) override { return table.remove(id); }
};

// The dashboard reads only the lists of assets, punch items and checklist
// lines; these fakes script those.
inline Asset assetRecord(Asset::Status status) {
    Asset asset;
    asset.id = QUuid::createUuid();
    asset.organizationId = QUuid::createUuid();
    asset.siteId = QUuid::createUuid();
    asset.status = status;
    return asset;
}

inline PunchItem punchRecord(PunchItem::Status status, PunchItem::Priority priority,
                             std::optional<QDate> dueDate = std::nullopt) {
    PunchItem item;
    item.id = QUuid::createUuid();
    item.organizationId = QUuid::createUuid();
    item.siteId = QUuid::createUuid();
    item.title = QStringLiteral("Punch");
    item.status = status;
    item.priority = priority;
    item.dueDate = dueDate;
    return item;
}

inline TurnoverItem turnoverRecord(bool complete) {
    TurnoverItem item;
    item.id = QUuid::createUuid();
    item.organizationId = QUuid::createUuid();
    item.siteId = QUuid::createUuid();
    item.item = QStringLiteral("Line");
    item.complete = complete;
    return item;
}

// A service of which only the whole-workspace list is scripted.
template <typename Service, typename Record> class FakeListService : public Service {
public:
    explicit FakeListService(BackendClient& client) : Service(client) {}
    FakeRecordTable<Record> table;
    QCoro::Task<QList<Record>> list(QUuid, std::optional<QUuid>) override { return table.list(); }
};

using FakeAssetsListService = FakeListService<AssetsService, Asset>;
using FakePunchListService = FakeListService<PunchService, PunchItem>;
using FakeTurnoverListService = FakeListService<TurnoverService, TurnoverItem>;

} // namespace tw::test
