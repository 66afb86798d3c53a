/*
 * Exercises TeamView with its sheets and cards on screen through ScreenFixture, with
 * FakeTeamService answering for members and invites. Tests cover which controls each role gets and
 * how member menus follow a role change without a roster read, the member and invite sheets'
 * trimming, role lists and results, failed and repeated saves, the members card's rows and empty
 * note, scrolling of a long invites list inside a window of fixed height, and menus acting on the
 * member they were opened for while the roster changes under them. loaded() waits for the first
 * roster load to end before a test touches the view.
 */
#include "features/support/ScreenFixture.h"

#include "components/AsyncContent.h"
#include "features/team/InviteSheet.h"
#include "features/team/MembersCard.h"
#include "features/team/PendingInvitesCard.h"
#include "features/team/TeamMemberEditorSheet.h"
#include "features/team/TeamView.h"
#include "features/team/TeamViewModel.h"
#include "theme/StatusPill.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tw::test;

namespace {

class TeamViewTest : public ScreenFixture {
protected:
    // EXPECT rather than ASSERT because a function that returns a value cannot use ASSERT; a
    // timeout is reported and the view is still returned.
    TeamView* loaded() {
        auto* view = show<TeamView>();
        EXPECT_TRUE(waitUntil([&] { return team.members.listCalls >= 1 && !view->viewModel().isLoading(); }));
        // The rows just built are laid out before anything is clicked.
        drainEvents();
        return view;
    }
    // Texts of the member's menu in order, with a separator written as "|"; the menu is deleted
    // when the function returns.
    QStringList menuItems(TeamView* view, QUuid memberId) {
        std::unique_ptr<QMenu> menu(view->makeMemberMenu(memberId));
        QStringList items;
        for (QAction* action : menu->actions())
            items.append(action->isSeparator() ? QStringLiteral("|") : action->text());
        return items;
    }
    // The texts a card shows, row by row: its visible labels of that kind.
    static QStringList shownLines(QWidget* card, const QString& kind) {
        QStringList out;
        // Labels are matched by object name, and only those visible within the card count, so
        // hidden rows drop out.
        for (QLabel* label : card->findChildren<QLabel*>(kind)) {
            if (label->isVisibleTo(card))
                out.append(label->text());
        }
        return out;
    }
    // Every item text of the picker, in its order.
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
    // Only owner and admin may invite; project manager and field tech may also write members; the
    // last three roles get neither.
    const Case cases[] = {
        {Role::owner, true, true},          {Role::admin, true, true},
        {Role::projectManager, false, true}, {Role::fieldTech, false, true},
        {Role::clientViewer, false, false}, {Role::readOnly, false, false},
        {Role::member, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.role).toStdString());
        // Each role starts a new session; on the first pass TearDown runs before any start().
        TearDown();
        start(c.role);
        team.members.rows = {teamMember(QStringLiteral("Dana"))};
        auto* view = loaded();
        EXPECT_EQ(view->inviteButton()->isVisible(), c.invites);
        EXPECT_EQ(view->invitesCard()->isVisible(), c.invites);
        EXPECT_EQ(view->newButton()->isVisible(), c.writes);
        // menuButton(0) is null when row 0 has no menu button.
        EXPECT_EQ(view->membersCard()->menuButton(0) != nullptr, c.writes)
            << "the \"…\" button only for roles that may write";
        const QStringList expected =
            c.writes ? QStringList{"Edit", "Delete"} : QStringList{};
        // Edit then Delete, with no separator item between them.
        EXPECT_EQ(menuItems(view, team.members.rows.first().id), expected)
            << "Edit and Delete with no divider";
    }
}

