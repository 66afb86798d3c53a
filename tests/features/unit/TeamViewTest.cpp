#include "features/support/ScreenFixture.h"

#include "components/AsyncContent.h"
#include "features/team/InviteSheet.h"
#include "features/team/PendingInvitesCard.h"
#include "features/team/TeamMemberEditorSheet.h"
#include "features/team/TeamView.h"
#include "features/team/TeamViewModel.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace tw::test;

namespace {

class TeamViewTest : public ScreenFixture {
protected:
    TeamView* loaded() {
        auto* view = show<TeamView>();
        EXPECT_TRUE(waitUntil([&] { return team.members.listCalls >= 1 && !view->viewModel().isLoading(); }));
        return view;
    }
    QStringList menuItems(TeamView* view, qsizetype row) {
        std::unique_ptr<QMenu> menu(view->makeRowMenu(row));
        QStringList items;
        for (QAction* action : menu->actions())
            items.append(action->isSeparator() ? QStringLiteral("|") : action->text());
        return items;
    }
    static QStringList roleLabels(QComboBox* picker) {
        QStringList out;
        for (int i = 0; i < picker->count(); ++i)
            out.append(picker->itemText(i));
        return out;
    }
};

TEST_F(TeamViewTest, WhatEachRoleIsOffered) {
    struct Case {
        Role role;
        bool invites;
        bool writes;
    };
    const Case cases[] = {
        {Role::owner, true, true},          {Role::admin, true, true},
        {Role::projectManager, false, true}, {Role::fieldTech, false, true},
        {Role::clientViewer, false, false}, {Role::readOnly, false, false},
        {Role::member, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.role).toStdString());
        TearDown();
        start(c.role);
        team.members.rows = {teamMember(QStringLiteral("Dana"))};
        auto* view = loaded();
        EXPECT_EQ(view->inviteButton()->isVisible(), c.invites);
        EXPECT_EQ(view->invitesCard()->isVisible(), c.invites);
        EXPECT_EQ(view->newButton()->isVisible(), c.writes);
        const QStringList expected =
            c.writes ? QStringList{"Edit", "Delete"} : QStringList{};
        EXPECT_EQ(menuItems(view, 0), expected) << "Edit and Delete with no divider";
    }
}

TEST_F(TeamViewTest, TheMemberSheetTrimsTheNameOnlyAndKeepsAnUnknownRole) {
    start();
    TeamMember stored = teamMember(QStringLiteral("Dana"), QStringLiteral("Foreman"));
    stored.siteIds = {QUuid::createUuid(), QUuid::createUuid()};
    TeamMemberEditorSheet edit(stored, state.get(), &window);
    EXPECT_EQ(edit.rolePicker()->currentText(), QStringLiteral("Foreman"));
    edit.emailField()->setText(QStringLiteral(" dana@example.com "));
    edit.phoneField()->setText(QStringLiteral(" 555 "));

    struct Case {
        QString name;
        bool enabled;
    };
    for (const Case& c : {Case{QString(), false}, Case{QStringLiteral(" \t\u3000"), false},
                          Case{QStringLiteral("\n"), true}, Case{QStringLiteral("  Dana R "), true}}) {
        edit.nameField()->setText(c.name);
        EXPECT_EQ(edit.confirmButton()->isEnabled(), c.enabled) << c.name.toStdString();
    }
    const auto result = edit.result();
    ASSERT_TRUE(result);
    const auto& update = std::get<TeamMemberEditorUpdate>(*result);
    EXPECT_EQ(update.id, stored.id);
    EXPECT_EQ(update.changes.name, QStringLiteral("Dana R"));
    EXPECT_EQ(update.changes.email, QStringLiteral(" dana@example.com "));
    EXPECT_EQ(update.changes.phone, QStringLiteral(" 555 "));
    EXPECT_EQ(update.changes.role, QStringLiteral("Foreman")) << "an untouched unknown role stays";
    EXPECT_EQ(update.changes.siteIds, stored.siteIds);

    stored.role = QStringLiteral("site_lead");
    TeamMemberEditorSheet known(stored, state.get(), &window);
    EXPECT_EQ(known.rolePicker()->currentText(), QStringLiteral("Site Lead"));
    EXPECT_EQ(known.rolePicker()->count(), 9);

    TeamMemberEditorSheet fresh(std::nullopt, state.get(), &window);
    EXPECT_EQ(fresh.titleLabel()->text(), QStringLiteral("New Team Member"));
    EXPECT_EQ(roleLabels(fresh.rolePicker()),
              (QStringList{"Owner", "Admin", "Project Manager", "Site Lead", "Field Tech",
                           "Subcontractor", "Client Viewer", "Read Only", "Member"}));
    EXPECT_EQ(fresh.rolePicker()->currentText(), QStringLiteral("Field Tech"));
    fresh.nameField()->setText(QStringLiteral("Lee"));
    const auto freshResult = fresh.result();
    ASSERT_TRUE(freshResult);
    const auto& insert = std::get<TeamMemberInsert>(*freshResult);
    EXPECT_EQ(insert.organizationId, organization.id);
    EXPECT_EQ(insert.role, QStringLiteral("field_tech"));
    EXPECT_TRUE(insert.siteIds.isEmpty());
}

