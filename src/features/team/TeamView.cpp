/*
 * Builds the team screen as one page of two cards: the roster, whose per-member button opens an
 * edit and delete menu, and the pending invitations. The invitations card and the Invite header
 * button are shown only when the current membership's role may manage the team. The view model's
 * rowsChanged and the app state's membershipChanged both lead to showLists, which pushes members
 * and invites into the cards, and the cards skip rebuilding when nothing changed. Inviting goes
 * through an InviteSheet, while revoking and deleting go to the view model.
 */
#include "features/team/TeamView.h"

#include "app/AppState.h"
#include "app/ServiceFor.h"
#include "features/team/InviteSheet.h"
#include "features/team/MembersCard.h"
#include "features/team/PendingInvitesCard.h"
#include "features/team/TeamMemberEditorSheet.h"
#include "features/team/TeamViewModel.h"
#include "models/Role.h"
#include "services/TeamService.h"

#include <QMenu>
#include <QPushButton>

namespace {

constexpr int kPartSpacing = 24;

RecordScreen::Texts teamTexts() {
    RecordScreen::Texts texts;
    texts.title = QStringLiteral("Team");
    texts.subtitle = QStringLiteral("Members, roles, and pending invites.");
    texts.newLabel = QStringLiteral("New Member");
    return texts;
}

} // namespace

TeamView::TeamView(QWidget* parent) : TeamView(serviceFor(parent, &AppServices::team), parent) {}

TeamView::TeamView(TeamService& service, QWidget* parent)
    : RecordScreen(*new TeamViewModel(service), teamTexts(), std::nullopt, parent) {
    setObjectName(QStringLiteral("TeamView"));
    m_vm = static_cast<TeamViewModel*>(&viewModelBase());
    m_vm->setParent(this);

    m_membersCard = new MembersCard;
    connect(m_membersCard, &MembersCard::menuRequested, this, [this](QUuid id, QPoint where) {
        QMenu* menu = makeMemberMenu(id);
        // The menu deletes itself once closed. An empty menu, which makeMemberMenu returns for an
        // id no longer in the list, is deleted at once and never shown.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (menu->isEmpty()) {
            delete menu;
            return;
        }
        menu->popup(where);
    });
    m_invitesCard = new PendingInvitesCard;
    connect(m_invitesCard, &PendingInvitesCard::revokeRequested, this, &TeamView::revoke);
    buildPage({m_membersCard, m_invitesCard}, kPartSpacing);

    m_inviteButton = new QPushButton(QStringLiteral("Invite"), this);
    m_inviteButton->setObjectName(QStringLiteral("inviteButton"));
    m_inviteButton->setAutoDefault(false);
    connect(m_inviteButton, &QPushButton::clicked, this, &TeamView::openInviteSheet);
    addHeaderButton(m_inviteButton);

    connect(m_vm, &RecordListViewModel::rowsChanged, this, &TeamView::showLists);
    // Bound here and again in showEvent; bindTeamRights compares state() with m_rightsSource, so
    // repeated calls reconnect only when a different state object is returned.
    bindTeamRights();
}

bool TeamView::canManageTeam() const {
    const AppState* appState = state();
    return appState && appState->membership() && ::canManageTeam(appState->membership()->role);
}

void TeamView::showEvent(QShowEvent* event) {
    bindTeamRights();
    RecordScreen::showEvent(event);
}

void TeamView::bindTeamRights() {
    AppState* appState = state();
    // When the state object changes, all of the old one's connections to this view are dropped
    // before the new one's membershipChanged is connected, so updates never arrive twice.
    if (appState != m_rightsSource) {
        if (m_rightsSource)
            disconnect(m_rightsSource, nullptr, this, nullptr);
        m_rightsSource = appState;
        if (appState)
            connect(appState, &AppState::membershipChanged, this, &TeamView::updateTeamRights);
    }
    // The rights are recomputed on every call, even when the source did not change.
    updateTeamRights();
}

void TeamView::updateTeamRights() {
    const bool manages = canManageTeam();
    m_inviteButton->setVisible(manages);
    m_invitesCard->setVisible(manages);
    showLists();
}

void TeamView::showLists() {
    // Whether rows get their menu button follows canWrite(); the invitations are set even while
    // their card is hidden.
    m_membersCard->setMembers(m_vm->members(), canWrite());
    m_invitesCard->setInvites(m_vm->pendingInvites());
}

QCoro::Task<void> TeamView::load(QUuid organizationId) {
    return m_vm->load(organizationId);
}

void TeamView::openEditor(std::optional<qsizetype> row) {
    openMemberEditor(row ? std::optional(m_vm->member(*row)) : std::nullopt);
}

void TeamView::openMemberEditor(std::optional<TeamMember> existing) {
    auto* sheet = new TeamMemberEditorSheet(std::move(existing), state(), this);
    presentEditor(sheet, m_vm);
}

void TeamView::openInviteSheet() {
    auto* sheet = new InviteSheet(this);
    QPointer<TeamViewModel> vm(m_vm);
    QPointer<AppState> appState(state());
    // The lambda holds guarded pointers, so a view model or state destroyed while the sheet is
    // open yields no task instead of a call through a dangling pointer; having no current
    // workspace also yields none.
    presentSheet(sheet, [sheet, vm, appState]() -> std::optional<QCoro::Task<void>> {
        if (!vm || !appState || !appState->organization())
            return std::nullopt;
        return vm->invite(appState->organization()->id, sheet->email(), sheet->role());
    });
}

QCoro::Task<void> TeamView::removeRow(qsizetype row) {
    return m_vm->remove(m_vm->member(row));
}

QMenu* TeamView::makeMemberMenu(QUuid memberId) {
    // The id is mapped back to a row at the moment of the click, so a roster redrawn since the
    // rows were built still gets the right member's menu.
    if (const std::optional<qsizetype> row = m_vm->rowWithId(memberId))
        return makeRowMenu(*row);
    return new QMenu(this);
}

void TeamView::fillRowMenu(QMenu& menu, qsizetype row) {
    addEditAction(menu, row);
    addDeleteAction(menu, row);
}

void TeamView::revoke(const OrganizationInvite& invite) {
    const AppState* appState = state();
    // Without a current workspace the revoke is dropped without notice; otherwise runRowTask runs
    // the view model's task.
    if (!appState || !appState->organization())
        return;
    runRowTask(m_vm->revoke(invite, appState->organization()->id));
}
