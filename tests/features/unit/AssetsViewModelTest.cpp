/*
 * Tests AssetsViewModel against fake asset and site services built on a client that cannot reach a
 * server, so every row comes from the fakes' tables. Each test fills those tables, runs load, then
 * drives the filter setters or the write methods and reads back filtered(), assets(), sites(),
 * error() and isLoading(). The first test checks the site, status and search filters over one
 * loaded list. The second checks how create, update and remove patch the held list without
 * reloading. The third checks the order of the two list requests and what a failed request leaves
 * in place.
 */
#include "features/assets/AssetsViewModel.h"
#include "features/support/ScreenFixture.h"

#include <gtest/gtest.h>

using namespace tw::test;

namespace {

class AssetsViewModelTest : public ::testing::Test {
protected:
    AssetsViewModelTest() : assets(unreachable.client), sites(unreachable.client), vm(assets, sites) {}

    // Turns the filtered rows into their model strings in list order. An asset with no model reads
    // "(none)", so each case compares a single string list.
    QStringList models() const {
        QStringList out;
        for (const Asset& asset : vm.filtered())
            out.append(asset.model.value_or(QStringLiteral("(none)")));
        return out;
    }

    // Declared before the services because members are built in declaration order, and both
    // services take this client's member in their constructors.
    UnreachableClient unreachable;
    FakeAssetsService assets;
    FakeSitesService sites;
    // Declared last so that both services exist before the view model takes them.
    AssetsViewModel vm;
};

TEST_F(AssetsViewModelTest, FiltersBySiteStatusAndSearch) {
    const Site harbor = siteRecord(QStringLiteral("Harbor Point"));
    const Site maple = siteRecord(QStringLiteral("Maple Ridge"));
    // An id with no row in the sites table, so siteName cannot name the orphan's site.
    const QUuid unlisted = QUuid::createUuid();
    Asset camera = assetRecord(harbor.id, QStringLiteral("IP Camera"), Asset::Status::installed);
    camera.model = QStringLiteral("P3265-LVE");
    camera.ip = QStringLiteral("10.20.0.21");
    camera.location = QStringLiteral("Lobby entrance");
    camera.notes = QStringLiteral("switch port 3");
    Asset reader = assetRecord(maple.id, QStringLiteral("Door Reader"), Asset::Status::issue);
    reader.model = QStringLiteral("R40");
    reader.serial = QStringLiteral("HID-55310");
    // The bare asset has no type and keeps assetRecord's default status. The "one status" case
    // shows that default is pending, for this asset and for the orphan.
    Asset bare = assetRecord(harbor.id, std::nullopt);
    Asset orphan = assetRecord(unlisted, QStringLiteral("Switch"));
    orphan.model = QStringLiteral("GS728");
    // The location is emptied so that the single-space search finds no space in any of the
    // orphan's searched fields.
    orphan.location = QString();
    assets.table.rows = {camera, reader, bare, orphan};
    sites.table.rows = {harbor, maple};
    // run drives the load coroutine to its end before any filter is read.
    run(vm.load(QUuid::createUuid()));

    struct Case {
        const char* name;
        std::optional<QUuid> site;
        std::optional<Asset::Status> status;
        QString search;
        QStringList expected;
    };
    // Each case sets all three filters, so no case inherits a filter from the one before. For
    // "site and status both hold", Harbor Point keeps the camera and the bare asset, and pending
    // then drops the installed camera, leaving "(none)". For " ", the camera matches through
    // "Lobby entrance" and the reader through "Door Reader".
    const Case cases[] = {
        {"everything in list order", {}, {}, QString(), {"P3265-LVE", "R40", "(none)", "GS728"}},
        {"one site", harbor.id, {}, QString(), {"P3265-LVE", "(none)"}},
        {"a site filter hides an unlisted site's asset", maple.id, {}, QString(), {"R40"}},
        {"one status", {}, Asset::Status::pending, QString(), {"(none)", "GS728"}},
        {"site and status both hold", harbor.id, Asset::Status::pending, QString(), {"(none)"}},
        {"part of the type in other letter case", {}, {}, QStringLiteral("CAM"), {"P3265-LVE"}},
        {"the serial", {}, {}, QStringLiteral("hid-5"), {"R40"}},
        {"the IP address", {}, {}, QStringLiteral("0.21"), {"P3265-LVE"}},
        {"the location", {}, {}, QStringLiteral("lobby"), {"P3265-LVE"}},
        {"notes are not searched", {}, {}, QStringLiteral("port 3"), {}},
        {"the site's name is not searched", {}, {}, QStringLiteral("maple"), {}},
        {"the status word is not searched", {}, {}, QStringLiteral("issue"), {}},
        {"a space needs a space in a searched field", {}, {}, QStringLiteral(" "),
         {"P3265-LVE", "R40"}},
        {"search within a site", maple.id, {}, QStringLiteral("camera"), {}},
    };
    // The three setters are applied in turn, and filtered() is read only after all three, so only
    // the combination of filters is checked.
    for (const Case& c : cases) {
        vm.setSiteFilter(c.site);
        vm.setStatusFilter(c.status);
        vm.setSearch(c.search);
        EXPECT_EQ(models(), c.expected) << c.name;
    }
    EXPECT_EQ(vm.siteName(harbor.id), QStringLiteral("Harbor Point"));
    // An id missing from the loaded sites reads as an em dash rather than an empty name.
    EXPECT_EQ(vm.siteName(unlisted), QStringLiteral("\u2014"));
}

TEST_F(AssetsViewModelTest, WritesPatchTheListAndFiltersApplyToThePatchedRows) {
    const QUuid site = QUuid::createUuid();
    Asset first = assetRecord(site, QStringLiteral("NVR"));
    first.model = QStringLiteral("First");
    Asset second = assetRecord(site, QStringLiteral("Switch"));
    second.model = QStringLiteral("Second");
    assets.table.rows = {first, second};
    run(vm.load(QUuid::createUuid()));

    // create puts the new row at the front of the held list, ahead of the loaded rows.
    run(vm.create(AssetInsert{QUuid::createUuid(), site, QStringLiteral("Sensor"),
                              QStringLiteral("New"), {}, {}, {}, Asset::Status::pending, {}}));
    EXPECT_EQ(models(), (QStringList{"New", "First", "Second"}));

    // The filter is set before the update, so the check below shows that filtered() applies it to
    // the patched status.
    vm.setStatusFilter(Asset::Status::pending);
    run(vm.update(first.id, AssetUpdate{site, QStringLiteral("NVR"), QStringLiteral("First"), {},
                                        {}, {}, Asset::Status::issue, {}}));
    EXPECT_EQ(models(), (QStringList{"New", "Second"})) << "the edited row left the Pending filter";
    vm.setStatusFilter(std::nullopt);
    // With the filter cleared, the edited row is still second: update replaces the row where it
    // stands instead of moving it.
    EXPECT_EQ(models(), (QStringList{"New", "First", "Second"})) << "in place";
    EXPECT_EQ(vm.assets().at(1).status, Asset::Status::issue);

    // An id not in the list is ignored, and the default-built update does not add a row.
    run(vm.update(QUuid::createUuid(), AssetUpdate{}));
    EXPECT_EQ(vm.assets().size(), 3) << "an update of a row no longer listed adds nothing";

    run(vm.remove(second));
    EXPECT_EQ(models(), (QStringList{"New", "First"}));
    // remove hands the service the removed row's id, and the fake records it.
    EXPECT_EQ(assets.table.removed, QList<QUuid>{second.id});
    // The count is still 1, from the single load at the top of the test.
    EXPECT_EQ(assets.table.listCalls, 1) << "writes do not reload";

    assets.table.writeFailure = QStringLiteral("The network connection was lost.");
    // run rethrows the write's failure. The row stays in the list, and error() is left unset.
    EXPECT_ANY_THROW(run(vm.remove(first)));
    EXPECT_EQ(models(), (QStringList{"New", "First"})) << "a failed delete keeps the row";
    EXPECT_FALSE(vm.error()) << "writes leave the error to their caller";
}

TEST_F(AssetsViewModelTest, TheTwoListsAreTakenInOrderAndAFailureKeepsWhatWasHeld) {
    const Site oldSite = siteRecord(QStringLiteral("Old site"));
    Asset oldAsset = assetRecord(oldSite.id, QStringLiteral("NVR"));
    oldAsset.model = QStringLiteral("Old");
    assets.table.rows = {oldAsset};
    sites.table.rows = {oldSite};
    run(vm.load(QUuid::createUuid()));

    // Assets fail: neither list changes, although the sites would have come.
    Asset newAsset = assetRecord(QUuid::createUuid(), QStringLiteral("Sensor"));
    newAsset.model = QStringLiteral("New");
    assets.table.rows = {newAsset};
    assets.table.listFailure = QStringLiteral("Could not connect to the server.");
    sites.table.rows = {siteRecord(QStringLiteral("New site"))};
    // The assets request fails first, so the sites request is not taken. Both lists keep their old
    // rows, and error() holds the failure's message.
    run(vm.load(QUuid::createUuid()));
    EXPECT_EQ(vm.error(), QStringLiteral("Could not connect to the server."));
    EXPECT_EQ(models(), QStringList{"Old"});
    EXPECT_EQ(vm.sites(), QList<Site>{oldSite});
    // Loading ends even though the load failed.
    EXPECT_FALSE(vm.isLoading());

    // Sites fail: the new assets stay, the old sites too.
    assets.table.listFailure.reset();
    sites.table.listFailure = QStringLiteral("The request timed out.");
    // This time assets succeed and sites fail. The new assets are already held when the failure
    // comes, so they stay, while the sites stay at the old list.
    run(vm.load(QUuid::createUuid()));
    EXPECT_EQ(vm.error(), QStringLiteral("The request timed out."));
    EXPECT_EQ(models(), QStringList{"New"});
    EXPECT_EQ(vm.sites(), QList<Site>{oldSite});

    // The assets show before the sites arrive; the site column reads "—" till then.
    sites.table.listFailure.reset();
    // The gate holds the sites request open until it is opened, so the test can look at the state
    // between the two requests.
    Gate sitesGate;
    sites.table.listGate = &sitesGate;
    const Site arriving = siteRecord(QStringLiteral("Arriving"));
    newAsset.siteId = arriving.id;
    assets.table.rows = {newAsset};
    sites.table.rows = {arriving};
    // The task is kept instead of being run, so the load runs on while waitUntil polls the event
    // loop.
    QCoro::Task<void> load = vm.load(QUuid::createUuid());
    ASSERT_TRUE(waitUntil([&] { return vm.assets().first().siteId == arriving.id; }));
    // The assets have arrived but the sites have not, so the new site's name still reads as a dash
    // and loading is still true.
    EXPECT_EQ(vm.siteName(arriving.id), QStringLiteral("\u2014"));
    EXPECT_TRUE(vm.isLoading());
    sitesGate.open();
    // Once the gate is open, running the kept task finishes the sites request. The name then
    // resolves and loading ends with no error.
    run(std::move(load));
    EXPECT_EQ(vm.siteName(arriving.id), QStringLiteral("Arriving"));
    EXPECT_FALSE(vm.error());
    EXPECT_FALSE(vm.isLoading());
}

} // namespace