// The user's rights change while the roster stays as it was (a workspace
// reload that brings another role): the "…" menus follow at once, both ways,
// without the roster being read again.
TEST_F(TeamViewTest, MemberMenusFollowTheRoleWhileTheRosterStaysTheSame) {
    start(Role::fieldTech);
    team.members.rows = {teamMember(QStringLiteral("Dana")), teamMember(QStringLiteral("Eli"))};
    auto* view = loaded();
    MembersCard* card = view->membersCard();
    // Buttons on screen: shown, and not clipped away inside the card.
    const auto shownMenuButtons = [&] {
        int shown = 0;
        for (QToolButton* button :
             card->findChildren<QToolButton*>(QStringLiteral("memberMenuButton"))) {
            // visibleRegion is empty for a button that is clipped or covered, so such a button is
            // not counted even when it is visible.
            if (button->isVisible() && !button->visibleRegion().isEmpty())
                ++shown;
        }
        return shown;
    };
    ASSERT_EQ(shownMenuButtons(), 2);
    // Roster reads so far, to show that no later step reads it again.
    const int rosterReads = team.members.listCalls;

    const struct {
        Role role;
        int buttons;
    } steps[] = {
        {Role::readOnly, 0},
        {Role::projectManager, 2},
        {Role::clientViewer, 0},
        {Role::owner, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(rawValue(step.role).toStdString());
        // Changes the role the loader hands back, then reloads the organization so the membership
        // carries it.
        loader.result->second.role = step.role;
        run(state->loadOrganization());
        ASSERT_EQ(state->membership()->role, step.role);
        drainEvents();
        // Counted after events are drained, so rebuilt buttons are laid out and shown first.
        EXPECT_EQ(shownMenuButtons(), step.buttons);
        EXPECT_EQ(card->menuButton(0) != nullptr, step.buttons > 0);
    }
    EXPECT_EQ(team.members.listCalls, rosterReads) << "the roster itself never changed";
}

TEST_F(TeamViewTest, TheMemberSheetTrimsTheNameOnlyAndKeepsAnUnknownRole) {
    start();
    // "Foreman" is a role outside the known list.
    TeamMember stored = teamMember(QStringLiteral("Dana"), QStringLiteral("Foreman"));
    stored.siteIds = {QUuid::createUuid(), QUuid::createUuid()};
    // Built for a stored member, so result() yields an update rather than an insert.
    TeamMemberEditorSheet edit(stored, state.get(), &window);
    EXPECT_EQ(edit.rolePicker()->currentText(), QStringLiteral("Foreman"));
    // Email and phone get surrounding spaces that result() has to keep.
    edit.emailField()->setText(QStringLiteral(" dana@example.com "));
    edit.phoneField()->setText(QStringLiteral(" 555 "));

    struct Case {
        QString name;
        bool enabled;
    };
    // Blank names, including an ideographic space, keep the button disabled, while "\n" and a
    // padded name enable it. The last name set, "  Dana R ", is the one result() reads.
    for (const Case& c : {Case{QString(), false}, Case{QStringLiteral(" \t\u3000"), false},
                          Case{QStringLiteral("\n"), true}, Case{QStringLiteral("  Dana R "), true}}) {
        edit.nameField()->setText(c.name);
        EXPECT_EQ(edit.confirmButton()->isEnabled(), c.enabled) << c.name.toStdString();
    }
    const auto result = edit.result();
    ASSERT_TRUE(result);
    // std::get throws if the result is not an update, which fails the test.
    const auto& update = std::get<TeamMemberEditorUpdate>(*result);
    EXPECT_EQ(update.id, stored.id);
    EXPECT_EQ(update.changes.name, QStringLiteral("Dana R"));
    EXPECT_EQ(update.changes.email, QStringLiteral(" dana@example.com "));
    EXPECT_EQ(update.changes.phone, QStringLiteral(" 555 "));
    EXPECT_EQ(update.changes.role, QStringLiteral("Foreman")) << "an untouched unknown role stays";
    EXPECT_EQ(update.changes.siteIds, stored.siteIds);

    // A known raw role shows its label.
    stored.role = QStringLiteral("site_lead");
    TeamMemberEditorSheet known(stored, state.get(), &window);
    EXPECT_EQ(known.rolePicker()->currentText(), QStringLiteral("Site Lead"));
    // The sheet for a known role holds the same nine roles the fresh sheet lists below.
    EXPECT_EQ(known.rolePicker()->count(), 9);

    // No stored member: a new-member sheet that starts on Field Tech and, as its result shows,
    // yields an insert for the current organization with the raw role field_tech and no sites.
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
    // Seven roles: the member sheet's list without Owner and Member, starting at Field Tech.
    InviteSheet sheet(&window);
    EXPECT_EQ(roleLabels(sheet.rolePicker()),
              (QStringList{"Admin", "Project Manager", "Site Lead", "Field Tech", "Subcontractor",
                           "Client Viewer", "Read Only"}));
    EXPECT_EQ(sheet.role(), Role::fieldTech);
    // The sheet is shown with present() before the address is typed, and closed with close() at
    // the end.
    sheet.present();
    // Blank input keeps the button disabled, while an address with surrounding spaces enables it,
    // so the check is made on the trimmed text.
    for (const auto& [typed, enabled] :
         {std::pair{QString(), false}, std::pair{QStringLiteral(" \t "), false},
          std::pair{QStringLiteral(" sam@example.com "), true}}) {
        sheet.emailField()->setText(typed);
        EXPECT_EQ(sheet.confirmButton()->isEnabled(), enabled) << typed.toStdString();
    }
    // email() returns the typed text with its spaces.
    EXPECT_EQ(sheet.email(), QStringLiteral(" sam@example.com ")) << "handed back untrimmed";
    sheet.close();
}

TEST_F(TeamViewTest, AFailedInviteKeepsTheSheetAndASecondClickSendsNothingTwice) {
    start();
    team.invites.rows = {invite(QStringLiteral("old@example.com"))};
    auto* view = loaded();
    ASSERT_EQ(view->invitesCard()->invites().size(), 1);
    view->inviteButton()->click();
    // A QPointer, so the checks can tell whether the sheet was destroyed.
    QPointer<InviteSheet> sheet = qobject_cast<InviteSheet*>(view->openSheet());
    ASSERT_TRUE(sheet);
    sheet->emailField()->setText(QStringLiteral("sam@example.com"));
    // Admin is picked by its label; the successful send must carry it.
    sheet->rolePicker()->setCurrentIndex(sheet->rolePicker()->findText(QStringLiteral("Admin")));

    // The first send fails with this message, which the view then shows as its error text.
    team.invites.writeFailure = QStringLiteral("Could not connect to the server.");
    sheet->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view->viewModel().error().has_value(); }));
    ASSERT_TRUE(sheet && sheet->isVisible()) << "a failed invitation keeps the sheet";
    EXPECT_EQ(sheet->emailField()->text(), QStringLiteral("sam@example.com"));
    EXPECT_EQ(view->asyncContent()->errorText(), QStringLiteral("Could not connect to the server."));

    team.invites.writeFailure.reset();
    Gate gate;
    // The second send is held so the disabled button can be seen and clicked.
    team.invites.writeGate = &gate;
    sheet->confirmButton()->click();
    drainEvents();
    EXPECT_FALSE(sheet->confirmButton()->isEnabled()) << "disabled while the invitation is sent";
    // Clicked while disabled and held; it must not add a third send.
    sheet->confirmButton()->click();
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->isVisible(); }));
    // The fake records the failed send too, hence two.
    ASSERT_EQ(team.sent.size(), 2) << "one failed and one successful send, no double";
    EXPECT_EQ(team.sent.last().role, Role::admin);
    EXPECT_EQ(team.sent.last().organizationId, organization.id);
    // After the send the invites card lists two rows, the old one and the new one.
    EXPECT_EQ(view->invitesCard()->invites().size(), 2) << "the new invitation is listed";

    // Revokes row 0; the old invitation is what remains, so the new one was on row 0.
    view->invitesCard()->revokeButton(0)->click();
    ASSERT_TRUE(waitUntil([&] { return view->invitesCard()->invites().size() == 1; }));
    EXPECT_EQ(view->invitesCard()->invites().first().email, QStringLiteral("old@example.com"));
}

