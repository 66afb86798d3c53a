#pragma once

#include "models/OrganizationInvite.h"
#include "models/Role.h"
#include "models/TeamMember.h"
#include "services/RecordTable.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUuid>

class BackendClient;

// The workspace's roster of team members (by name) and its e-mail invitations.
// Roster entries are labels for people on the job; they grant nothing.
//
// Operations are virtual so screen tests can hand in a fake; C++ reserves
// `delete`, so the record's delete is `remove`.
class TeamService {
public:
    explicit TeamService(BackendClient& client);
    virtual ~TeamService() = default;

    // The one instance over SupabaseService's client, made on first use.
    static TeamService& shared();

    virtual QCoro::Task<QList<TeamMember>> list(QUuid organizationId);
    virtual QCoro::Task<TeamMember> create(TeamMemberInsert insert);
    virtual QCoro::Task<TeamMember> update(QUuid id, TeamMemberUpdate changes);
    virtual QCoro::Task<void> remove(QUuid id);

    // Invitations of every status, newest first; the screen picks the pending ones.
    virtual QCoro::Task<QList<OrganizationInvite>> listInvites(QUuid organizationId);
    // The address goes out exactly as given: the backend decides what it accepts.
    virtual QCoro::Task<void> createInvite(QUuid organizationId, QString email, Role role,
                                           qint64 days);
    virtual QCoro::Task<void> revokeInvite(QUuid id);

private:
    RecordTable<TeamMember> m_members;
    RecordTable<OrganizationInvite> m_invites;
};