TEST_F(TeamViewTest, TheInviteSheetOffersSevenRolesAndChecksTheTrimmedAddress) {
    start();
    InviteSheet sheet(&window);
    EXPECT_EQ(roleLabels(sheet.rolePicker()),
              (QStringList{"Admin", "Project Manager", "Site Lead", "Field Tech", "Subcontractor",
                           "Client Viewer", "Read Only"}));
    EXPECT_EQ(sheet.role(), Role::fieldTech);
    sheet.present();
    for (const auto& [typed, enabled] :
         {std::pair{QString(), false}, std::pair{QStringLiteral(" \t "), false},
          std::pair{QStringLiteral(" sam@example.com "), true}}) {
        sheet.emailField()->setText(typed);
        EXPECT_EQ(sheet.confirmButton()->isEnabled(), enabled) << typed.toStdString();
    }
    EXPECT_EQ(sheet.email(), QStringLiteral(" sam@example.com ")) << "handed back untrimmed";
    sheet.close();
}

TEST_F(TeamViewTest, AFailedInviteKeepsTheSheetAndASecondClickSendsNothingTwice) {
    start();
    team.invites.rows = {invite(QStringLiteral("old@example.com"))};
    auto* view = loaded();
    ASSERT_EQ(view->invitesCard()->invites().size(), 1);
    view->inviteButton()->click();
    QPointer<InviteSheet> sheet = qobject_cast<InviteSheet*>(view->openSheet());
    ASSERT_TRUE(sheet);
    sheet->emailField()->setText(QStringLiteral("sam@example.com"));
    sheet->rolePicker()->setCurrentIndex(sheet->rolePicker()->findText(QStringLiteral("Admin")));

    team.invites.writeFailure = QStringLiteral("Could not connect to the server.");
    sheet->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view->viewModel().error().has_value(); }));
    ASSERT_TRUE(sheet && sheet->isVisible()) << "a failed invitation keeps the sheet";
    EXPECT_EQ(sheet->emailField()->text(), QStringLiteral("sam@example.com"));
    EXPECT_EQ(view->asyncContent()->errorText(), QStringLiteral("Could not connect to the server."));

    team.invites.writeFailure.reset();
    Gate gate;
    team.invites.writeGate = &gate;
    sheet->confirmButton()->click();
    drainEvents();
    EXPECT_FALSE(sheet->confirmButton()->isEnabled()) << "disabled while the invitation is sent";
    sheet->confirmButton()->click();
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->isVisible(); }));
    ASSERT_EQ(team.sent.size(), 2) << "one failed and one successful send, no double";
    EXPECT_EQ(team.sent.last().role, Role::admin);
    EXPECT_EQ(team.sent.last().organizationId, organization.id);
    EXPECT_EQ(view->invitesCard()->invites().size(), 2) << "the new invitation is listed";

    view->invitesCard()->revokeButton(0)->click();
    ASSERT_TRUE(waitUntil([&] { return view->invitesCard()->invites().size() == 1; }));
    EXPECT_EQ(view->invitesCard()->invites().first().email, QStringLiteral("old@example.com"));
}

TEST_F(TeamViewTest, AFailedMemberSaveKeepsTheSheetThenSucceeds) {
    start(Role::projectManager);
    auto* view = loaded();
    EXPECT_FALSE(view->showsTable());
    view->newButton()->click();
    QPointer<TeamMemberEditorSheet> sheet = qobject_cast<TeamMemberEditorSheet*>(view->openSheet());
    ASSERT_TRUE(sheet);
    sheet->nameField()->setText(QStringLiteral("Robin"));
    team.members.writeFailure = QStringLiteral("Could not connect to the server.");
    sheet->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view->viewModel().error().has_value(); }));
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Robin"));

    team.members.writeFailure.reset();
    sheet->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->isVisible(); }));
    ASSERT_EQ(view->viewModel().members().size(), 1);
    EXPECT_EQ(view->viewModel().members().first().name, QStringLiteral("Robin"));
}

TEST_F(TeamViewTest, ExpiryLineOnlyWithAnExpiry) {
    OrganizationInvite row = invite(QStringLiteral("a@example.com"));
    EXPECT_EQ(PendingInvitesCard::expiryText(row), QString());
    row.expiresAt = QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);
    EXPECT_TRUE(PendingInvitesCard::expiryText(row).startsWith(QStringLiteral("Expires ")));
    EXPECT_TRUE(PendingInvitesCard::expiryText(row).contains(QStringLiteral("2026")));
}

} // namespace
