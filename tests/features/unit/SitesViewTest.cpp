/*
 * Exercises SitesView on screen through ScreenFixture, which starts a session with a role, seeds
 * the fake services and shows the view. Tests check what each role is offered, how cells render
 * absent values, the editor sheet's enable rule, trimming and failure handling, editing from
 * stored values, the pending quick action, and reloads and deletes started from the window. Lists
 * and writes are steered through sites.table's failure strings and gates. Results are read back
 * from the view's widgets, its view model, and the inserts, updates and removals the fake records.
 */
#include "features/support/ScreenFixture.h"
#include "features/support/ScreenProbes.h"

#include "components/AsyncContent.h"
#include "components/EmptyStateView.h"
#include "components/records/RecordTableModel.h"
#include "components/records/RecordTableView.h"
#include "features/sites/SiteEditorSheet.h"
#include "features/sites/SitesView.h"
#include "features/sites/SitesViewModel.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace tw::test;

namespace {

class SitesViewTest : public ScreenFixture {
protected:
    // The sheet the view has open, or null when none is open or the open one is not a site editor.
    SiteEditorSheet* sheet(SitesView* view) {
        return qobject_cast<SiteEditorSheet*>(view->openSheet());
    }
};

TEST_F(SitesViewTest, WhatEachRoleIsOffered) {
    struct Case {
        Role role;
        bool writes;
    };
    // Each pass starts a fresh session with its role and tears it down at the end, so no view from
    // an earlier role remains.
    for (const Case& c : {Case{Role::owner, true}, Case{Role::fieldTech, true},
                          Case{Role::readOnly, false}, Case{Role::clientViewer, false}}) {
        start(c.role);
        sites.table.rows = {siteRecord(QStringLiteral("Harbor Point"))};
        auto* view = show<SitesView>();
        // Waits until the loaded rows are on screen before the buttons and menus are checked.
        ASSERT_TRUE(waitUntil([&] { return view->showsTable(); }));
        EXPECT_EQ(view->newButton()->isVisibleTo(view), c.writes) << rawValue(c.role).toStdString();
        // Roles that may write get Edit, a separator written as "|", and Delete; the others get an
        // empty row menu.
        const QStringList expectedMenu =
            c.writes ? QStringList{"Edit", "|", "Delete"} : QStringList{};
        EXPECT_EQ(rowMenuItems(view, 0), expectedMenu)
            << rawValue(c.role).toStdString();
        // A search with no match hides the table; the empty state keeps its title and offers its
        // action button only to roles that may write.
        view->searchField()->setText(QStringLiteral("nothing like it"));
        EXPECT_FALSE(view->showsTable());
        EXPECT_EQ(view->emptyState()->title(), QStringLiteral("No sites yet"));
        EXPECT_EQ(view->emptyState()->actionButton() != nullptr, c.writes);
        TearDown();
    }
}

TEST_F(SitesViewTest, CellsShowDashOnlyForAbsentValues) {
    start();
    // "No address" has no address at all, while "Blank address" has an empty one and a creation
    // time.
    Site undated = siteRecord(QStringLiteral("No address"), Site::Status::closed, std::nullopt);
    Site blank = siteRecord(QStringLiteral("Blank address"), Site::Status::active, QString());
    blank.createdAt = QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC);
    sites.table.rows = {undated, blank};
    auto* view = show<SitesView>();
    ASSERT_TRUE(waitUntil([&] { return view->showsTable(); }));
    const RecordTableModel* model = view->table()->recordModel();
    // Display text of a cell in the view's table model; going by the rows above, column 1 follows
    // the address, column 2 the status and column 3 the creation time.
    auto cell = [&](int row, int column) { return model->index(row, column).data().toString(); };
    // An absent address or creation time shows the dash, while the empty address on row 1 shows
    // nothing.
    EXPECT_EQ(cell(0, 1), QStringLiteral("\u2014"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("\u2014"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("Closed"));
    EXPECT_EQ(cell(1, 1), QString());
    EXPECT_NE(cell(1, 3), QStringLiteral("\u2014"));
}

TEST_F(SitesViewTest, TheEditorsButtonFollowsTheTrimmedName) {
    start();
    auto* view = show<SitesView>();
    view->newButton()->click();
    SiteEditorSheet* editor = sheet(view);
    ASSERT_TRUE(editor);
    // A new sheet confirms with Create and starts on the Active status.
    EXPECT_EQ(editor->confirmButton()->text(), QStringLiteral("Create"));
    EXPECT_EQ(editor->width(), 520) << "sheets are 520 wide whatever their fields";
    EXPECT_EQ(editor->statusPicker()->currentText(), QStringLiteral("Active"));
    struct Case {
        QString name;
        bool enabled;
    };
    // An empty name and names of only spaces, tabs or a no-break space keep the button disabled;
    // "\n" and " x " enable it.
    for (const Case& c : {Case{QString(), false}, Case{QStringLiteral(" \t\u00A0"), false},
                          Case{QStringLiteral("\n"), true}, Case{QStringLiteral(" x "), true}}) {
        editor->nameField()->setText(c.name);
        EXPECT_EQ(editor->confirmButton()->isEnabled(), c.enabled) << qPrintable(c.name);
    }
}

TEST_F(SitesViewTest, CreateSendsTrimmedValuesAndClosesOnlyOnSuccess) {
    start();
    auto* view = show<SitesView>();
    // Waits for the first load to end, so the error seen below is the save's and not the list's.
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel().isLoading(); }));
    view->newButton()->click();
    QPointer<SiteEditorSheet> editor = sheet(view);
    editor->nameField()->setText(QStringLiteral("  Harbor Point \n"));
    // An address of only spaces is sent as empty, and index 1 of the status picker is sent as
    // pending, as the checks at the end show.
    editor->addressField()->setText(QStringLiteral("   "));
    editor->statusPicker()->setCurrentIndex(1);

    // The first save fails; its message reaches the view model's error and the view's error panel.
    sites.table.writeFailure = QStringLiteral("The network connection was lost.");
    editor->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view->viewModel().error().has_value(); }));
    // The QPointer becomes null if the sheet is deleted, so this also checks that it was not
    // destroyed.
    ASSERT_TRUE(editor) << "a failed save keeps the sheet";
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("  Harbor Point \n"));
    EXPECT_EQ(view->asyncContent()->panel(), AsyncContent::Panel::Error);
    EXPECT_EQ(view->asyncContent()->errorText(), QStringLiteral("The network connection was lost."));
    // After the failure the button is enabled again for a retry.
    EXPECT_TRUE(editor->confirmButton()->isEnabled());

    sites.table.writeFailure.reset();
    Gate gate;
    // The second save is held at the gate so the sheet can be checked while the save runs.
    sites.table.writeGate = &gate;
    editor->confirmButton()->click();
    drainEvents();
    EXPECT_FALSE(editor->confirmButton()->isEnabled()) << "disabled while the save runs";
    // A click on the disabled button while the save is held must not send a second insert.
    editor->confirmButton()->click();
    gate.open();
    // The sheet counts as closed once it is either deleted or hidden.
    ASSERT_TRUE(waitUntil([&] { return !editor || !editor->isVisible(); }));
    ASSERT_EQ(sites.inserts.size(), 2) << "one failed and one successful request, no double";
    const SiteInsert& sent = sites.inserts.last();
    EXPECT_EQ(sent.organizationId, organization.id);
    EXPECT_EQ(sent.name, QStringLiteral("Harbor Point"));
    // The blank address went out empty, and the name without its surrounding whitespace.
    EXPECT_EQ(sent.address, QString());
    EXPECT_EQ(sent.status, Site::Status::pending);
    EXPECT_EQ(view->viewModel().sites().first().name, QStringLiteral("Harbor Point"));
    // The new row is first in the list, and the earlier failure's error is still set because a
    // write does not clear it.
    EXPECT_TRUE(view->viewModel().error()) << "the error stays until the next load";
}

