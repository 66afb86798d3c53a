/*
 * Runs three stale-row-menu scenarios over the sites, assets, cables and punch screens. Each
 * screen is described by a TableScreen of callbacks that seed its fake backend, show it, read its
 * open editor and inspect its writes. A row menu is opened, the rows under it then move or vanish
 * through a gated delete or a refresh, and only then is an item picked. The action must reach the
 * record the menu was opened for, or nothing at all. Each scenario loops over the screen's
 * actions, with showThree starting a fresh fixture and TearDown ending every pass.
 */
#include "features/support/RowMenus.h"
#include "features/support/ScreenFixture.h"

#include "components/records/RecordEditorSheet.h"
#include "features/assets/AssetEditorSheet.h"
#include "features/assets/AssetsView.h"
#include "features/assets/AssetsViewModel.h"
#include "features/cables/CableEditorSheet.h"
#include "features/cables/CablesView.h"
#include "features/cables/CablesViewModel.h"
#include "features/punch/PunchEditorSheet.h"
#include "features/punch/PunchView.h"
#include "features/punch/PunchViewModel.h"
#include "features/sites/SiteEditorSheet.h"
#include "features/sites/SitesView.h"
#include "features/sites/SitesViewModel.h"

#include <QHash>
#include <QLineEdit>

#include <functional>
#include <ostream>

using namespace tw::test;

namespace {

// Declared ahead because the TableScreen callbacks take a RowActions reference.
class RowActions;

// A table screen as these tests drive it: its fake backend lists the named
// records in the order given (the table's order too), the editor shows a
// record's name in one field, and the backend keeps what it deleted and
// resolved.
struct TableScreen {
    // Used in the test names and in failure output.
    const char* name;
    QStringList actions;
    // Replaces the fake's rows with records for these names in the given order; a name listed
    // again reuses its record.
    std::function<void(RowActions&, const QStringList& names)> list;
    std::function<RecordScreen*(RowActions&)> show;
    std::function<QString(RecordEditorSheet*)> editedName;
    // Count of write calls the fake has received, compared before and after a pick.
    std::function<int(RowActions&)> writes;
    std::function<QList<QUuid>(RowActions&)> removed;
    // Points the fake's write gate at the given gate, holding writes until it opens.
    std::function<void(RowActions&, Gate*)> holdWrites;
};

// gtest prints the parameter by this name instead of its raw bytes.
void PrintTo(const TableScreen& screen, std::ostream* out) {
    *out << screen.name;
}

// Parameterized by TableScreen. The using declarations make the fixture's fakes and show public,
// so the callbacks in the instantiation below can reach them.
class RowActions : public ScreenFixture, public ::testing::WithParamInterface<TableScreen> {
public:
    // For the screens' table below.
    using ScreenFixture::assets;
    using ScreenFixture::cables;
    using ScreenFixture::punch;
    using ScreenFixture::show;
    using ScreenFixture::sites;

    // One record per name for the whole test, so a refresh lists the same ids.
    template <typename Record>
    QList<Record> records(QHash<QString, Record>& made, const QStringList& names,
                          const std::function<Record(const QString&)>& make) {
        QList<Record> out;
        for (const QString& name : names) {
            // The first sight of a name makes its record and maps the new id back to the name.
            // Later refreshes reuse the same record, so ids stay stable across relists.
            if (!made.contains(name)) {
                made.insert(name, make(name));
                namesById.insert(made.value(name).id, name);
            }
            out.append(made.value(name));
        }
        return out;
    }

    // A single site id shared by the assets and cables; no site row is listed for it.
    QUuid siteId = QUuid::createUuid();
    // Turns the ids a backend reports back into the names the assertions compare.
    QHash<QUuid, QString> namesById;
    QHash<QString, Site> madeSites;
    QHash<QString, Asset> madeAssets;
    QHash<QString, Cable> madeCables;
    QHash<QString, PunchItem> madeItems;

protected:
    const TableScreen& screen() const { return GetParam(); }

