/*
 * Drives the punch-list screen through the shared screen fixture and its fake backends. Each test
 * seeds punch and site rows, shows a PunchView, waits for its asynchronous load, then works the
 * table model, filters, row menus and editor sheet as a user would, and checks what reached the
 * fake backend. start must run before showPunch. showPunch pins the view model to the fixture's
 * test clock and a fixed UTC+2 zone, so overdue marks and the week-ahead due date come out the
 * same on any machine. Row menus are built fresh on each call and then read or triggered through
 * small helpers.
 */
#include "features/support/ScreenFixture.h"
#include "features/support/ScreenProbes.h"

#include "TestClock.h"
#include "components/AsyncContent.h"
#include "components/EmptyStateView.h"
#include "components/PhotoGallery.h"
#include "components/PhotoGalleryViewModel.h"
#include "components/records/PopupFilter.h"
#include "components/records/RecordTableModel.h"
#include "components/records/RecordTableView.h"
#include "components/records/SegmentedPicker.h"
#include "features/punch/PunchEditorSheet.h"
#include "features/punch/PunchView.h"
#include "features/punch/PunchViewModel.h"
#include "shell/ShellFakes.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace tw::test;

namespace {

using Priority = PunchItem::Priority;
using Status = PunchItem::Status;

// Column positions of the punch table model as these tests index it. They must match the model's
// order, or every cell check reads the wrong column.
enum Column { PriorityColumn, TitleColumn, SiteColumn, AssigneeColumn, DueColumn, StatusColumn };

// Fixture for the punch screen: the fake photo service, a controllable clock and a fixed zone,
// plus helpers for menus, segments and the editor form.
class PunchViewTest : public ScreenFixture {
protected:
    // Advances the clock by the gap from its current time to 07:00 UTC, so it lands on that
    // instant whatever it started at; in the +2 h zone that is 09:00. Call once per test, or once
    // per loop pass after TearDown.
    void start(Role role = Role::owner) {
        ScreenFixture::start(role);
        // Set after the base start, so the editor's photo gallery uses this fixture's fake
        // service.
        services.photos = &photos;
        // 2024-05-10 09:00 in the user's zone, UTC+2.
        clock.advance(std::chrono::milliseconds(
            clock.now().msecsTo(QDateTime(QDate(2024, 5, 10), QTime(7, 0), Qt::UTC))));
    }

    // Injects the test clock and zone into the view model after showing it. The load still runs
    // asynchronously, so callers wait for the table or the sites before asserting.
    PunchView* showPunch() {
        auto* view = show<PunchView>();
        view->viewModel().setClock(clock);
        view->viewModel().setTimeZone(zone);
        return view;
    }

    // Null when no sheet is open or when the open sheet is some other editor, since qobject_cast
    // yields null on a type mismatch.
    PunchEditorSheet* sheet(PunchView* view) {
        return qobject_cast<PunchEditorSheet*>(view->openSheet());
    }
    // Flattens a freshly built row menu into its texts, with each separator written as a pipe so
    // the expected lists show grouping. An empty list means the row offers nothing. The unique_ptr
    // deletes the menu on return.
    QStringList menuItems(PunchView* view, qsizetype row) {
        std::unique_ptr<QMenu> menu(view->makeRowMenu(row));
        QStringList items;
        for (QAction* action : menu->actions())
            items.append(action->isSeparator() ? QStringLiteral("|") : action->text());
        return items;
    }
    // Triggers the first action whose text matches, while the menu is still alive. A missing item
    // records a non-fatal failure and the test goes on.
    void trigger(PunchView* view, qsizetype row, const QString& text) {
        std::unique_ptr<QMenu> menu(view->makeRowMenu(row));
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no menu item " << text.toStdString();
    }
    // As the user picks a segment (setting the index from code tells nobody).
    void pickStatus(PunchView* view, int index) {
        // Takes the index-th QAbstractButton child as that segment, which assumes the picker's
        // buttons are found in segment order: 0 All, 1 Open, 2 Resolved.
        view->statusPicker()->findChildren<QAbstractButton*>().at(index)->click();
    }
    // Asks about the form row rather than the field widget, because the toggle hides the whole
    // due-date row. The first QFormLayout under the editor is taken as the sheet's form.
    bool dueRowShown(PunchEditorSheet* editor) {
        auto* form = editor->findChild<QFormLayout*>();
        return form->isRowVisible(editor->dueDateField());
    }

