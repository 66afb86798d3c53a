/*
 * Tests AssetsView as a whole screen over the fixture's fake services: which controls each role
 * gets, the table cells, the site and status filter popups, the editor sheet for new and existing
 * assets, a failed save, and a reply that cannot be decoded. Each test calls start, optionally
 * with a role, fills the fake tables, shows the view, and then works the widgets the way a user
 * would. Asynchronous loads and writes are waited out with waitUntil before the view model, the
 * fakes' recorded inserts and updates, or the AsyncContent panel are checked. The open editor is
 * found through openSheet and held in a QPointer wherever the test waits for it to close.
 */
#include "features/support/ScreenFixture.h"
#include "features/support/ScreenProbes.h"

#include "app/ReadableDescription.h"
#include "components/AsyncContent.h"
#include "components/EmptyStateView.h"
#include "components/PhotoGallery.h"
#include "components/PhotoGalleryViewModel.h"
#include "components/records/PopupFilter.h"
#include "components/records/RecordTableModel.h"
#include "components/records/RecordTableView.h"
#include "components/records/SitePicker.h"
#include "features/assets/AssetEditorSheet.h"
#include "features/assets/AssetsView.h"
#include "features/assets/AssetsViewModel.h"
#include "models/JsonReader.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace tw::test;

