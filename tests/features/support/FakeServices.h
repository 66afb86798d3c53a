/*
 * Provides test doubles for the screens' services. Each Fake*Service is a subclass of the real
 * service, built on a backend client it never uses, that overrides the calls the screens make. It
 * appends each request to a public list, then answers through a FakeRecordTable, so a test can
 * script rows, failures and gates. The record builders give each row new random ids. Most writes
 * answer with a row built only from the request; FakePunchService instead starts from the listed
 * row. table.rows changes only in turnover list and seeding and in the invitation create and
 * revoke calls.
 */
#pragma once

#include "features/support/FakeRecordTable.h"

#include "backend/BackendClient.h"
#include "backend/SessionStore.h"
#include "models/Asset.h"
#include "models/Cable.h"
#include "models/Site.h"
#include "services/AssetsService.h"
#include "services/PunchService.h"
#include "models/PunchItem.h"
#include "services/CablesService.h"
#include "services/SitesService.h"
#include "services/TurnoverService.h"
#include "services/AuthService.h"
#include "services/OrganizationService.h"
#include "services/TeamService.h"

#include <QDateTime>
#include <QHash>
#include <QUrl>

namespace tw::test {

// A backend client that is never reached: the fake services answer first.
struct UnreachableClient {
    // Declared before `client`, which is given its address, so the store is built first and
    // destroyed last.
    InMemorySessionStore store;
    BackendClient client{QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("key"),
                         &store};
};

// Each call makes a new id and organization id, so built rows never match a test's organization
// unless it sets one.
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

// Every override ignores the organization id and answers from `table`.
class FakeSitesService : public SitesService {
public:
    explicit FakeSitesService(BackendClient& client) : SitesService(client) {}

    FakeRecordTable<Site> table;
    QList<SiteInsert> inserts;
    QList<std::pair<QUuid, SiteUpdate>> updates;

    QCoro::Task<QList<Site>> list(QUuid) override { return table.list(); }
    // The insert is recorded before the table's gate, so a create that is held or fails is still
    // in `inserts`. Its answer has a new id and the current time as createdAt.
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
    // The answer carries only the id and the changed fields; its organization id and createdAt are
    // left empty.
    QCoro::Task<Site> update(QUuid id, SiteUpdate changes) override {
        updates.append({id, changes});
        Site site;
        site.id = id;
        site.name = changes.name;
        site.address = changes.address;
        site.status = changes.status;
        return table.write(site);
    }
    // Deletes go through the table's write, so writeFailure and writeGate apply to them too, and
    // the id reaches `removed` only if that write succeeds.
    QCoro::Task<void> remove(QUuid id) override { return table.remove(id); }
};

// The default site id is made again on each call, so lines built without one each get a different
// site.
inline TurnoverItem turnoverRecord(const QString& text, bool complete = false, qint64 sortOrder = 0,
                                   QUuid siteId = QUuid::createUuid()) {
    TurnoverItem item;
    item.id = QUuid::createUuid();
    item.organizationId = QUuid::createUuid();
    item.siteId = siteId;
    item.item = text;
    item.complete = complete;
    item.sortOrder = sortOrder;
    return item;
}

// Lists take `table` (per site when `rowsBySite` has the site); writes record
// what was sent and answer with the row the backend would store.
class FakeTurnoverService : public TurnoverService {
public:
    explicit FakeTurnoverService(BackendClient& client) : TurnoverService(client) {}

    FakeRecordTable<TurnoverItem> table;
    QHash<QUuid, QList<TurnoverItem>> rowsBySite;
    QList<std::optional<QUuid>> listedSites;
    QList<TurnoverInsert> inserts;
    QList<std::pair<QUuid, TurnoverUpdate>> updates;
    QList<QUuid> seededSites;