    // Built on the fixture's unreachable client; start points services.photos at it.
    FakePhotosService photos{unreachable.client};
    TestClock clock;
    // A fixed offset of 7200 seconds with no daylight changes, matching the 07:00 UTC instant that
    // start sets.
    QTimeZone zone{2 * 3600};
};

// Runs several roles in one test body, calling start and TearDown by hand on each pass so every
// role gets a fresh fixture with the same two rows.
TEST_F(PunchViewTest, WhatEachRoleIsOffered) {
    struct Case {
        Role role;
        bool writes;
    };
    // Owner and subcontractor write. Member and clientViewer only read, so they get no New button,
    // empty row menus and no empty-state action.
    for (const Case& c : {Case{Role::owner, true}, Case{Role::subcontractor, true},
                          Case{Role::member, false}, Case{Role::clientViewer, false}}) {
        start(c.role);
        punch.table.rows = {punchRecord(QStringLiteral("Open one")),
                            punchRecord(QStringLiteral("Done one"), Priority::medium,
                                        Status::resolved)};
        auto* view = showPunch();
        // Rows arrive asynchronously, and a menu built before the table shows would have no record
        // behind it.
        ASSERT_TRUE(waitUntil([&] { return view->showsTable(); }));
        const std::string role = rawValue(c.role).toStdString();
        EXPECT_EQ(view->newButton()->isVisibleTo(view), c.writes) << role;
        // Mark Resolved sits before the separator, and Delete is set apart after it.
        const QStringList openMenu =
            c.writes ? QStringList{"Edit", "Mark Resolved", "|", "Delete"} : QStringList{};
        const QStringList resolvedMenu =
            c.writes ? QStringList{"Edit", "|", "Delete"} : QStringList{};
        EXPECT_EQ(menuItems(view, 0), openMenu) << role;
        EXPECT_EQ(menuItems(view, 1), resolvedMenu)
            << "a resolved item offers no Mark Resolved; " << role;
        // A search that matches neither title swaps the table for the empty state.
        view->searchField()->setText(QStringLiteral("nothing like it"));
        EXPECT_FALSE(view->showsTable());
        EXPECT_EQ(view->emptyState()->title(), QStringLiteral("No matching punch items"));
        EXPECT_EQ(view->emptyState()->actionButton() != nullptr, c.writes) << role;
        // Clears this role's pass so the next start begins from an empty fixture.
        TearDown();
    }
}

// The rows are listed undated, due today, late, but the model orders them by priority from
// critical down, so row 0 is Late, row 1 Due today and row 2 Undated.
TEST_F(PunchViewTest, CellsDashesAndOverdueMarks) {
    start();
    const Site harbor = siteRecord(QStringLiteral("Harbor Point"));
    sites.table.rows = {harbor};
    PunchItem late = punchRecord(QStringLiteral("Late"), Priority::critical);
    late.siteId = harbor.id;
    late.assignee = QStringLiteral("Dana");
    // One day before the fixture's today in the user's zone, so this item is already overdue.
    late.dueDate = QDate(2024, 5, 9);
    PunchItem today = punchRecord(QStringLiteral("Due today"), Priority::high);
    // An empty string rather than a null one; it must still show the dash.
    today.assignee = QString();
    // Due on the fixture's own day, which stays not overdue until that day ends in the UTC+2 zone.
    today.dueDate = QDate(2024, 5, 10);
    PunchItem undated = punchRecord(QStringLiteral("Undated"), Priority::low);
    punch.table.rows = {undated, today, late};
    auto* view = showPunch();
    ASSERT_TRUE(waitUntil([&] { return view->table()->recordModel()->rowCount() == 3; }));
    const RecordTableModel* model = view->table()->recordModel();
    // Reads one role of one cell straight from the model, so each check sees the value the model
    // computes at that moment.
    auto cell = [&](int row, int column, int role = Qt::DisplayRole) {
        return model->index(row, column).data(role);
    };
    EXPECT_EQ(cell(0, TitleColumn).toString(), QStringLiteral("Late"));
    EXPECT_EQ(cell(0, PriorityColumn).toString(), QStringLiteral("Critical"));
    EXPECT_EQ(cell(0, SiteColumn).toString(), QStringLiteral("Harbor Point"));
    EXPECT_EQ(cell(0, AssigneeColumn).toString(), QStringLiteral("Dana"));
    EXPECT_EQ(cell(0, StatusColumn).toString(), QStringLiteral("Open"));
    // Overdue shows in two places: a note on the title cell and a danger tint on the due cell.
    EXPECT_EQ(cell(0, TitleColumn, RecordTableModel::NoteRole).value<CellNote>().text,
              QStringLiteral("Overdue"));
    EXPECT_TRUE(cell(0, DueColumn, RecordTableModel::TintRole).value<DynamicColor>() ==
                Brand::danger);

    // No listed site matches this item's site, so the cell falls back to the dash.
    EXPECT_EQ(cell(1, SiteColumn).toString(), QStringLiteral("\u2014")) << "a site not loaded";
    EXPECT_EQ(cell(1, AssigneeColumn).toString(), QStringLiteral("\u2014")) << "an empty assignee";
    EXPECT_FALSE(cell(1, TitleColumn, RecordTableModel::NoteRole).isValid()) << "due today";
    // No tint at all rather than a neutral one: the role yields an invalid variant.
    EXPECT_FALSE(cell(1, DueColumn, RecordTableModel::TintRole).isValid());
    // Only that a dated row shows something other than the dash is checked, not the day's text.
    EXPECT_NE(cell(1, DueColumn).toString(), QStringLiteral("\u2014"));

    EXPECT_EQ(cell(2, AssigneeColumn).toString(), QStringLiteral("\u2014")) << "no assignee";
    EXPECT_EQ(cell(2, DueColumn).toString(), QStringLiteral("\u2014"));

    // The user's day ends: the item due today is overdue when drawn next.
    clock.advance(std::chrono::hours(15));
    // 09:00 plus 15 hours is 00:00 of the next day in UTC+2, so the due day is now past. The note
    // changes from the clock alone, with no new rows listed.
    EXPECT_TRUE(cell(1, TitleColumn, RecordTableModel::NoteRole).isValid());
}

// The status picker opens on Open, index 1, which hides the resolved row. Picking All clears the
// view model's status filter and shows both rows.
TEST_F(PunchViewTest, FiltersStartAtOpenAndBindTheViewModel) {
    start();
    punch.table.rows = {punchRecord(QStringLiteral("Open low"), Priority::low),
                        punchRecord(QStringLiteral("Resolved high"), Priority::high,
                                    Status::resolved)};
    auto* view = showPunch();
    ASSERT_TRUE(waitUntil([&] { return view->showsTable(); }));
    EXPECT_EQ(view->statusPicker()->choices(), (QStringList{"All", "Open", "Resolved"}));
    EXPECT_EQ(view->statusPicker()->currentIndex(), 1);
    EXPECT_EQ(view->table()->recordModel()->rowCount(), 1);
    pickStatus(view, 0);
    EXPECT_FALSE(view->viewModel().statusFilter());
    EXPECT_EQ(view->table()->recordModel()->rowCount(), 2);
    // Five entries: the Any priority choice plus the four levels seen in these tests.
    ASSERT_EQ(view->priorityPicker()->comboBox()->count(), 5);
    EXPECT_EQ(view->priorityPicker()->comboBox()->itemText(0), QStringLiteral("Any priority"));
    // Picked through the combo as a user would, so the view model gets the change. With All
    // status, only the high row is left.
    ASSERT_TRUE(chooseInCombo(view->priorityPicker()->comboBox(), QStringLiteral("High")));
    EXPECT_EQ(view->viewModel().priorityFilter(), Priority::high);
    EXPECT_EQ(view->table()->recordModel()->rowCount(), 1);
}

TEST_F(PunchViewTest, MarkResolvedFromTheRowMenu) {
    start();
    const PunchItem item = punchRecord(QStringLiteral("Camera offline"));
    punch.table.rows = {item};
    auto* view = showPunch();
    ASSERT_TRUE(waitUntil([&] { return view->showsTable(); }));
    // Under the Open filter, resolving the only row empties the table. The fake records the id in
    // its resolved list.
    trigger(view, 0, QStringLiteral("Mark Resolved"));
    ASSERT_TRUE(waitUntil([&] { return !view->showsTable(); }))
        << "under Open the resolved row leaves the table";
    EXPECT_EQ(punch.resolved, QList<QUuid>{item.id});

    // All brings the row back, now showing as Resolved.
    pickStatus(view, 0);
    EXPECT_EQ(view->table()->recordModel()->index(0, StatusColumn).data().toString(),
              QStringLiteral("Resolved"));

    // From here the fake fails writes with this message. A failed delete switches the async
    // content to its error panel, and the item stays in the view model.
    punch.table.writeFailure = QStringLiteral("The network connection was lost.");
    trigger(view, 0, QStringLiteral("Delete"));
    ASSERT_TRUE(waitUntil([&] { return view->asyncContent()->panel() == AsyncContent::Panel::Error; }));
    EXPECT_EQ(view->viewModel().items().size(), 1);
}

TEST_F(PunchViewTest, ANewItemsDefaultsAndEnableRule) {
    start();
    const Site newest = siteRecord(QStringLiteral("Newest site"));
    const Site older = siteRecord(QStringLiteral("Older site"));
    // The first listed site counts as newest and is preselected for a new item.
    sites.table.rows = {newest, older};
    auto* view = showPunch();
    // Waiting for the view model's sites means the picker is already filled when the sheet opens.
    ASSERT_TRUE(waitUntil([&] { return view->viewModel().sites().size() == 2; }));
    view->newButton()->click();
    PunchEditorSheet* editor = sheet(view);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("New Punch Item"));
    EXPECT_EQ(editor->confirmButton()->text(), QStringLiteral("Create"));
    EXPECT_EQ(editor->priorityPicker()->currentText(), QStringLiteral("Medium"));
    EXPECT_EQ(editor->statusPicker()->currentText(), QStringLiteral("Open"));
    EXPECT_EQ(editor->sitePicker()->currentText(), QStringLiteral("Newest site"));
    // Index 0 is a placeholder, so real sites start at index 1.
    EXPECT_EQ(editor->sitePicker()->itemText(0), QStringLiteral("Select a site\u2026"));
    EXPECT_FALSE(editor->dueDateToggle()->isChecked());
    EXPECT_FALSE(dueRowShown(editor));
    editor->dueDateToggle()->setChecked(true);
    EXPECT_TRUE(dueRowShown(editor));
    // Computed from the injected clock and zone, not from the machine's date.
    EXPECT_EQ(editor->dueDateField()->date(), QDate(2024, 5, 17))
        << "a week after the user's today";
    ASSERT_TRUE(editor->photoGallery());
    // A new item has no id yet, so the gallery has no entity to attach photos to.
    EXPECT_FALSE(editor->photoGallery()->viewModel().entityId()) << "nothing to attach to yet";

