/*
 * Holds the roster as searchable rows kept in name order, and the invitations as the service last
 * listed them. Member writes go through patchUpdated, patchRemoved and saveEditorResult, while
 * each send or revoke ends by listing the invitations again. create, invite, revoke and the reread
 * keep a QPointer across their awaits and return once the view model is gone, so none of them
 * touches a destroyed object.
 */
#include "features/team/TeamViewModel.h"

#include "services/TeamService.h"

#include <algorithm>

TeamViewModel::TeamViewModel(TeamService& service, QObject* parent)
    : RecordListViewModel(parent), m_service(service) {}

// Builds a new list on each call; when no invitation is pending the result is empty.
QList<OrganizationInvite> TeamViewModel::pendingInvites() const {
    QList<OrganizationInvite> pending;
    for (const OrganizationInvite& invite : m_invites) {
        if (invite.isPending())
            pending.append(invite);
    }
    return pending;
}

// Composing first makes a decomposed e plus U+0301 equal to the precomposed U+00E9, so a name
// typed either way sorts to one place.
bool TeamViewModel::nameBefore(const TeamMember& a, const TeamMember& b) {
    // UTF-16 order would put characters beyond the first plane before U+E000..U+FFFF.
    const QList<uint> left = a.name.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.name.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

// The role's display text is part of the key, so searching for a role's label finds its members.
QString TeamViewModel::searchKey(const TeamMember& member) {
    return SearchText::key({member.name, member.email, member.roleDisplay()});
}

QList<qsizetype> TeamViewModel::computeVisibleRows() const {
    return m_members.matching({}, search(), QString());
}

QCoro::Task<void> TeamViewModel::load(QUuid organizationId) {
    // Both requests start now; their answers are taken members first.
    QCoro::Task<SearchableRows<TeamMember>::Indexed> members =
        SearchableRows<TeamMember>::indexed(m_service.list(organizationId),
                                            &TeamViewModel::searchKey);
    QCoro::Task<QList<OrganizationInvite>> invites = m_service.listInvites(organizationId);
    // Each callback replaces its whole list, so rows the service no longer returns disappear on
    // reload.
    QCoro::Task<void> loading = loadInOrder(
        std::move(members), std::move(invites),
        [this](SearchableRows<TeamMember>::Indexed rows) { m_members.assign(std::move(rows)); },
        [this](QList<OrganizationInvite> rows) { m_invites = std::move(rows); });
    co_await loading;
}

QCoro::Task<void> TeamViewModel::create(TeamMemberInsert insert) {
    // The service call may outlive the view model; the pointer lets the code after the await see
    // that and stop.
    QPointer<TeamViewModel> self(this);
    QCoro::Task<TeamMember> request = m_service.create(std::move(insert));
    const TeamMember member = co_await request;
    if (!self)
        co_return;
    m_members.append(member);
    // The whole roster is sorted again, so the new member lands at its name's place rather than at
    // the end.
    m_members.sort(&TeamViewModel::nameBefore);
    rowsPatched();
}

QCoro::Task<void> TeamViewModel::update(QUuid id, TeamMemberUpdate changes) {
    // A renamed member keeps its place until the next create or load.
    return patchUpdated(m_members, id, m_service.update(id, std::move(changes)));
}

QCoro::Task<void> TeamViewModel::remove(TeamMember member) {
    return patchRemoved(m_members, member.id, m_service.remove(member.id));
}

QCoro::Task<void> TeamViewModel::save(TeamMemberEditorResult result) {
    return saveEditorResult(*this, std::move(result));
}

QCoro::Task<void> TeamViewModel::invite(QUuid organizationId, QString email, Role role) {
    QPointer<TeamViewModel> self(this);
    // Nothing is added locally; the new invitation appears only through the reread, and when the
    // request throws the reread never runs.
    QCoro::Task<void> request =
        m_service.createInvite(organizationId, std::move(email), role, kInviteDays);
    co_await request;
    if (!self)
        co_return;
    QCoro::Task<void> reread = rereadInvites(organizationId);
    co_await reread;
}

QCoro::Task<void> TeamViewModel::revoke(OrganizationInvite invite, QUuid organizationId) {
    QPointer<TeamViewModel> self(this);
    QCoro::Task<void> request = m_service.revokeInvite(invite.id);
    co_await request;
    if (!self)
        co_return;
    // The revoked invitation leaves the pending ones only through the new list.
    QCoro::Task<void> reread = rereadInvites(organizationId);
    co_await reread;
}

QCoro::Task<void> TeamViewModel::rereadInvites(QUuid organizationId) {
    QPointer<TeamViewModel> self(this);
    QCoro::Task<QList<OrganizationInvite>> request = m_service.listInvites(organizationId);
    // Takes every status the service returns; pendingInvites does the filtering when read.
    QList<OrganizationInvite> invites = co_await request;
    if (!self)
        co_return;
    m_invites = std::move(invites);
    rowsPatched();
}
