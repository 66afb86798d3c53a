/*
 * Tests CablesView as a screen over the fixture's fake services: which controls each role gets,
 * that the view leaves other screens' quick actions pending, the table cells, and the editor sheet
 * for new and existing runs. The editor's length field is read with CableLength::parse. Unreadable
 * text sends no length, while a non-finite value fails the save before anything is sent. Each test
 * starts the fixture, fills the fake tables, shows the view and drives the widgets, waiting on
 * asynchronous writes with waitUntil before checking the fakes' recorded inserts and updates.
 */
#include "features/support/ScreenFixture.h"
#include "features/support/ScreenProbes.h"

#include "components/AsyncContent.h"
#include "components/EmptyStateView.h"
#include "components/records/RecordTableModel.h"
#include "components/records/RecordTableView.h"
#include "components/records/SitePicker.h"
#include "features/cables/CableEditorSheet.h"
#include "features/cables/CablesView.h"
#include "features/cables/CablesViewModel.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>

using namespace tw::test;

namespace {

class CablesViewTest : public ScreenFixture {
protected:
    // Returns null when no sheet is open or when the open sheet is not a cable editor, since
    // qobject_cast yields null on a type mismatch.
    CableEditorSheet* sheet(CablesView* view) {
        return qobject_cast<CableEditorSheet*>(view->openSheet());
    }
    // Opens the row's editor through the row menu, then returns the sheet, or null if none opened.
    CableEditorSheet* openEdit(CablesView* view, qsizetype row) {
        editRow(view, row);
        return sheet(view);
    }
};

TEST_F(CablesViewTest, WhatEachRoleIsOfferedAndNoQuickAction) {
    struct Case {
        Role role;
        bool writes;
    };
    // Each role runs as a pass of one test. TearDown is called by hand at the end of each pass,
    // before the next start.
    for (const Case& c : {Case{Role::owner, true}, Case{Role::fieldTech, true},
                          Case{Role::readOnly, false}, Case{Role::clientViewer, false}}) {
        start(c.role);
        cables.table.rows = {cableRecord(QUuid::createUuid(), QStringLiteral("MDF"), QStringLiteral("IDF"))};
        auto* view = show<CablesView>();
        ASSERT_TRUE(waitUntil([&] { return view->showsTable(); }));
        const std::string role = rawValue(c.role).toStdString();
        EXPECT_EQ(view->newButton()->isVisibleTo(view), c.writes) << role;
        const QStringList expectedMenu = c.writes ? QStringList{"Edit", "Delete"} : QStringList{};
        EXPECT_EQ(rowMenuItems(view, 0), expectedMenu) << role;
        view->searchField()->setText(QStringLiteral("coax"));
        EXPECT_EQ(view->emptyState()->title(), QStringLiteral("No cables"));
        EXPECT_EQ(view->emptyState()->actionButton() != nullptr, c.writes) << role;
        // The cables view opens no sheet for the asset or site quick actions and leaves them
        // pending for their own screens.
        for (const QuickAction action : {QuickAction::NewAsset, QuickAction::NewSite}) {
            state->setPendingQuickAction(action);
            EXPECT_FALSE(view->openSheet());
            EXPECT_EQ(state->pendingQuickAction(), action) << "left to its own screen";
        }
        TearDown();
    }
}

TEST_F(CablesViewTest, CellsShowDashesForEmptyTextsAndRoundLengths) {
    start();
    const Site site = siteRecord(QStringLiteral("Harbor"));
    // The single-space to location is shown as typed, not as a dash. The 12.5-foot length rounds
    // to the even neighbour, 12.
    Cable full = cableRecord(site.id, QStringLiteral("MDF"), QStringLiteral(" "), QStringLiteral("cat6"), 12.5);
    full.label = QStringLiteral("C-1");
    // Empty texts, no length and a site that is not loaded all show as a dash, in each of the six
    // columns.
    Cable blank = cableRecord(QUuid::createUuid(), QString(), QString(), QString(), std::nullopt);
    Cable odd = cableRecord(site.id, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("CAT6"), 99.99);
    sites.table.rows = {site};
    cables.table.rows = {full, blank, odd};
    auto* view = showLoaded<CablesView>();
    const RecordTableModel* model = view->table()->recordModel();
    auto row = [&](int r) {
        QStringList cells;
        for (int column = 0; column < 6; ++column)
            cells.append(model->index(r, column).data().toString());
        return cells;
    };
    const QString dash = QStringLiteral("\u2014");
    EXPECT_EQ(row(0), (QStringList{"MDF", " ", "cat6", "12", "C-1", "Harbor"}));
    EXPECT_EQ(row(1), (QStringList{dash, dash, dash, dash, dash, dash}));
    // 99.99 rounds up to 100.
    EXPECT_EQ(row(2).at(3), QStringLiteral("100"));
}

TEST_F(CablesViewTest, ANewRunStartsAsCat6AtTheNewestSiteAndReadsTheLength) {
    start();
    const Site newest = siteRecord(QStringLiteral("Newest"));
    sites.table.rows = {newest, siteRecord(QStringLiteral("Older"))};
    auto* view = showLoaded<CablesView>();

    struct Case {
        QString length;
        std::optional<double> sent;
    };
    // The length text goes through CableLength::parse. Text it cannot read, such as a comma
    // decimal or a leading space, sends no length rather than blocking the save.
    const Case cases[] = {
        {QString(), std::nullopt},          {QStringLiteral("1e3"), 1000.0},
        {QStringLiteral("-5"), -5.0},       {QStringLiteral("12,5"), std::nullopt},
        {QStringLiteral(" 12"), std::nullopt}, {QStringLiteral("12.5"), 12.5},
    };
    for (const Case& c : cases) {
        view->newButton()->click();
        QPointer<CableEditorSheet> editor = sheet(view);
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("New Cable"));
        EXPECT_EQ(editor->width(), 520);
        EXPECT_EQ(editor->typePicker()->currentText(), QStringLiteral("CAT6"));
        // The type picker has nine entries, and a new run starts on CAT6.
        EXPECT_EQ(editor->typePicker()->count(), 9);
        EXPECT_EQ(editor->sitePicker()->siteId(), newest.id);
        EXPECT_TRUE(editor->confirmButton()->isEnabled());
        editor->fromField()->setText(QStringLiteral(" MDF "));
        editor->lengthField()->setText(c.length);
        editor->confirmButton()->click();
        ASSERT_TRUE(waitUntil([&] { return !editor; })) << c.length.toStdString();
        const CableInsert& sent = cables.inserts.last();
        EXPECT_EQ(sent.lengthFt, c.sent) << c.length.toStdString();
        // The from text keeps its spaces. The untouched to field goes as an empty string, not as
        // an absent value.
        EXPECT_EQ(sent.fromLocation, QStringLiteral(" MDF "));
        EXPECT_EQ(sent.toLocation, QString());
        EXPECT_EQ(sent.cableType, QStringLiteral("CAT6"));
        EXPECT_EQ(sent.organizationId, organization.id);
    }
    // Each new run goes to the front, so the last one created, with 12.5 feet, is first.
    EXPECT_EQ(view->viewModel().cables().first().lengthFt, 12.5) << "the newest run is first";
}