TEST_F(TeamViewTest, AFailedMemberSaveKeepsTheSheetThenSucceeds) {
    // A project manager, who may write members but not invite.
    start(Role::projectManager);
    auto* view = loaded();
    // No members yet, so the card shows its empty note.
    EXPECT_TRUE(view->membersCard()->emptyNote()->isVisible());
    view->newButton()->click();
    QPointer<TeamMemberEditorSheet> sheet = qobject_cast<TeamMemberEditorSheet*>(view->openSheet());
    ASSERT_TRUE(sheet);
    sheet->nameField()->setText(QStringLiteral("Robin"));
    // The first save fails, and the sheet has to stay with the typed name.
    team.members.writeFailure = QStringLiteral("Could not connect to the server.");
    sheet->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view->viewModel().error().has_value(); }));
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Robin"));

    team.members.writeFailure.reset();
    // The second save is not held; the sheet closes and the roster holds the one new member.
    sheet->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->isVisible(); }));
    ASSERT_EQ(view->viewModel().members().size(), 1);
    EXPECT_EQ(view->viewModel().members().first().name, QStringLiteral("Robin"));
}

TEST_F(TeamViewTest, ExpiryLineOnlyWithAnExpiry) {
    OrganizationInvite row = invite(QStringLiteral("a@example.com"));
    // An invite without an expiry gets no expiry line at all.
    EXPECT_EQ(PendingInvitesCard::expiryText(row), QString());
    row.expiresAt = QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);
    // With an expiry the line starts with "Expires " and includes the year; the rest of the format
    // is not checked.
    EXPECT_TRUE(PendingInvitesCard::expiryText(row).startsWith(QStringLiteral("Expires ")));
    EXPECT_TRUE(PendingInvitesCard::expiryText(row).contains(QStringLiteral("2026")));
}