    struct Case {
        QString title;
        int siteIndex;
        bool enabled;
    };
    // Confirm needs a title that is not blank after trimming, where tab and no-break space count
    // as blank, and a real site. Index 0 is the placeholder, 1 the newest site and 2 the older
    // one. So " x " with index 1 enables, and "x" with index 0 does not.
    for (const Case& c : {Case{QString(), 1, false}, Case{QStringLiteral(" \t\u00A0"), 1, false},
                          Case{QStringLiteral(" x "), 1, true}, Case{QStringLiteral("x"), 0, false},
                          Case{QStringLiteral("x"), 2, true}}) {
        // Each case sets both fields, so no case depends on what the previous one left behind.
        editor->titleField()->setText(c.title);
        editor->sitePicker()->setCurrentIndex(c.siteIndex);
        EXPECT_EQ(editor->confirmButton()->isEnabled(), c.enabled)
            << qPrintable(c.title) << " site " << c.siteIndex;
    }
}

TEST_F(PunchViewTest, CreateSendsTheTitleTrimmedAndTheRestAsTyped) {
    start();
    const Site harbor = siteRecord(QStringLiteral("Harbor Point"));
    sites.table.rows = {harbor};
    auto* view = showPunch();
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel().sites().isEmpty(); }));
    view->newButton()->click();
    // QPointer turns null if the sheet is deleted on close, so the wait below accepts either a
    // hidden sheet or a deleted one.
    QPointer<PunchEditorSheet> editor = sheet(view);
    editor->titleField()->setText(QStringLiteral(" \tCamera offline\u00A0 "));
    editor->categoryField()->setText(QStringLiteral(" Video "));
    // Index 0 of the priority picker is Critical, as the sent priority shows.
    editor->priorityPicker()->setCurrentIndex(0);
    editor->assigneeField()->setText(QStringLiteral(" Dana "));
    editor->notesEditor()->setPlainText(QStringLiteral("  drops at night\n"));
    editor->dueDateToggle()->setChecked(true);
    editor->dueDateField()->setDate(QDate(2024, 6, 1));

    // The gate holds the fake's write until it is opened, so the sheet can be checked mid-save.
    Gate gate;
    punch.table.writeGate = &gate;
    editor->confirmButton()->click();
    // Lets the click's queued work start before the button state is read.
    drainEvents();
    EXPECT_FALSE(editor->confirmButton()->isEnabled()) << "disabled while the save runs";
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return !editor || !editor->isVisible(); }));
    ASSERT_EQ(punch.inserts.size(), 1);
    const PunchInsert& sent = punch.inserts.first();
    EXPECT_EQ(sent.organizationId, organization.id);
    EXPECT_EQ(sent.siteId, harbor.id);
    // Only the title is trimmed, including the tab and the no-break space. Category, assignee and
    // notes go out exactly as typed.
    EXPECT_EQ(sent.title, QStringLiteral("Camera offline"));
    EXPECT_EQ(sent.category, QStringLiteral(" Video "));
    EXPECT_EQ(sent.priority, Priority::critical);
    EXPECT_EQ(sent.status, Status::open);
    EXPECT_EQ(sent.assignee, QStringLiteral(" Dana "));
    EXPECT_EQ(sent.notes, QStringLiteral("  drops at night\n"));
    // Sent as a plain day string rather than a timestamp, so the UTC+2 zone cannot shift it.
    EXPECT_EQ(sent.toJson().value(QStringLiteral("due_date")).toString(),
              QStringLiteral("2024-06-01"))
        << "the day picked is the day sent, whatever the zone";
    // The created item appears in the view model's items after the save completes.
    EXPECT_EQ(view->viewModel().items().first().title, QStringLiteral("Camera offline"));
}