    // A fresh workspace listing Alpha, Bravo and Charlie, on show.
    RecordScreen* showThree() {
        start();
        // Every backend's removed and resolved lists are cleared, so a pass sees only its own
        // deletes and resolves.
        for (QList<QUuid>* removed : {&sites.table.removed, &assets.table.removed,
                                      &cables.table.removed, &punch.table.removed, &punch.resolved})
            removed->clear();
        screen().list(*this, {"Alpha", "Bravo", "Charlie"});
        RecordScreen* shown = screen().show(*this);
        // Charlie is listed last, so its row showing means the whole list has loaded.
        EXPECT_TRUE(waitUntil([&] { return tableRowShowing(shown, "Charlie").has_value(); }));
        return shown;
    }

    QStringList names(const QList<QUuid>& ids) const {
        QStringList out;
        for (const QUuid& id : ids)
            out.append(namesById.value(id, QStringLiteral("?")));
        return out;
    }

    // The records an action reached, ", " between: the one its editor
    // opened, else those the backend deleted or resolved.
    std::string actedOn(RecordScreen* shown, const QString& action) {
        // Drains events first so the picked action's handlers have run.
        drainEvents();
        QStringList reached;
        if (action == QStringLiteral("Edit")) {
            if (RecordEditorSheet* sheet = shown->openSheet())
                reached.append(screen().editedName(sheet));
        } else {
            // Any action other than Edit and Delete is read from punch.resolved, which only the
            // punch screen fills.
            reached = names(action == QStringLiteral("Delete") ? screen().removed(*this)
                                                               : punch.resolved);
        }
        return reached.join(QStringLiteral(", ")).toStdString();
    }

