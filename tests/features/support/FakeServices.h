#pragma once

#include "features/support/FakeRecordTable.h"

#include "backend/BackendClient.h"
#include "backend/SessionStore.h"
#include "models/PunchItem.h"
#include "models/Site.h"
#include "services/PunchService.h"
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

inline PunchItem punchRecord(const QString& title,
                             PunchItem::Priority priority = PunchItem::Priority::medium,
                             PunchItem::Status status = PunchItem::Status::open,
                             std::optional<QDateTime> createdAt = std::nullopt) {
    PunchItem item;
    item.id = QUuid::createUuid();
    item.organizationId = QUuid::createUuid();
    item.siteId = QUuid::createUuid();
    item.title = title;
    item.priority = priority;
    item.status = status;
    item.createdAt = std::move(createdAt);
    return item;
}

// Writes answer with the row the backend would store: an update without a
// due day keeps the listed row's day, a resolve changes only the status.
class FakePunchService : public PunchService {
public:
    explicit FakePunchService(BackendClient& client) : PunchService(client) {}

    FakeRecordTable<PunchItem> table;
    QList<PunchInsert> inserts;
    QList<std::pair<QUuid, PunchUpdate>> updates;
    QList<QUuid> resolved;

    QCoro::Task<QList<PunchItem>> list(QUuid, std::optional<QUuid>) override {
        return table.list();
    }
    QCoro::Task<PunchItem> create(PunchInsert insert) override {
        inserts.append(insert);
        PunchItem item;
        item.id = QUuid::createUuid();
        item.organizationId = insert.organizationId;
        item.siteId = insert.siteId;
        item.title = insert.title;
        item.category = insert.category;
        item.priority = insert.priority;
        item.status = insert.status;
        item.assignee = insert.assignee;
        item.dueDate = insert.dueDate;
        item.notes = insert.notes;
        item.createdAt = QDateTime::currentDateTimeUtc();
        return table.write(item);
    }
    QCoro::Task<PunchItem> update(QUuid id, PunchUpdate changes) override {
        updates.append({id, changes});
        PunchItem item = stored(id);
        item.siteId = changes.siteId;
        item.title = changes.title;
        item.category = changes.category;
        item.priority = changes.priority;
        item.status = changes.status;
        item.assignee = changes.assignee;
        if (changes.dueDate)
            item.dueDate = changes.dueDate;
        item.notes = changes.notes;
        return table.write(item);
    }
    QCoro::Task<PunchItem> resolve(QUuid id) override {
        resolved.append(id);
        PunchItem item = stored(id);
        item.status = PunchItem::Status::resolved;
        return table.write(item);
    }
    QCoro::Task<void> remove(QUuid id) override { return table.remove(id); }

private:
    PunchItem stored(QUuid id) const {
        for (const PunchItem& row : table.rows) {
            if (row.id == id)
                return row;
        }
        PunchItem item;
        item.id = id;
        return item;
    }
};

} // namespace tw::test