namespace {

class AssetsViewTest : public ScreenFixture {
protected:
    // Returns null when no sheet is open or when the open sheet is of another kind, since
    // qobject_cast yields null on a type mismatch.
    AssetEditorSheet* sheet(AssetsView* view) {
        return qobject_cast<AssetEditorSheet*>(view->openSheet());
    }
};

TEST_F(AssetsViewTest, WhatEachRoleIsOffered) {
    struct Case {
        Role role;
        bool writes;
    };
    // The four roles run as passes of one test. Each pass calls start with its role and calls
    // TearDown by hand at the end, before the next start.
    for (const Case& c : {Case{Role::owner, true}, Case{Role::fieldTech, true},
                          Case{Role::readOnly, false}, Case{Role::clientViewer, false}}) {
        start(c.role);
        const Site site = siteRecord(QStringLiteral("Harbor Point"));
        sites.table.rows = {site};
        assets.table.rows = {assetRecord(site.id, QStringLiteral("NVR"))};
        auto* view = show<AssetsView>();
        // The table shows only once the load has put the row in, so the checks below wait for it.
        ASSERT_TRUE(waitUntil([&] { return view->showsTable(); }));
        const std::string role = rawValue(c.role).toStdString();
        // isVisibleTo measures visibility relative to the view, so the check holds whether or not
        // the top-level window is on screen.
        EXPECT_EQ(view->newButton()->isVisibleTo(view), c.writes) << role;
        const QStringList expectedMenu =
            c.writes ? QStringList{"Edit", "|", "Delete"} : QStringList{};
        EXPECT_EQ(rowMenuItems(view, 0), expectedMenu)
            << role;
        // A search that matches nothing hides the table and shows the empty state. The empty state
        // has an action button only for roles that can write.
        view->searchField()->setText(QStringLiteral("nothing like it"));
        EXPECT_FALSE(view->showsTable());
        EXPECT_EQ(view->emptyState()->title(), QStringLiteral("No assets"));
        EXPECT_EQ(view->emptyState()->actionButton() != nullptr, c.writes) << role;

        // The quick action opens the editor whatever the role; its gallery
        // offers uploads only to roles that may upload, and only once saved.
        state->setPendingQuickAction(QuickAction::NewAsset);
        ASSERT_TRUE(sheet(view));
        EXPECT_FALSE(sheet(view)->gallery()->viewModel().acceptsFiles());
        EXPECT_EQ(sheet(view)->gallery()->viewModel().canWrite(), c.writes) << role;
        TearDown();
    }
}

TEST_F(AssetsViewTest, CellsAndTheFilterPopups) {
    start();
    const Site harbor = siteRecord(QStringLiteral("Harbor Point"));
    const Site maple = siteRecord(QStringLiteral("Maple Ridge"));
    Asset stored = assetRecord(harbor.id, QStringLiteral("IP Camera"), Asset::Status::issue);
    // An empty model is kept as an empty string rather than left absent, and the cell below shows
    // the difference: an empty string is an empty cell, while an absent serial is a dash.
    stored.model = QString();
    // This asset has no type and points at a site that is not loaded, so its type and site cells
    // both read as a dash.
    Asset orphan = assetRecord(QUuid::createUuid(), std::nullopt, Asset::Status::installed);
    sites.table.rows = {harbor, maple};
    assets.table.rows = {stored, orphan};
    auto* view = showLoaded<AssetsView>();
    const RecordTableModel* model = view->table()->recordModel();
    auto cell = [&](int row, int column) { return model->index(row, column).data().toString(); };
    // The columns used here are 0 for type, 1 for model, 2 for serial, 5 for site and 6 for
    // status.
    EXPECT_EQ(cell(0, 0), QStringLiteral("IP Camera"));
    EXPECT_EQ(cell(0, 1), QString()) << "an empty model is an empty cell";
    EXPECT_EQ(cell(0, 2), QStringLiteral("\u2014")) << "an absent serial is a dash";
    EXPECT_EQ(cell(0, 5), QStringLiteral("Harbor Point"));
    EXPECT_EQ(cell(0, 6), QStringLiteral("Issue"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("\u2014"));
    EXPECT_EQ(cell(1, 5), QStringLiteral("\u2014")) << "a site not loaded";

    QComboBox* sitePopup = view->siteFilter()->comboBox();
    EXPECT_EQ(comboChoices(sitePopup), (QStringList{"All sites", "Harbor Point", "Maple Ridge"}));
    EXPECT_EQ(comboChoices(view->statusFilter()->comboBox()),
              (QStringList{"Any", "Pending", "Installed", "Issue"}));
    // Choosing a combo entry applies the filter at once. Maple Ridge holds no asset, and Harbor
    // Point holds only the stored asset.
    ASSERT_TRUE(chooseInCombo(sitePopup, QStringLiteral("Maple Ridge")));
    EXPECT_FALSE(view->showsTable()) << "no asset at that site";
    ASSERT_TRUE(chooseInCombo(sitePopup, QStringLiteral("Harbor Point")));
    EXPECT_EQ(model->rowCount(), 1);
    // The stored asset's status is issue, so Installed at Harbor Point leaves nothing. Going back
    // to All sites while still on Installed leaves only the orphan.
    ASSERT_TRUE(chooseInCombo(view->statusFilter()->comboBox(), QStringLiteral("Installed")));
    EXPECT_FALSE(view->showsTable());
    ASSERT_TRUE(chooseInCombo(sitePopup, QStringLiteral("All sites")));
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(cell(0, 6), QStringLiteral("Installed"));

    Q_EMIT state->refreshAllRequested();
    // Two list calls means the refresh's reload has run. Waiting for isLoading to clear means the
    // reload has finished before the filters are checked.
    ASSERT_TRUE(waitUntil([&] { return assets.table.listCalls == 2 && !view->viewModel().isLoading(); }));
    EXPECT_EQ(sitePopup->currentText(), QStringLiteral("All sites")) << "kept through a reload";
    EXPECT_EQ(view->viewModel().statusFilter(), Asset::Status::installed);
}

TEST_F(AssetsViewTest, ANewAssetStartsEmptyWithTheNewestSiteAndSendsTextsAsTyped) {
    start();
    const Site newest = siteRecord(QStringLiteral("Newest"));
    const Site older = siteRecord(QStringLiteral("Older"));
    sites.table.rows = {newest, older};
    auto* view = showLoaded<AssetsView>();
    view->newButton()->click();
    QPointer<AssetEditorSheet> editor = sheet(view);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("New Asset"));
    EXPECT_EQ(editor->confirmButton()->text(), QStringLiteral("Create"));
    // The sheet sets its own width, 600 here, whatever the form inside it asks for.
    EXPECT_EQ(editor->width(), 600) << "the asset sheet's own width, not the form's";
    // The leading dash entry stands for no type. A new asset starts on it, and it is sent as an
    // empty type.
    EXPECT_EQ(comboChoices(editor->typePicker()),
              (QStringList{"\u2014", "IP Camera", "NVR", "Switch", "Access Point", "Door Reader",
                           "Intercom", "Sensor", "Other"}));
    EXPECT_EQ(editor->typePicker()->currentText(), QStringLiteral("\u2014"));
    // The site picker preselects the first row of the sites table, here the one named "Newest".
    EXPECT_EQ(editor->sitePicker()->siteId(), newest.id);
    EXPECT_EQ(comboChoices(editor->sitePicker()), (QStringList{"Select a site\u2026", "Newest", "Older"}));
    EXPECT_EQ(editor->statusPicker()->currentText(), QStringLiteral("Pending"));
    // Confirm is enabled from the start because a site is already chosen and no text field is
    // required.
    EXPECT_TRUE(editor->confirmButton()->isEnabled()) << "every text may stay empty";
    EXPECT_FALSE(editor->gallery()->viewModel().entityId());

    // The leading and trailing spaces, the malformed address and the trailing newline below are
    // all sent exactly as typed, with no trimming or validation.
    editor->modelField()->setText(QStringLiteral("  P3265 "));
    editor->ipField()->setText(QStringLiteral("not an address"));
    editor->notesEditor()->setPlainText(QStringLiteral(" line\n"));
    // The status picker lists Pending, Installed and Issue, so index 2 selects issue, as the
    // expected insert shows.
    editor->statusPicker()->setCurrentIndex(2);
    editor->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !editor; }));
    ASSERT_EQ(assets.inserts.size(), 1);
    // Fields left untouched go out as empty strings, not as absent values.
    const AssetInsert expected{organization.id, newest.id, QString(), QStringLiteral("  P3265 "),
                               QString(), QStringLiteral("not an address"), QString(),
                               Asset::Status::issue, QStringLiteral(" line\n")};
    EXPECT_EQ(assets.inserts.first(), expected);
    // The inserted row is placed first in the view model's list.
    EXPECT_EQ(view->viewModel().assets().first().model, QStringLiteral("  P3265 "));
}