TEST_F(CablesViewTest, SavingAnUntouchedRunKeepsItsLengthTypeAndSite) {
    start();
    const QUuid unlisted = QUuid::createUuid();
    // These types, including lowercase "cat6", are shown as stored, and the unlisted site shows
    // the unlisted-site text. Saving untouched sends all of them back unchanged.
    const Cable whole = cableRecord(unlisted, QStringLiteral("A"), QStringLiteral("B"),
                                    QStringLiteral("Fiber (Multi-Mode)"), 12.0);
    const Cable fraction = cableRecord(unlisted, QStringLiteral("C"), QStringLiteral("D"),
                                       QStringLiteral("cat6"), 12.7);
    const Cable huge = cableRecord(unlisted, QStringLiteral("E"), QStringLiteral("F"),
                                   QStringLiteral("Coax (legacy)"), 1e20);
    cables.table.rows = {whole, fraction, huge};
    auto* view = showLoaded<CablesView>();

    struct Case {
        qsizetype row;
        QString shownLength;
        QString shownType;
    };
    const Case cases[] = {
        {0, QStringLiteral("12"), QStringLiteral("Fiber (Multi-Mode)")},
        {1, QStringLiteral("12.7"), QStringLiteral("cat6")},
        {2, QStringLiteral("100000000000000000000"), QStringLiteral("Coax (legacy)")},
    };
    for (const Case& c : cases) {
        const Cable stored = view->viewModel().cable(c.row);
        QPointer<CableEditorSheet> editor = openEdit(view, c.row);
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("Edit Cable"));
        // The length field holds CableLength::editText of the stored value, which parses back to
        // the same double. The untouched save below therefore sends the exact stored length.
        EXPECT_EQ(editor->lengthField()->text(), c.shownLength);
        EXPECT_EQ(editor->typePicker()->currentText(), c.shownType);
        EXPECT_EQ(editor->sitePicker()->currentText(), SitePicker::kUnlistedSite);
        editor->confirmButton()->click();
        ASSERT_TRUE(waitUntil([&] { return !editor; }));
        const auto& [id, sent] = cables.updates.last();
        EXPECT_EQ(id, stored.id);
        EXPECT_EQ(sent, (CableUpdate{unlisted, stored.fromLocation, stored.toLocation,
                                     stored.cableType, stored.lengthFt, stored.label, stored.notes}))
            << c.shownLength.toStdString();
    }

    // An emptied length is left out, so the stored one stays.
    QPointer<CableEditorSheet> editor = openEdit(view, 0);
    // A cleared length is sent as absent, so the stored length is left as it was.
    editor->lengthField()->clear();
    editor->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !editor; }));
    EXPECT_FALSE(cables.updates.last().second.lengthFt);
}

