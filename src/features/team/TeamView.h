#pragma once

#include "components/records/RecordScreen.h"
#include "models/OrganizationInvite.h"
#include "models/TeamMember.h"

#include <optional>

class MembersCard;
class PendingInvitesCard;
class QMenu;
class QPushButton;
class TeamService;
class TeamViewModel;

// The workspace's roster (anyone who may write edits it) and, for owners and
// admins, the pending invitations with Invite and Revoke: one scrolling
// column of cards, so a long list never makes the window taller.
class TeamView : public RecordScreen {
    Q_OBJECT
public:
    // Takes the team service from the window's services, else the shared one.
    explicit TeamView(QWidget* parent = nullptr);
    TeamView(TeamService& service, QWidget* parent);

    TeamViewModel& viewModel() const { return *m_vm; }
    QPushButton* inviteButton() const { return m_inviteButton; }
    MembersCard* membersCard() const { return m_membersCard; }
    PendingInvitesCard* invitesCard() const { return m_invitesCard; }

    bool canManageTeam() const;
    void openInviteSheet();
    // The menu of the member with this id: Edit and Delete, or nothing for a
    // role that may not write. Its items act on the member as the roster
    // holds it when one is picked, and on nobody once it has left the roster.
    QMenu* makeMemberMenu(QUuid memberId);

protected:
    QCoro::Task<void> load(QUuid organizationId) override;
    void openEditor(std::optional<qsizetype> row) override;
    QCoro::Task<void> removeRow(qsizetype row) override;
    // Edit and Delete with no divider.
    void fillRowMenu(QMenu& menu, qsizetype row) override;
    void showEvent(QShowEvent* event) override;

private:
    void bindTeamRights();
    void updateTeamRights();
    void showLists();
    void openMemberEditor(std::optional<TeamMember> existing);
    void revoke(const OrganizationInvite& invite);

    TeamViewModel* m_vm;
    QPushButton* m_inviteButton = nullptr;
    MembersCard* m_membersCard = nullptr;
    PendingInvitesCard* m_invitesCard = nullptr;
    QPointer<AppState> m_rightsSource;
};