TEST_F(AssetsViewTest, EditKeepsAStoredTypeAndSiteThePickersDoNotOffer) {
    start();
    const Site listed = siteRecord(QStringLiteral("Listed"));
    const QUuid unlisted = QUuid::createUuid();
    // "Thermal Camera" is not one of the type picker's entries, and the site is not loaded. The
    // editor shows both as stored and sends them back unless the user picks something else.
    Asset stored = assetRecord(unlisted, QStringLiteral("Thermal Camera"), Asset::Status::installed);
    stored.serial = QStringLiteral("SN-1");
    Asset bare = assetRecord(listed.id, std::nullopt);
    sites.table.rows = {listed};
    assets.table.rows = {stored, bare};
    auto* view = showLoaded<AssetsView>();

    struct Case {
        const char* name;
        int row;
        std::function<void(AssetEditorSheet*)> touch;
        AssetUpdate expected;
    };
    // The cases run in order on one view. The second case moves row 0 to the listed site, and the
    // third edits a row whose type and texts are absent.
    const Case cases[] = {
        {"untouched keeps the unknown type and the unlisted site", 0, {},
         AssetUpdate{unlisted, QStringLiteral("Thermal Camera"), QString(), QStringLiteral("SN-1"),
                     QString(), QString(), Asset::Status::installed, QString()}},
        {"a chosen type and site replace them", 0,
         [&](AssetEditorSheet* e) {
             e->typePicker()->setCurrentIndex(e->typePicker()->findText(QStringLiteral("NVR")));
             e->sitePicker()->setSiteId(listed.id);
         },
         AssetUpdate{listed.id, QStringLiteral("NVR"), QString(), QStringLiteral("SN-1"), QString(),
                     QString(), Asset::Status::installed, QString()}},
        {"absent texts go back as empty texts", 1, {},
         AssetUpdate{listed.id, QString(), QString(), QString(), QString(), QString(),
                     Asset::Status::pending, QString()}},
    };
    for (const Case& c : cases) {
        editRow(view, c.row);
        QPointer<AssetEditorSheet> editor = sheet(view);
        ASSERT_TRUE(editor) << c.name;
        EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("Edit Asset"));
        EXPECT_TRUE(editor->confirmButton()->isEnabled()) << c.name;
        // Only the untouched first edit is checked for the stored type and the unlisted-site text.
        // The second case's touch changes the pickers.
        if (c.row == 0 && !c.touch) {
            EXPECT_EQ(editor->typePicker()->currentText(), QStringLiteral("Thermal Camera"));
            // kUnlistedSite is the text the site picker shows for a site id that is not in its
            // list.
            EXPECT_EQ(editor->sitePicker()->currentText(), SitePicker::kUnlistedSite);
        }
        if (c.touch)
            c.touch(editor);
        // The count is taken before the click, so the wait below notices the new update even
        // though earlier cases have already recorded some.
        const int before = int(assets.updates.size());
        editor->confirmButton()->click();
        ASSERT_TRUE(waitUntil([&] { return assets.updates.size() > before && !editor; })) << c.name;
        EXPECT_EQ(assets.updates.last().second, c.expected) << c.name;
        // The recorded id must be the id of the row that was edited, read again after the save.
        EXPECT_EQ(assets.updates.last().first, view->viewModel().asset(c.row).id);
    }
}