TEST_F(SitesViewTest, EditStartsFromTheStoredValuesAndSendsAnUpdate) {
    start();
    const Site stored = siteRecord(QStringLiteral("Eastgate"), Site::Status::closed, std::nullopt);
    sites.table.rows = {stored};
    auto* view = show<SitesView>();
    ASSERT_TRUE(waitUntil([&] { return view->showsTable(); }));
    // Row 0's menu, whose first action is Edit.
    std::unique_ptr<QMenu> menu(view->makeRowMenu(0));
    menu->actions().first()->trigger();
    SiteEditorSheet* editor = sheet(view);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("Edit Site"));
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Eastgate"));
    // An absent stored address fills the field with an empty string, and the status starts from
    // the stored value.
    EXPECT_EQ(editor->addressField()->text(), QString());
    EXPECT_EQ(editor->statusPicker()->currentText(), QStringLiteral("Closed"));
    // Confirming without changes still sends an update carrying the stored id and values.
    editor->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !sites.updates.isEmpty(); }));
    EXPECT_EQ(sites.updates.first().first, stored.id);
    EXPECT_EQ(sites.updates.first().second.address, QString());
    EXPECT_EQ(sites.updates.first().second.status, Site::Status::closed);
}

TEST_F(SitesViewTest, QuickActionOpensOneEmptyEditorForAnyRole) {
    // A read-only role, yet the quick action still opens the editor.
    start(Role::readOnly);
    // Set before the view is shown, so the view answers it as it appears.
    state->setPendingQuickAction(QuickAction::NewSite);
    auto* view = show<SitesView>();
    ASSERT_TRUE(sheet(view));
    EXPECT_EQ(sheet(view)->nameField()->text(), QString());
    // Answering the action clears it.
    EXPECT_FALSE(state->pendingQuickAction());

    sheet(view)->cancelButton()->click();
    drainEvents();
    EXPECT_FALSE(view->openSheet());
    // An action meant for another screen stays pending and opens nothing here.
    state->setPendingQuickAction(QuickAction::NewAsset);
    EXPECT_FALSE(view->openSheet()) << "another screen's action";
    EXPECT_EQ(state->pendingQuickAction(), QuickAction::NewAsset);
    // Set while the view is already showing: the sheet opens at once.
    state->setPendingQuickAction(QuickAction::NewSite);
    EXPECT_TRUE(view->openSheet()) << "answered while showing";
    EXPECT_FALSE(state->pendingQuickAction());
}