TEST_F(PunchViewTest, EditStartsFromTheItemAndAnUpdateWithoutDueDayLeavesTheKeyOut) {
    // The test edits as this role, so it must be offered Edit in the row menu.
    start(Role::fieldTech);
    const Site harbor = siteRecord(QStringLiteral("Harbor Point"));
    // Newer is listed first and would be the default for a new item; an edit must pick the item's
    // own site instead.
    sites.table.rows = {siteRecord(QStringLiteral("Newer")), harbor};
    PunchItem dated = punchRecord(QStringLiteral("Dated"), Priority::high);
    dated.siteId = harbor.id;
    dated.dueDate = QDate(2024, 4, 2);
    PunchItem bare = punchRecord(QStringLiteral("Bare"), Priority::low, Status::open);
    bare.siteId = harbor.id;
    // Dated has the higher priority, so it is row 0 and Bare is row 1.
    punch.table.rows = {dated, bare};
    auto* view = showPunch();
    ASSERT_TRUE(waitUntil([&] { return view->showsTable() && !view->viewModel().sites().isEmpty(); }));

    trigger(view, 0, QStringLiteral("Edit"));
    QPointer<PunchEditorSheet> editor = sheet(view);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("Edit Punch Item"));
    EXPECT_EQ(editor->confirmButton()->text(), QStringLiteral("Save"));
    EXPECT_EQ(editor->sitePicker()->currentText(), QStringLiteral("Harbor Point"));
    EXPECT_TRUE(editor->dueDateToggle()->isChecked());
    EXPECT_EQ(editor->dueDateField()->date(), QDate(2024, 4, 2));
    ASSERT_TRUE(editor->photoGallery());
    // An existing item has an id, so its gallery is tied to that record.
    EXPECT_EQ(editor->photoGallery()->viewModel().entityId(), dated.id);
    // With the toggle off, an update omits due_date entirely instead of clearing it.
    editor->dueDateToggle()->setChecked(false);
    editor->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !editor || !editor->isVisible(); }));
    ASSERT_EQ(punch.updates.size(), 1);
    EXPECT_EQ(punch.updates.first().first, dated.id);
    const QJsonObject body = punch.updates.first().second.toJson();
    EXPECT_FALSE(body.contains(QStringLiteral("due_date"))) << "the stored day stays";
    // A category and notes that were never set are sent as empty text rather than left out.
    EXPECT_EQ(body.value(QStringLiteral("category")).toString(), QString())
        << "an absent category is sent as empty text";
    EXPECT_EQ(body.value(QStringLiteral("notes")).toString(), QString());

    // editor is reassigned to the second sheet.
    trigger(view, 1, QStringLiteral("Edit"));
    editor = sheet(view);
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->dueDateToggle()->isChecked());
    // Without a stored day, the field still holds the default computed from the injected clock.
    EXPECT_EQ(editor->dueDateField()->date(), QDate(2024, 5, 17))
        << "the week-ahead default waits behind the toggle";
    EXPECT_EQ(editor->categoryField()->text(), QString());
}