TEST_F(TeamViewTest, TheMembersCardShowsEachMemberOrItsEmptyNote) {
    start();
    auto* view = loaded();
    MembersCard* card = view->membersCard();
    // Nothing is loaded yet, so only the empty note shows.
    EXPECT_TRUE(card->emptyNote()->isVisible());
    EXPECT_EQ(card->emptyNote()->text(), QStringLiteral("No team members yet."));
    EXPECT_TRUE(shownLines(card, QStringLiteral("mainLine")).isEmpty());

    // Ana has an address, Bo a single space and Cy an empty one; their roles are a known raw
    // value, an unknown one and another known one.
    team.members.rows = {
        teamMember(QStringLiteral("Ana"), QStringLiteral("site_lead"), QStringLiteral("ana@example.com")),
        teamMember(QStringLiteral("Bo"), QStringLiteral("Foreman"), QStringLiteral(" ")),
        teamMember(QStringLiteral("Cy"), QStringLiteral("owner"), QString()),
    };
    // loadIfPossible reads the roster again into the same card.
    run(view->loadIfPossible());
    drainEvents();
    EXPECT_FALSE(card->emptyNote()->isVisible());
    EXPECT_EQ(shownLines(card, QStringLiteral("mainLine")), (QStringList{"Ana", "Bo", "Cy"}));
    // Bo's single space still gets a caption line and Cy's empty address gets none, so three
    // members give two lines.
    EXPECT_EQ(shownLines(card, QStringLiteral("captionLine")),
              (QStringList{"ana@example.com", " "}))
        << "a single space is an address; an empty one has no line";
    QStringList pills;
    for (StatusPill* pill : card->findChildren<StatusPill*>()) {
        if (pill->isVisibleTo(card))
            pills.append(pill->label());
    }
    // Known raw roles show their labels, and Foreman shows as stored.
    EXPECT_EQ(pills, (QStringList{"Site Lead", "Foreman", "Owner"}));

    // First label of that kind visible in the card, or null.
    auto firstShown = [&](const QString& kind) -> QLabel* {
        for (QLabel* label : card->findChildren<QLabel*>(kind)) {
            if (label->isVisibleTo(card))
                return label;
        }
        return nullptr;
    };
    QLabel* name = firstShown(QStringLiteral("mainLine"));
    QLabel* email = firstShown(QStringLiteral("captionLine"));
    ASSERT_TRUE(name && email);
    // The email label's top lies at or below the name label's bottom, both mapped into card
    // coordinates.
    EXPECT_GE(email->mapTo(card, QPoint()).y(), name->mapTo(card, QPoint()).y() + name->height())
        << "the e-mail goes under the name";
    // Compares the pixel sizes each label's font resolves to.
    EXPECT_LT(QFontInfo(email->font()).pixelSize(), QFontInfo(name->font()).pixelSize())
        << "in caption type";
}