    // When rowsBySite has the site, its rows replace table.rows and stay there for later calls.
    // Otherwise, and when no site is given, the current table.rows is listed. Every request is
    // recorded in listedSites, including a request with no site.
    QCoro::Task<QList<TurnoverItem>> list(QUuid, std::optional<QUuid> siteId) override {
        listedSites.append(siteId);
        if (siteId && rowsBySite.contains(*siteId))
            table.rows = rowsBySite.value(*siteId);
        return table.list();
    }
    QCoro::Task<TurnoverItem> create(TurnoverInsert insert) override {
        inserts.append(insert);
        TurnoverItem item;
        item.id = QUuid::createUuid();
        item.organizationId = insert.organizationId;
        item.siteId = insert.siteId;
        item.item = insert.item;
        item.complete = insert.complete;
        item.sortOrder = insert.sortOrder;
        return table.write(item);
    }
    // The answer has the id and the changed fields only, with no site or organization.
    QCoro::Task<TurnoverItem> update(QUuid id, TurnoverUpdate changes) override {
        updates.append({id, changes});
        TurnoverItem item;
        item.id = id;
        item.item = changes.item;
        item.complete = changes.complete;
        item.sortOrder = changes.sortOrder;
        return table.write(item);
    }
    QCoro::Task<void> remove(QUuid id) override { return table.remove(id); }
    // Lines get their index as sort order, so a five-line template is ordered 0 to 4. They replace
    // table.rows and are answered through list(), so listFailure and listGate apply and listCalls
    // counts the call.
    QCoro::Task<QList<TurnoverItem>> seedTemplate(QUuid organizationId, QUuid siteId) override {
        seededSites.append(siteId);
        QList<TurnoverItem> seeded;
        const QStringList lines = TurnoverItem::defaultTemplate();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            TurnoverItem item = turnoverRecord(lines.at(i), false, i, siteId);
            item.organizationId = organizationId;
            seeded.append(item);
        }
        table.rows = seeded;
        return table.list();
    }
};

// The site, type and status are given; the ids are new on each call.
inline Asset assetRecord(QUuid siteId, std::optional<QString> type,
                         Asset::Status status = Asset::Status::pending) {
    Asset asset;
    asset.id = QUuid::createUuid();
    asset.organizationId = QUuid::createUuid();
    asset.siteId = siteId;
    asset.type = std::move(type);
    asset.status = status;
    return asset;
}

// An asset of some site, for counts that look only at the status.
inline Asset assetRecord(Asset::Status status) {
    return assetRecord(QUuid::createUuid(), std::nullopt, status);
}

// Each call puts the item in a new site and a new organization; the title is fixed.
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


class FakeAssetsService : public AssetsService {
public:
    explicit FakeAssetsService(BackendClient& client) : AssetsService(client) {}

    FakeRecordTable<Asset> table;
    QList<AssetInsert> inserts;
    QList<std::pair<QUuid, AssetUpdate>> updates;

    QCoro::Task<QList<Asset>> list(QUuid, std::optional<QUuid>) override { return table.list(); }
    // The insert is turned into an AssetUpdate so that create and update fill the same fields
    // through applyTo.
    QCoro::Task<Asset> create(AssetInsert insert) override {
        inserts.append(insert);
        Asset asset;
        asset.id = QUuid::createUuid();
        asset.organizationId = insert.organizationId;
        applyTo(asset, AssetUpdate{insert.siteId, insert.type, insert.model, insert.serial,
                                   insert.ip, insert.location, insert.status, insert.notes});
        return table.write(asset);
    }
    QCoro::Task<Asset> update(QUuid id, AssetUpdate changes) override {
        updates.append({id, changes});
        Asset asset;
        asset.id = id;
        applyTo(asset, changes);
        return table.write(asset);
    }
    QCoro::Task<void> remove(QUuid id) override { return table.remove(id); }

private:
    // Copies every field an AssetUpdate carries; fields it lacks keep their defaults.
    static void applyTo(Asset& asset, const AssetUpdate& changes) {
        asset.siteId = changes.siteId;
        asset.type = changes.type;
        asset.model = changes.model;
        asset.serial = changes.serial;
        asset.ip = changes.ip;
        asset.location = changes.location;
        asset.status = changes.status;
        asset.notes = changes.notes;
    }
};

