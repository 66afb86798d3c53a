#pragma once

#include "features/support/FakeRecordTable.h"

#include "backend/BackendClient.h"
#include "backend/SessionStore.h"
#include "models/Site.h"
#include "services/SitesService.h"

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

} // namespace tw::test
