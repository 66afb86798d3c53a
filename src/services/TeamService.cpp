/*
 * Serves team members and invitations from two RecordTables over the same client: members sorted
 * by name A to Z, invitations newest first. Member writes go through the table, while invitations
 * are created and revoked by backend procedures whose replies are not read.
 */
#include "services/TeamService.h"

#include "models/JsonWriter.h"
#include "services/SupabaseService.h"

TeamService::TeamService(BackendClient& client)
    : m_members(client, QStringLiteral("team_members"), Order{QStringLiteral("name"), true},
                QStringLiteral("team member")),
      // Invitations are only listed here; they are written through procedures.
      m_invites(client, QStringLiteral("organization_invites"),
                Order{QStringLiteral("created_at"), false}, QStringLiteral("invitation")) {}

TeamService& TeamService::shared() {
    static TeamService instance(SupabaseService::shared().client());
    return instance;
}

QCoro::Task<QList<TeamMember>> TeamService::list(QUuid organizationId) {
    return m_members.listForWorkspace(organizationId);
}

QCoro::Task<TeamMember> TeamService::create(TeamMemberInsert insert) {
    return m_members.create(std::move(insert));
}

QCoro::Task<TeamMember> TeamService::update(QUuid id, TeamMemberUpdate changes) {
    return m_members.update(id, std::move(changes));
}

QCoro::Task<void> TeamService::remove(QUuid id) {
    return m_members.remove(id);
}

QCoro::Task<QList<OrganizationInvite>> TeamService::listInvites(QUuid organizationId) {
    return m_invites.listForWorkspace(organizationId);
}

QCoro::Task<void> TeamService::createInvite(QUuid organizationId, QString email, Role role,
                                            qint64 days) {
    // Each value goes out as given: the role as its enumeration text and days as a JSON integer,
    // with no range check here.
    const QJsonObject args = JsonWriter()
                                 .uuid(QLatin1StringView("target_org_id"), organizationId)
                                 .string(QLatin1StringView("invite_email"), email)
                                 .enumeration(QLatin1StringView("invite_role"), role)
                                 .integer(QLatin1StringView("expires_days"), days)
                                 .take();
    // m_invites is used only to reach the shared client; the reply is discarded, so the new
    // invitation shows up only through a later listInvites.
    co_await m_invites.client().database().rpc(QStringLiteral("create_org_invite"), args);
}

QCoro::Task<void> TeamService::revokeInvite(QUuid id) {
    // The invitation is named by its id alone; no organization is sent.
    const QJsonObject args = JsonWriter().uuid(QLatin1StringView("invite_id"), id).take();
    co_await m_invites.client().database().rpc(QStringLiteral("revoke_org_invite"), args);
}