// Defaults give a CAT6 cable with no length.
inline Cable cableRecord(QUuid siteId, const QString& from, const QString& to,
                         const QString& type = QStringLiteral("CAT6"),
                         std::optional<double> lengthFt = std::nullopt) {
    Cable cable;
    cable.id = QUuid::createUuid();
    cable.organizationId = QUuid::createUuid();
    cable.siteId = siteId;
    cable.fromLocation = from;
    cable.toLocation = to;
    cable.cableType = type;
    cable.lengthFt = lengthFt;
    return cable;
}

// Builds each request body as the real service does before sending, so a
// length that cannot be written fails here too and is never recorded as sent.
class FakeCablesService : public CablesService {
public:
    explicit FakeCablesService(BackendClient& client) : CablesService(client) {}

    FakeRecordTable<Cable> table;
    QList<CableInsert> inserts;
    QList<std::pair<QUuid, CableUpdate>> updates;

    QCoro::Task<QList<Cable>> list(QUuid, std::optional<QUuid>) override { return table.list(); }
    // Because toJson runs before the append, a body that cannot be built leaves both `inserts` and
    // the table's writeCalls unchanged.
    QCoro::Task<Cable> create(CableInsert insert) override {
        (void)insert.toJson();
        inserts.append(insert);
        Cable cable;
        cable.id = QUuid::createUuid();
        cable.organizationId = insert.organizationId;
        applyTo(cable, CableUpdate{insert.siteId, insert.fromLocation, insert.toLocation,
                                   insert.cableType, insert.lengthFt, insert.label, insert.notes});
        QCoro::Task<Cable> answer = table.write(cable);
        co_return co_await answer;
    }
    QCoro::Task<Cable> update(QUuid id, CableUpdate changes) override {
        (void)changes.toJson();
        updates.append({id, changes});
        Cable cable;
        cable.id = id;
        applyTo(cable, changes);
        QCoro::Task<Cable> answer = table.write(cable);
        co_return co_await answer;
    }
    QCoro::Task<void> remove(QUuid id) override { return table.remove(id); }

private:
    static void applyTo(Cable& cable, const CableUpdate& changes) {
        cable.siteId = changes.siteId;
        cable.fromLocation = changes.fromLocation;
        cable.toLocation = changes.toLocation;
        cable.cableType = changes.cableType;
        cable.lengthFt = changes.lengthFt;
        cable.label = changes.label;
        cable.notes = changes.notes;
    }
};

// Defaults give a field_tech with no email.
inline TeamMember teamMember(const QString& name, const QString& role = QStringLiteral("field_tech"),
                             const QString& email = QString()) {
    TeamMember member;
    member.id = QUuid::createUuid();
    member.organizationId = QUuid::createUuid();
    member.name = name;
    member.role = role;
    member.email = email;
    return member;
}

// The organization id and expiry are left empty; createInvite sets the organization.
inline OrganizationInvite invite(const QString& email, const QString& status = QStringLiteral("pending"),
                                 Role role = Role::fieldTech) {
    OrganizationInvite out;
    out.id = QUuid::createUuid();
    out.email = email;
    out.role = role;
    out.status = status;
    return out;
}

class FakeTeamService : public TeamService {
public:
    explicit FakeTeamService(BackendClient& client) : TeamService(client) {}

    // The arguments of one createInvite call, kept in `sent`.
    struct SentInvite {
        QUuid organizationId;
        QString email;
        Role role;
        qint64 days;
    };

    FakeRecordTable<TeamMember> members;
    // Its write failure and gate hold the invitation and revoke procedures.
    FakeRecordTable<OrganizationInvite> invites;
    QList<TeamMemberInsert> inserts;
    QList<std::pair<QUuid, TeamMemberUpdate>> updates;
    QList<SentInvite> sent;
    QList<QUuid> revoked;