    static void waitForRows(RecordScreen* shown, int count) {
        EXPECT_TRUE(waitUntil([&] { return shown->table()->recordModel()->rowCount() == count; }));
    }
};

// The menu is opened, rows move under it, then an item is picked.
TEST_P(RowActions, AnItemPickedAfterAnotherDeleteLandedActsOnItsOwnRecord) {
    // Alpha's delete is held at the gate while Bravo's menu opens. Opening the gate shrinks the
    // table to two rows and moves Bravo from row 1 to row 0, and only then is the item picked. A
    // Delete pick adds to the removed list, so the expected text is Alpha, Bravo.
    for (const QString& action : screen().actions) {
        SCOPED_TRACE(action.toStdString());
        RecordScreen* shown = showThree();
        Gate held;
        // Must run before the first delete, or Alpha's delete would land before Bravo's menu is
        // open.
        screen().holdWrites(*this, &held);
        ASSERT_TRUE(pickFromMenu(openRowMenu(shown, "Alpha"), "Delete"));
        QMenu* bravoMenu = openRowMenu(shown, "Bravo");
        ASSERT_TRUE(bravoMenu);
        held.open();
        waitForRows(shown, 2);
        ASSERT_TRUE(pickFromMenu(bravoMenu, action));
        EXPECT_EQ(actedOn(shown, action),
                  action == QStringLiteral("Delete") ? "Alpha, Bravo" : "Bravo");
        TearDown();
    }
}

TEST_P(RowActions, AnItemPickedAfterARefreshMovedTheRowsActsOnItsOwnRecord) {
    for (const QString& action : screen().actions) {
        SCOPED_TRACE(action.toStdString());
        RecordScreen* shown = showThree();
        QMenu* charlieMenu = openRowMenu(shown, "Charlie");
        ASSERT_TRUE(charlieMenu);
        // Someone else's new record lands first and pushes every row down.
        screen().list(*this, {"Delta", "Alpha", "Bravo", "Charlie"});
        // A refresh makes the shown screen relist. Delta takes row 0 and Charlie moves from row 2
        // to row 3, while the open menu still belongs to Charlie.
        Q_EMIT state->refreshAllRequested();
        waitForRows(shown, 4);
        ASSERT_TRUE(pickFromMenu(charlieMenu, action));
        EXPECT_EQ(actedOn(shown, action), "Charlie");
        TearDown();
    }
}

TEST_P(RowActions, AnItemPickedAfterItsRecordLeftTheListDoesNothing) {
    for (const QString& action : screen().actions) {
        SCOPED_TRACE(action.toStdString());
        RecordScreen* shown = showThree();
        QMenu* charlieMenu = openRowMenu(shown, "Charlie");
        ASSERT_TRUE(charlieMenu);
        // Only Alpha remains, so Charlie's open menu refers to a record that is no longer listed.
        screen().list(*this, {"Alpha"});
        Q_EMIT state->refreshAllRequested();
        waitForRows(shown, 1);
        // Read after the refresh and before the pick, so only writes caused by the pick would
        // change it.
        const int writesBefore = screen().writes(*this);
        ASSERT_TRUE(pickFromMenu(charlieMenu, action));
        EXPECT_EQ(actedOn(shown, action), "");
        EXPECT_EQ(screen().writes(*this), writesBefore) << "nothing was sent";
        EXPECT_FALSE(shown->openSheet());
        TearDown();
    }
}

// Actions shared by the screens that have no resolve step.
const QStringList kEditDelete{"Edit", "Delete"};

// One instantiation per screen, each named after its name field by the last lambda.
INSTANTIATE_TEST_SUITE_P(
    TableScreens, RowActions,
    ::testing::Values(
        TableScreen{
            "Sites", kEditDelete,
            [](RowActions& t, const QStringList& names) {
                // A site's name is its own name field, which the site editor shows back.
                t.sites.table.rows = t.records<Site>(t.madeSites, names, [](const QString& name) {
                    return siteRecord(name);
                });
            },
            [](RowActions& t) -> RecordScreen* { return t.show<SitesView>(); },
            [](RecordEditorSheet* sheet) {
                return qobject_cast<SiteEditorSheet*>(sheet)->nameField()->text();
            },
            [](RowActions& t) { return t.sites.table.writeCalls; },
            [](RowActions& t) { return t.sites.table.removed; },
            [](RowActions& t, Gate* gate) { t.sites.table.writeGate = gate; }},
        TableScreen{
            "Assets", kEditDelete,
            [](RowActions& t, const QStringList& names) {
                const QUuid site = t.siteId;
                t.assets.table.rows =
                    t.records<Asset>(t.madeAssets, names, [site](const QString& name) {
                        // Every asset gets the same type and site, and the name goes into the
                        // model field, which the asset editor shows back.
                        Asset asset = assetRecord(site, QStringLiteral("Camera"));
                        asset.model = name;
                        return asset;
                    });
            },
            [](RowActions& t) -> RecordScreen* { return t.show<AssetsView>(); },
            [](RecordEditorSheet* sheet) {
                return qobject_cast<AssetEditorSheet*>(sheet)->modelField()->text();
            },
            [](RowActions& t) { return t.assets.table.writeCalls; },
            [](RowActions& t) { return t.assets.table.removed; },
            [](RowActions& t, Gate* gate) { t.assets.table.writeGate = gate; }},
        TableScreen{
            "Cables", kEditDelete,
            [](RowActions& t, const QStringList& names) {
                const QUuid site = t.siteId;
                t.cables.table.rows =
                    t.records<Cable>(t.madeCables, names, [site](const QString& name) {
                        // The name is passed as the second argument, and the editor's from field
                        // reads it back.
                        return cableRecord(site, name, QStringLiteral("Rack"));
                    });
            },
            [](RowActions& t) -> RecordScreen* { return t.show<CablesView>(); },
            [](RecordEditorSheet* sheet) {
                return qobject_cast<CableEditorSheet*>(sheet)->fromField()->text();
            },
            [](RowActions& t) { return t.cables.table.writeCalls; },
            [](RowActions& t) { return t.cables.table.removed; },
            [](RowActions& t, Gate* gate) { t.cables.table.writeGate = gate; }},
        // Equal priorities and no creation times: the table keeps the listed order.
        TableScreen{
            "Punch", {"Edit", "Mark Resolved", "Delete"},
            [](RowActions& t, const QStringList& names) {
                // Every item is made with default priority, so they sort equally.
                t.punch.table.rows = t.records<PunchItem>(
                    t.madeItems, names, [](const QString& name) { return punchRecord(name); });
            },
            [](RowActions& t) -> RecordScreen* { return t.show<PunchView>(); },
            [](RecordEditorSheet* sheet) {
                // A punch item's title is read back from the editor's title field.
                return qobject_cast<PunchEditorSheet*>(sheet)->titleField()->text();
            },
            [](RowActions& t) { return t.punch.table.writeCalls; },
            [](RowActions& t) { return t.punch.table.removed; },
            [](RowActions& t, Gate* gate) { t.punch.table.writeGate = gate; }}),
    [](const ::testing::TestParamInfo<TableScreen>& info) { return std::string(info.param.name); });

} // namespace
