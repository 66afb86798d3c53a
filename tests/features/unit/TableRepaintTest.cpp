/*
 * Checks, on the punch, sites, assets and cables screens, that a cell whose value changes while
 * its row stays in place is painted again with the new value. Each case shows a screen, finds its
 * column by header title, and records what PaintedCells sees drawn. It waits for the old value,
 * calls settle, applies a change, then waits with a longer limit for the new text. Changes come
 * from a held write released after a menu pick, a refresh with a renamed row, or a sites list
 * released late from a gate.
 */
#include "features/support/PaintedCells.h"
#include "features/support/RowMenus.h"
#include "features/support/ScreenFixture.h"

#include "components/records/SegmentedPicker.h"
#include "features/assets/AssetsView.h"
#include "features/assets/AssetsViewModel.h"
#include "features/cables/CablesView.h"
#include "features/cables/CablesViewModel.h"
#include "features/punch/PunchView.h"
#include "features/punch/PunchViewModel.h"
#include "features/sites/SitesView.h"
#include "features/sites/SitesViewModel.h"

#include <QAbstractButton>
#include <QHeaderView>

#include <functional>
#include <memory>

using namespace tw::test;

namespace {

// Cells whose values change while their rows stay where they are: the view
// has to repaint them by itself, as the user sees it without touching the
// window.
class TableRepaint : public ScreenFixture {
protected:
    // Index of the column whose horizontal header text equals title, or -1 when none does; the
    // caller asserts that one was found.
    static int columnTitled(RecordScreen* screen, const QString& title) {
        const RecordTableModel* model = screen->table()->recordModel();
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() == title)
                return column;
        }
        return -1;
    }
};

TEST_F(TableRepaint, ACellThatChangesInPlaceIsRepaintedWithItsNewValue) {
    const Site harbor = siteRecord(QStringLiteral("Harbor Point"));
    // The gates live outside the cases so that a case's show and change lambdas share them; each
    // case makes its own.
    std::unique_ptr<Gate> sitesHeld;
    std::unique_ptr<Gate> writesHeld;
    struct Case {
        const char* name;
        QString column;
        QString before;
        QString after;
        std::function<RecordScreen*()> show;
        std::function<void(RecordScreen*, PaintedCells&)> change;
    };
    const Case cases[] = {
        {"resolved under All", "Status", "Open", "Resolved",
         [&]() -> RecordScreen* {
             punch.table.rows = {punchRecord(QStringLiteral("Loose cover"))};
             auto* view = show<PunchView>();
             // Clicks the first segment of the status picker so that, as the case name says, the
             // row stays listed under All once it is resolved.
             view->statusPicker()->findChildren<QAbstractButton*>().at(0)->click();
             return view;
         },
         [&](RecordScreen* view, PaintedCells& painted) {
             // The menu closing repaints the row under it: the answer comes after.
             writesHeld = std::make_unique<Gate>();
             // The write is held, so the repaint caused by the menu closing happens before the
             // answer; settle is called while it is still held.
             punch.table.writeGate = writesHeld.get();
             ASSERT_TRUE(pickFromMenu(openRowMenu(view, "Loose cover"), "Mark Resolved"));
             painted.settle();
             writesHeld->open();
         }},
        {"renamed by a refresh", "Name", "Harbor Point", "Harbor Point East",
         [&]() -> RecordScreen* {
             sites.table.rows = {harbor};
             return show<SitesView>();
         },
         [&](RecordScreen*, PaintedCells&) {
             Site renamed = harbor;
             renamed.name = QStringLiteral("Harbor Point East");
             // Same id with a new name: the row stays where it is while the refresh changes its
             // value.
             sites.table.rows = {renamed};
             Q_EMIT state->refreshAllRequested();
         }},
        {"asset's site after a late sites list", "Site", "\u2014", "Harbor Point",
         [&]() -> RecordScreen* {
             sites.table.rows = {harbor};
             sitesHeld = std::make_unique<Gate>();
             // The sites list is held, so the asset's Site column first shows the dash for a site
             // not yet known.
             sites.table.listGate = sitesHeld.get();
             assets.table.rows = {assetRecord(harbor.id, QStringLiteral("Camera"))};
             return show<AssetsView>();
         },
         [&](RecordScreen*, PaintedCells&) { sitesHeld->open(); }},
        {"cable's site after a late sites list", "Site", "\u2014", "Harbor Point",
         [&]() -> RecordScreen* {
             sites.table.rows = {harbor};
             sitesHeld = std::make_unique<Gate>();
             sites.table.listGate = sitesHeld.get();
             cables.table.rows = {cableRecord(harbor.id, QStringLiteral("IDF"),
                                              QStringLiteral("Lobby"))};
             return show<CablesView>();
         },
         [&](RecordScreen*, PaintedCells&) { sitesHeld->open(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        RecordScreen* view = c.show();
        const int column = columnTitled(view, c.column);
        ASSERT_GE(column, 0);
        // Attached to the table after the screen is shown; the viewport update forces a first
        // paint to record.
        auto* painted = new PaintedCells(view->table());
        view->table()->viewport()->update();
        // The old value must be painted first, or the later check would not prove that a repaint
        // happened.
        ASSERT_TRUE(waitUntil([&] { return painted->at(0, column) == c.before; }))
            << "first painted: " << painted->at(0, column).value_or("nothing").toStdString();
        painted->settle();
        c.change(view, *painted);
        // No manual update this time: the new value has to reach the screen by itself.
        EXPECT_TRUE(waitUntil([&] { return painted->at(0, column) == c.after; }, 2000))
            << "painted: " << painted->at(0, column).value_or("nothing").toStdString();
        // Ends the session so the next case begins again from start().
        TearDown();
    }
}

} // namespace
