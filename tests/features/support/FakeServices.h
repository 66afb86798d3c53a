#pragma once

#include "features/support/FakeRecordTable.h"

#include "backend/BackendClient.h"
#include "backend/SessionStore.h"
#include "models/Site.h"
#include "services/SitesService.h"
#include "services/AuthService.h"
#include "services/OrganizationService.h"
#include "services/TeamService.h"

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
    QCoro::Task<void> createInvite(QUuid organizationId, QString email, Role role,
                                   qint64 days) override {
        sent.append({organizationId, email, role, days});
        OrganizationInvite stored = invite(email, QStringLiteral("pending"), role);
        stored.organizationId = organizationId;
        co_await invites.write(stored);
        invites.rows.prepend(stored);
    }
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

    QCoro::Task<void> deleteAccount() override {
        ++deletions;
        const std::optional<QString> refusal = failure;
        co_await passGate(gate);
        if (refusal)
            throw FakeError(*refusal);
    }
};

} // namespace tw::test