TEST_F(PunchViewTest, QuickActionBeforeTheSitesArriveListsThemWhenTheyDo) {
    // A read-only role, with the sites list held at a gate so the sheet opens before any site is
    // known.
    start(Role::readOnly);
    Gate sitesGate;
    sites.table.listGate = &sitesGate;
    sites.table.rows = {siteRecord(QStringLiteral("Harbor Point"))};
    // The quick action is pending before the view exists and is consumed when it is shown.
    state->setPendingQuickAction(QuickAction::NewPunch);
    auto* view = showPunch();
    PunchEditorSheet* editor = sheet(view);
    ASSERT_TRUE(editor) << "the quick action opens the editor whatever the role";
    EXPECT_FALSE(state->pendingQuickAction());
    EXPECT_FALSE(editor->siteId());
    // Only the placeholder is listed until the sites arrive.
    EXPECT_EQ(editor->sitePicker()->count(), 1);
    ASSERT_TRUE(editor->photoGallery());
    EXPECT_FALSE(editor->photoGallery()->viewModel().canWrite()) << "no uploads for this role";

    sitesGate.open();
    // Opening the gate lets the list land, and the already-open sheet's picker gains the site.
    ASSERT_TRUE(waitUntil([&] { return editor->sitePicker()->count() == 2; }));
    EXPECT_FALSE(editor->siteId()) << "no site is picked for the user once the sheet is open";
    editor->titleField()->setText(QStringLiteral("Noted"));
    EXPECT_FALSE(editor->confirmButton()->isEnabled());
    editor->sitePicker()->setCurrentIndex(1);
    // Picking the site by hand enables Create, since a title alone is not enough.
    EXPECT_TRUE(editor->confirmButton()->isEnabled());

    // This view consumes only its own quick action, so one for another screen stays pending.
    state->setPendingQuickAction(QuickAction::NewSite);
    EXPECT_EQ(state->pendingQuickAction(), QuickAction::NewSite) << "another screen's action";
}

TEST_F(PunchViewTest, CreateWithoutAWorkspaceKeepsTheSheetAndSendsNothing) {
    // Clearing the organization after the sheet opens must block the insert, not crash or close
    // the sheet.
    start();
    sites.table.rows = {siteRecord(QStringLiteral("Harbor Point"))};
    auto* view = showPunch();
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel().sites().isEmpty(); }));
    view->newButton()->click();
    PunchEditorSheet* editor = sheet(view);
    state->setOrganization(std::nullopt);
    editor->titleField()->setText(QStringLiteral("Noted"));
    // The only site is preselected and the title is set, so Create is enabled; the missing
    // organization alone stops the insert.
    editor->confirmButton()->click();
    drainEvents();
    EXPECT_TRUE(view->openSheet());
    EXPECT_TRUE(punch.inserts.isEmpty());
}

} // namespace