    QCoro::Task<QList<TeamMember>> list(QUuid) override { return members.list(); }
    QCoro::Task<TeamMember> create(TeamMemberInsert insert) override {
        inserts.append(insert);
        TeamMember member;
        member.id = QUuid::createUuid();
        member.organizationId = insert.organizationId;
        member.name = insert.name;
        member.email = insert.email;
        member.role = insert.role;
        member.phone = insert.phone;
        member.siteIds = insert.siteIds;
        return members.write(member);
    }
    QCoro::Task<TeamMember> update(QUuid id, TeamMemberUpdate changes) override {
        updates.append({id, changes});
        TeamMember member;
        member.id = id;
        member.name = changes.name;
        member.email = changes.email;
        member.role = changes.role;
        member.phone = changes.phone;
        member.siteIds = changes.siteIds;
        return members.write(member);
    }
    QCoro::Task<void> remove(QUuid id) override { return members.remove(id); }
    QCoro::Task<QList<OrganizationInvite>> listInvites(QUuid) override { return invites.list(); }
    // The call is recorded in `sent` before the gate. Only a successful write puts the invitation
    // at the front of invites.rows, so later lists show the newest first. A failed write leaves
    // the rows as they were.
    QCoro::Task<void> createInvite(QUuid organizationId, QString email, Role role,
                                   qint64 days) override {
        sent.append({organizationId, email, role, days});
        OrganizationInvite stored = invite(email, QStringLiteral("pending"), role);
        stored.organizationId = organizationId;
        co_await invites.write(stored);
        invites.rows.prepend(stored);
    }
    // Goes through invites.remove, so the write failure and gate apply. On success the id is in
    // both invites.removed and `revoked`. The row is kept with the status "revoked", so
    // listInvites still returns it.
    QCoro::Task<void> revokeInvite(QUuid id) override {
        co_await invites.remove(id);
        revoked.append(id);
        for (OrganizationInvite& row : invites.rows) {
            if (row.id == id)
                row.status = QStringLiteral("revoked");
        }
    }
};

class FakeOrganizationService : public OrganizationService {
public:
    explicit FakeOrganizationService(BackendClient& client) : OrganizationService(client) {}

    struct Rename {
        QUuid id;
        QString name;
        std::optional<QString> companyName;
    };
    FakeRecordTable<Organization> table;
    QList<Rename> renames;

    // Each call is recorded as given. The name is always replaced, but the company name only when
    // one is given. For example, passing no company name answers with the organization's current
    // value.
    QCoro::Task<Organization> update(Organization organization, QString name,
                                     std::optional<QString> companyName) override {
        renames.append({organization.id, name, companyName});
        organization.name = name;
        if (companyName)
            organization.companyName = companyName;
        return table.write(organization);
    }
};

class FakeAuthService : public AuthService {
public:
    explicit FakeAuthService(BackendClient& client) : AuthService(client) {}

    std::optional<QString> failure;
    QPointer<Gate> gate;
    int deletions = 0;

    // The failure is read before waiting on the gate, so changing `failure` while the call is held
    // does not change its outcome.
    QCoro::Task<void> deleteAccount() override {
        ++deletions;
        const std::optional<QString> refusal = failure;
        co_await passGate(gate);
        if (refusal)
            throw FakeError(*refusal);
    }
};

// An overload picked by a title string, unlike the one above, which is picked by status and
// priority.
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
        // Starts from the listed row, so fields a PunchUpdate lacks, such as createdAt and
        // organization, carry over. A listed due day stays when changes.dueDate is empty.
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
        // Only the status changes; every other field is the listed row's.
        PunchItem item = stored(id);
        item.status = PunchItem::Status::resolved;
        return table.write(item);
    }
    QCoro::Task<void> remove(QUuid id) override { return table.remove(id); }

private:
    // Looks the id up in the current table.rows. When it is not listed, a blank item with only the
    // id comes back, so update and resolve still answer for it.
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