TEST_F(CablesViewTest, ANonFiniteLengthFailsBeforeSendingAndKeepsTheSheet) {
    start();
    sites.table.rows = {siteRecord(QStringLiteral("Harbor"))};
    auto* view = showLoaded<CablesView>();
    // "inf" and "nan" parse to non-finite values. The save then fails before the service is
    // called: nothing is inserted, the error panel shows, and the sheet keeps its text with
    // confirm still enabled.
    for (const QString& word : {QStringLiteral("inf"), QStringLiteral("nan")}) {
        view->newButton()->click();
        QPointer<CableEditorSheet> editor = sheet(view);
        editor->labelField()->setText(QStringLiteral("C-9"));
        editor->lengthField()->setText(word);
        editor->confirmButton()->click();
        ASSERT_TRUE(waitUntil([&] { return view->viewModel().error().has_value(); }));
        EXPECT_TRUE(cables.inserts.isEmpty()) << "nothing was sent";
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(editor->confirmButton()->isEnabled());
        EXPECT_EQ(editor->labelField()->text(), QStringLiteral("C-9"));
        EXPECT_EQ(view->asyncContent()->panel(), AsyncContent::Panel::Error);
        EXPECT_FALSE(view->asyncContent()->errorText().isEmpty());
        // The sheet is cancelled and the retry clears the error, so the next word starts from a
        // clean view.
        editor->cancelButton()->click();
        view->asyncContent()->retryButton()->click();
        ASSERT_TRUE(waitUntil(
            [&] { return !view->viewModel().error() && !view->viewModel().isLoading(); }));
    }
}

} // namespace