// However many invitations wait, the screen scrolls inside the window rather
// than stretching it past the screen.
TEST_F(TeamViewTest, ManyInvitesScrollInAWindowThatKeepsItsHeight) {
    start();
    // A roster as well, so the page outgrows the window whatever the font.
    for (int i = 0; i < 10; ++i)
        team.members.rows.append(teamMember(QStringLiteral("Member %1").arg(i)));
    // Twenty invites, so the last row starts out of sight.
    for (int i = 0; i < 20; ++i)
        team.invites.rows.append(invite(QStringLiteral("invitee%1@example.com").arg(i)));
    // The view fills the window without margins, so the window's height bounds the page.
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new TeamView(&window);
    layout->addWidget(view);
    // This height is checked again after loading and after the revoke click.
    window.resize(1320, 1080);
    window.show();
    // Waits until all twenty invites are listed.
    ASSERT_TRUE(waitUntil([&] { return view->invitesCard()->invites().size() == 20; }));
    drainEvents();
    EXPECT_EQ(window.height(), 1080);

    QPushButton* last = view->invitesCard()->revokeButton(19);
    ASSERT_TRUE(last);
    QScrollArea* page = nullptr;
    // Walks up from the last revoke button to the nearest enclosing scroll area.
    for (QWidget* up = last->parentWidget(); up && !page; up = up->parentWidget())
        page = qobject_cast<QScrollArea*>(up);
    ASSERT_TRUE(page) << "the invitations scroll";
    auto shown = [&] {
        // The button's rectangle in viewport coordinates; it counts as shown only when it lies
        // wholly inside the viewport.
        const QRect onPage(last->mapTo(page->viewport(), QPoint()), last->size());
        return page->viewport()->rect().contains(onPage);
    };
    // The page's content is taller than its viewport, so there is something to scroll.
    ASSERT_GT(page->widget()->height(), page->viewport()->height());
    EXPECT_FALSE(shown()) << "the last invitation starts out of sight";
    // Scrolls until the last button is in view, which moves the scroll bar off zero.
    page->ensureWidgetVisible(last);
    ASSERT_TRUE(shown());
    EXPECT_GT(page->verticalScrollBar()->value(), 0);
    // A real mouse click on the scrolled-to button revokes the twentieth invite.
    QTest::mouseClick(last, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return team.revoked.size() == 1; }));
    EXPECT_EQ(team.revoked.first(), team.invites.rows.at(19).id);
    EXPECT_EQ(window.height(), 1080);
}