TEST_F(AssetsViewTest, AnEditorOpenedBeforeTheSitesArriveWaitsForAChoice) {
    // A read-only role is used to show that the pending quick action opens the editor whatever the
    // role.
    start(Role::readOnly);
    Gate sitesGate;
    // With the sites request held, the editor opens while no site is known. Confirm stays disabled
    // because no site can be chosen yet.
    sites.table.listGate = &sitesGate;
    const Site site = siteRecord(QStringLiteral("Late"));
    sites.table.rows = {site};
    state->setPendingQuickAction(QuickAction::NewAsset);
    auto* view = show<AssetsView>();
    QPointer<AssetEditorSheet> editor = sheet(view);
    ASSERT_TRUE(editor) << "the pending quick action opens the editor on arrival";
    EXPECT_FALSE(state->pendingQuickAction()) << "and is cleared";
    EXPECT_FALSE(editor->sitePicker()->siteId());
    EXPECT_FALSE(editor->confirmButton()->isEnabled());
    editor->modelField()->setText(QStringLiteral("typed"));

    sitesGate.open();
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel().isLoading(); }));
    // When the sites arrive, the picker lists them but leaves the choice empty. Confirm stays
    // disabled until the user picks, and the text already typed survives the refill.
    EXPECT_EQ(comboChoices(editor->sitePicker()), (QStringList{"Select a site\u2026", "Late"}));
    EXPECT_FALSE(editor->sitePicker()->siteId()) << "listed, not chosen";
    EXPECT_FALSE(editor->confirmButton()->isEnabled());
    ASSERT_TRUE(chooseInCombo(editor->sitePicker(), QStringLiteral("Late")));
    EXPECT_TRUE(editor->confirmButton()->isEnabled());
    EXPECT_EQ(editor->modelField()->text(), QStringLiteral("typed"));
}

TEST_F(AssetsViewTest, AFailedSaveKeepsTheSheetAndARefreshBehindItKeepsTheTyping) {
    start();
    const Site site = siteRecord(QStringLiteral("Harbor"));
    sites.table.rows = {site};
    auto* view = showLoaded<AssetsView>();
    view->newButton()->click();
    QPointer<AssetEditorSheet> editor = sheet(view);
    editor->serialField()->setText(QStringLiteral("SN-42"));

    // Setting a write failure makes the next insert fail. The sheet stays open, and the view shows
    // the failure in its error panel.
    assets.table.writeFailure = QStringLiteral("The network connection was lost.");
    editor->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view->viewModel().error().has_value(); }));
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(view->asyncContent()->panel(), AsyncContent::Panel::Error);
    EXPECT_EQ(view->asyncContent()->errorText(), QStringLiteral("The network connection was lost."));

    // A refresh behind the open sheet clears the error panel, and the sheet keeps its typed serial
    // and its chosen site.
    Q_EMIT state->refreshAllRequested();
    ASSERT_TRUE(waitUntil([&] { return assets.table.listCalls == 2 && !view->viewModel().isLoading(); }));
    EXPECT_EQ(view->asyncContent()->panel(), AsyncContent::Panel::Content) << "the reload cleared it";
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->serialField()->text(), QStringLiteral("SN-42"));
    EXPECT_EQ(editor->sitePicker()->siteId(), site.id);

    assets.table.writeFailure.reset();
    editor->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !editor; }));
    EXPECT_EQ(view->viewModel().assets().size(), 1);
    // The fake also records the failed attempt, so there are two recorded inserts against one held
    // row.
    EXPECT_EQ(assets.inserts.size(), 2);
}

// The real decoder over a reply whose second row holds a status no asset has.
class UndecodableAssets : public FakeAssetsService {
public:
    using FakeAssetsService::FakeAssetsService;
    // The short sleep makes the reply arrive asynchronously, after show has returned, rather than
    // during the call.
    QCoro::Task<QList<Asset>> list(QUuid, std::optional<QUuid>) override {
        const QByteArray body = R"([
            {"id": "8c7b1f0e-54a1-4d7e-9d55-0b8f3c3e2a11",
             "organization_id": "0f1e2d3c-4b5a-4697-8877-665544332211",
             "site_id": "11111111-2222-4333-8444-555555555555", "status": "pending"},
            {"id": "9c7b1f0e-54a1-4d7e-9d55-0b8f3c3e2a11",
             "organization_id": "0f1e2d3c-4b5a-4697-8877-665544332211",
             "site_id": "11111111-2222-4333-8444-555555555555", "status": "lost"}
        ])";
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        // The second row's status does not decode, so decodeList throws and the whole list fails;
        // no row is kept.
        co_return json::decodeList<Asset>(body);
    }
};

TEST_F(AssetsViewTest, AReplyThatDoesNotDecodeShowsItsErrorAndKeepsTheRows) {
    start();
    UndecodableAssets undecodable(unreachable.client);
    // The fixture's asset service is swapped for the undecoding one before show, so the view loads
    // through it.
    services.assets = &undecodable;
    auto* broken = show<AssetsView>();
    ASSERT_TRUE(waitUntil([&] { return broken->asyncContent()->panel() == AsyncContent::Panel::Error; }));
    // The same failing list is run again directly to capture its exception. That exception's
    // readable description should match the text the error panel shows.
    std::exception_ptr failure;
    try {
        run(undecodable.list(QUuid(), std::nullopt));
    } catch (...) {
        failure = std::current_exception();
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(broken->asyncContent()->errorText(), readableDescription(failure));
    EXPECT_TRUE(broken->viewModel().assets().isEmpty()) << "no row of a reply that failed";
}

} // namespace
