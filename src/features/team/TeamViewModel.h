#pragma once

#include "components/records/RecordListViewModel.h"
#include "components/records/SearchableRows.h"
#include "features/team/TeamMemberEditorResult.h"
#include "models/OrganizationInvite.h"
#include "models/Role.h"
#include "models/TeamMember.h"

class TeamService;

// The team screen's state: the roster in name order and the workspace's
// invitations of every status. Writes patch the roster; invitations are read
// again after each send or revoke, since the backend decides their statuses.
class TeamViewModel : public RecordListViewModel {
    Q_OBJECT
public:
    explicit TeamViewModel(TeamService& service, QObject* parent = nullptr);

    const QList<TeamMember>& members() const { return m_members.rows(); }
    const TeamMember& member(qsizetype row) const { return m_members.at(row); }
    bool isEmpty() const override { return m_members.isEmpty(); }
    QUuid recordId(qsizetype row) const override { return m_members.at(row).id; }
    std::optional<qsizetype> rowWithId(const QUuid& id) const override {
        return m_members.indexOf(id);
    }

    const QList<OrganizationInvite>& invites() const { return m_invites; }
    // The invitations still waiting for an answer, in list order.
    QList<OrganizationInvite> pendingInvites() const;

    // Never fails: a failure ends in `error`. The members are taken first;
    // when they fail the invitations are not taken either.
    QCoro::Task<void> load(QUuid organizationId);
    // These fail with the service's error and leave the lists as they were.
    QCoro::Task<void> create(TeamMemberInsert insert);
    QCoro::Task<void> update(QUuid id, TeamMemberUpdate changes);
    QCoro::Task<void> remove(TeamMember member);
    QCoro::Task<void> save(TeamMemberEditorResult result);
    // The address goes out exactly as typed, valid for seven days.
    QCoro::Task<void> invite(QUuid organizationId, QString email, Role role);
    QCoro::Task<void> revoke(OrganizationInvite invite, QUuid organizationId);

    // Code point order of the composed names: no case folding, no locale, a
    // prefix first.
    static bool nameBefore(const TeamMember& a, const TeamMember& b);
    static QString searchKey(const TeamMember& member);

    static constexpr qint64 kInviteDays = 7;

protected:
    QList<qsizetype> computeVisibleRows() const override;

private:
    QCoro::Task<void> rereadInvites(QUuid organizationId);

    TeamService& m_service;
    SearchableRows<TeamMember> m_members{&TeamViewModel::searchKey};
    QList<OrganizationInvite> m_invites;
};