// A member's menu does not block, so the roster can change under it; what is
// picked acts on the member whose "…" was pressed, or on nobody once that
// member has left the roster.
TEST_F(TeamViewTest, AMemberMenuActsOnItsMemberWhateverChangesWhileItIsOpen) {
    const TeamMember abe = teamMember(QStringLiteral("Abe"));
    const TeamMember bea = teamMember(QStringLiteral("Bea"));
    const TeamMember cal = teamMember(QStringLiteral("Cal"));
    const TeamMember dee = teamMember(QStringLiteral("Dee"));
    using Meanwhile = std::function<void(TeamView*, FakeTeamService&)>;
    // Deletes Abe through the view model while the menu is open.
    const Meanwhile deleteAbe = [&](TeamView* view, FakeTeamService&) {
        run(view->viewModel().remove(abe));
    };
    // A reread with Aaron added at the front, which shifts every other row down by one.
    const Meanwhile refreshWithOneMore = [&](TeamView* view, FakeTeamService& service) {
        service.members.rows.prepend(teamMember(QStringLiteral("Aaron")));
        run(view->loadIfPossible());
    };
    // A reread holding only Abe and Bea, so Cal and Dee leave the roster.
    const Meanwhile refreshWithoutDee = [&](TeamView* view, FakeTeamService& service) {
        service.members.rows = {abe, bea};
        run(view->loadIfPossible());
    };
    struct Case {
        const char* what;
        TeamMember chosen;
        Meanwhile meanwhile;
        QString item;
        QList<QUuid> removed;
        std::optional<QString> editing;
    };
    // removed lists every id the fake saw removed, in order, and editing is the name an opened
    // editor must show, if any. After Abe's deletion, Delete still hits Cal; after Aaron is added,
    // Delete and Edit still hit Cal and Bea rather than the rows now at their old indexes; once
    // Dee is gone, neither item does anything.
    const Case cases[] = {
        {"another delete lands", cal, deleteAbe, QStringLiteral("Delete"), {abe.id, cal.id}, {}},
        {"a refresh adds a row above", cal, refreshWithOneMore, QStringLiteral("Delete"), {cal.id}, {}},
        {"a refresh adds a row above, then Edit", bea, refreshWithOneMore, QStringLiteral("Edit"), {},
         QStringLiteral("Bea")},
        {"the last row's member is gone", dee, refreshWithoutDee, QStringLiteral("Delete"), {}, {}},
        {"the last row's member is gone, then Edit", dee, refreshWithoutDee, QStringLiteral("Edit"),
         {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins a new session, and team.members is reset so removals from the previous
        // case do not count.
        TearDown();
        team.members = {};
        start();
        team.members.rows = {abe, bea, cal, dee};
        auto* view = loaded();
        // The chosen member's row before anything changes.
        const qsizetype row = view->membersCard()->members().indexOf(c.chosen);
        ASSERT_GE(row, 0);
        QTest::mouseClick(view->membersCard()->menuButton(row), Qt::LeftButton);
        // The menu the click opened is the active popup.
        QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);

        // The change lands while the menu is still open.
        c.meanwhile(view, team);
        drainEvents();
        // The menu must outlive the change, or the click below would have nothing to press.
        ASSERT_TRUE(menu && menu->isVisible());
        QAction* item = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == c.item)
                item = action;
        }
        ASSERT_TRUE(item);
        // Clicks the item where it sits on the menu, as a user would.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        drainEvents();

        EXPECT_EQ(team.members.removed, c.removed);
        // Each removed member is also gone from the view model's list.
        for (const QUuid& id : c.removed) {
            for (const TeamMember& member : view->viewModel().members())
                EXPECT_NE(member.id, id) << member.name.toStdString() << " is still listed";
        }
        // An editor opens only in the cases that expect a name, and it must show that member's
        // name; it is closed so the next case starts without it.
        auto* sheet = qobject_cast<TeamMemberEditorSheet*>(view->openSheet());
        EXPECT_EQ(sheet != nullptr, c.editing.has_value());
        if (sheet && c.editing) {
            EXPECT_EQ(sheet->nameField()->text(), *c.editing);
            sheet->close();
        }
    }
}

} // namespace