TEST_F(SitesViewTest, CreateWithoutAWorkspaceKeepsTheSheetAndSendsNothing) {
    start();
    auto* view = show<SitesView>();
    view->newButton()->click();
    SiteEditorSheet* editor = sheet(view);
    // The workspace is dropped after the sheet has opened.
    state->setOrganization(std::nullopt);
    editor->nameField()->setText(QStringLiteral("Harbor Point"));
    editor->confirmButton()->click();
    drainEvents();
    // The sheet stays open and no insert is recorded.
    EXPECT_TRUE(view->openSheet());
    EXPECT_TRUE(sites.inserts.isEmpty());
}

TEST_F(SitesViewTest, RefreshAndRetryReloadDeleteRemovesTheRow) {
    start();
    const Site a = siteRecord(QStringLiteral("A"));
    const Site b = siteRecord(QStringLiteral("B"));
    sites.table.rows = {a, b};
    auto* view = show<SitesView>();
    // The first load is list call number one.
    ASSERT_TRUE(waitUntil([&] { return sites.table.listCalls == 1 && view->showsTable(); }));

    sites.table.listFailure = QStringLiteral("Could not connect to the server.");
    // A window-wide refresh reloads the list, which now fails and brings up the error panel.
    Q_EMIT state->refreshAllRequested();
    ASSERT_TRUE(waitUntil([&] { return sites.table.listCalls == 2; }));
    ASSERT_TRUE(waitUntil([&] { return view->asyncContent()->panel() == AsyncContent::Panel::Error; }));
    sites.table.listFailure.reset();
    // Retry from the error panel makes the third list call and brings the content back.
    view->asyncContent()->retryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view->asyncContent()->panel() == AsyncContent::Panel::Content; }));
    EXPECT_EQ(sites.table.listCalls, 3);

    std::unique_ptr<QMenu> menu(view->makeRowMenu(0));
    // The last item of row 0's menu is Delete; only A is removed, locally and in the fake.
    menu->actions().last()->trigger();
    ASSERT_TRUE(waitUntil([&] { return view->viewModel().sites().size() == 1; }));
    EXPECT_EQ(view->viewModel().sites().first().id, b.id);
    EXPECT_EQ(sites.table.removed, QList<QUuid>{a.id});
}

} // namespace
