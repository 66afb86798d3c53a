#pragma once

#include "components/records/RecordScreen.h"
#include "models/OrganizationInvite.h"

class PendingInvitesCard;
class QPushButton;
class TeamService;
class TeamViewModel;

// The workspace's roster (anyone who may write edits it) and, for owners and
// admins, the pending invitations with Invite and Revoke.
class TeamView : public RecordScreen {
    Q_OBJECT
public:
    // Takes the team service from the window's services, else the shared one.
    explicit TeamView(QWidget* parent = nullptr);
    TeamView(TeamService& service, QWidget* parent);

    TeamViewModel& viewModel() const { return *m_vm; }
    QPushButton* inviteButton() const { return m_inviteButton; }
    PendingInvitesCard* invitesCard() const { return m_invitesCard; }

    bool canManageTeam() const;
    void openInviteSheet();

protected:
    QCoro::Task<void> load(QUuid organizationId) override;
    void openEditor(std::optional<qsizetype> row) override;
    QCoro::Task<void> removeRow(qsizetype row) override;
    void fillRowMenu(QMenu& menu, qsizetype row) override;
    void showEvent(QShowEvent* event) override;

private:
    void bindTeamRights();
    void updateTeamRights();
    void revoke(const OrganizationInvite& invite);

    TeamViewModel* m_vm;
    QPushButton* m_inviteButton = nullptr;
    PendingInvitesCard* m_invitesCard = nullptr;
    QPointer<AppState> m_rightsSource;
};
