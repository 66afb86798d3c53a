#include "features/team/TeamView.h"

#include "app/ServiceFor.h"
#include "app/AppState.h"
#include "features/team/InviteSheet.h"
#include "features/team/PendingInvitesCard.h"
#include "features/team/TeamMemberEditorSheet.h"
#include "features/team/TeamViewModel.h"
#include "models/Role.h"
#include "services/TeamService.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 28;

RecordScreen::Texts teamTexts() {
    RecordScreen::Texts texts;
    texts.title = QStringLiteral("Team");
    texts.subtitle = QStringLiteral("Members, roles, and pending invites.");
    texts.newLabel = QStringLiteral("New Member");
    texts.emptyIcon = QStringLiteral("person.3");
    texts.emptyTitle = QStringLiteral("No team members yet.");
    return texts;
}

} // namespace

TeamView::TeamView(QWidget* parent) : TeamView(serviceFor(parent, &AppServices::team), parent) {}

TeamView::TeamView(TeamService& service, QWidget* parent)
    : RecordScreen(*new TeamViewModel(service), teamTexts(), std::nullopt, parent) {
    setObjectName(QStringLiteral("TeamView"));
    m_vm = static_cast<TeamViewModel*>(&viewModelBase());
    m_vm->setParent(this);

    TeamViewModel* vm = m_vm;
    QList<RecordColumn> columns{
        {QStringLiteral("Name"), std::nullopt, CellStyle::medium,
         [vm](qsizetype row) { return vm->member(row).name; }, {}},
        {QStringLiteral("Email"), std::nullopt, CellStyle::secondary,
         [vm](qsizetype row) { return vm->member(row).email; }, {}},
        {QStringLiteral("Role"), 150, CellStyle::pill, {},
         [vm](qsizetype row) { return PillCell{vm->member(row).roleDisplay(), Brand::primary}; }},
        {QString(), 40, CellStyle::menu, {}, {}},
    };
    build(std::move(columns), {});
    // The roster is short and in name order: no search.
    searchField()->hide();

    m_inviteButton = new QPushButton(QStringLiteral("Invite"), this);
    m_inviteButton->setObjectName(QStringLiteral("inviteButton"));
    m_inviteButton->setAutoDefault(false);
    connect(m_inviteButton, &QPushButton::clicked, this, &TeamView::openInviteSheet);
    addHeaderButton(m_inviteButton);

    m_invitesCard = new PendingInvitesCard(this);
    auto* cardBox = new QWidget(this);
    auto* cardLayout = new QVBoxLayout(cardBox);
    cardLayout->setContentsMargins(kPadding, 12, kPadding, kPadding);
    cardLayout->addWidget(m_invitesCard);
    addBelowTable(cardBox);
    connect(m_invitesCard, &PendingInvitesCard::revokeRequested, this, &TeamView::revoke);
    connect(m_vm, &RecordListViewModel::rowsChanged, this,
            [this] { m_invitesCard->setInvites(m_vm->pendingInvites()); });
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
    if (appState != m_rightsSource) {
        if (m_rightsSource)
            disconnect(m_rightsSource, nullptr, this, nullptr);
        m_rightsSource = appState;
        if (appState)
            connect(appState, &AppState::membershipChanged, this, &TeamView::updateTeamRights);
    }
    updateTeamRights();
}

void TeamView::updateTeamRights() {
    const bool manages = canManageTeam();
    m_inviteButton->setVisible(manages);
    m_invitesCard->parentWidget()->setVisible(manages);
}

QCoro::Task<void> TeamView::load(QUuid organizationId) {
    return m_vm->load(organizationId);
}

void TeamView::openEditor(std::optional<qsizetype> row) {
    std::optional<TeamMember> existing;
    if (row)
        existing = m_vm->member(*row);
    auto* sheet = new TeamMemberEditorSheet(existing, state(), this);
    presentEditor(sheet, m_vm);
}

void TeamView::openInviteSheet() {
    auto* sheet = new InviteSheet(this);
    QPointer<TeamViewModel> vm(m_vm);
    QPointer<AppState> appState(state());
    presentSheet(sheet, [sheet, vm, appState]() -> std::optional<QCoro::Task<void>> {
        if (!vm || !appState || !appState->organization())
            return std::nullopt;
        return vm->invite(appState->organization()->id, sheet->email(), sheet->role());
    });
}

QCoro::Task<void> TeamView::removeRow(qsizetype row) {
    return m_vm->remove(m_vm->member(row));
}

void TeamView::fillRowMenu(QMenu& menu, qsizetype row) {
    addEditAction(menu, row);
    addDeleteAction(menu, row);
}

void TeamView::revoke(const OrganizationInvite& invite) {
    const AppState* appState = state();
    if (!appState || !appState->organization())
        return;
    runRowTask(m_vm->revoke(invite, appState->organization()->id));
}
