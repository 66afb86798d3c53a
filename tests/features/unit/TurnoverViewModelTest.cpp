/*
 * Drives a TurnoverViewModel against fake checklist and sites services that sit on a client that
 * is never reached, so each load, seed, add, toggle and remove only touches the fakes' canned rows
 * and recorded requests. Each test fills the fakes' rows or failures, runs a view-model coroutine
 * to its end with run, and reads back the items, the chosen site, the error and the percent. Gates
 * opened by hand let a test pause a request, change the chosen site, and then release the old
 * answer. This checks that a late reply for another site is dropped. Adding and seeding do nothing
 * until a load has chosen a site.
 */
#include "features/support/ScreenFixture.h"
#include "features/turnover/TurnoverViewModel.h"

#include <gtest/gtest.h>

using namespace tw::test;

namespace {

class TurnoverViewModelTest : public ::testing::Test {
protected:
    // vm is built from both fakes. This works because members are set up in declaration order, and
    // unreachable, checklist and sites are all declared before vm.
    TurnoverViewModelTest() : checklist(unreachable.client), sites(unreachable.client),
                              vm(checklist, sites) {}

    // Keeps only each item's text, in list order, so assertions compare the visible checklist
    // without ids, flags or sort orders.
    QStringList texts() const {
        QStringList out;
        for (const TurnoverItem& item : vm.items())
            out.append(item.item);
        return out;
    }

    // Loads with `site` chosen and `rows` as its checklist.
    void loadSite(const Site& site, QList<TurnoverItem> rows) {
        // Only this one site is listed, so the load has no other site to choose.
        sites.table.rows = {site};
        checklist.rowsBySite.insert(site.id, std::move(rows));
        run(vm.load(organizationId));
        // An ASSERT in a helper returns only from the helper, so the calling test goes on after a
        // failure here.
        ASSERT_EQ(vm.selectedSiteId(), site.id);
    }

    UnreachableClient unreachable;
    FakeTurnoverService checklist;
    FakeSitesService sites;
    TurnoverViewModel vm;
    QUuid organizationId = QUuid::createUuid();
};

TEST_F(TurnoverViewModelTest, TheFirstLoadChoosesTheNewestSiteAndKeepsAChosenOne) {
    const Site newest = siteRecord(QStringLiteral("Harbor Point"));
    const Site older = siteRecord(QStringLiteral("Maple Ridge"));
    // The first listed row counts as the newest: with nothing chosen, the load picks it.
    sites.table.rows = {newest, older};
    checklist.rowsBySite.insert(newest.id, {turnoverRecord(QStringLiteral("Walkthrough"))});
    run(vm.load(organizationId));
    EXPECT_EQ(vm.selectedSiteId(), newest.id);
    EXPECT_EQ(checklist.listedSites, (QList<std::optional<QUuid>>{newest.id}));
    EXPECT_EQ(texts(), QStringList{"Walkthrough"});

    // Choosing the older site and then dropping it from the list checks that a later load never
    // resets an explicit choice.
    vm.setSelectedSiteId(older.id);
    sites.table.rows = {newest};
    run(vm.load(organizationId));
    EXPECT_EQ(vm.selectedSiteId(), older.id) << "a site gone from the list stays chosen";
    EXPECT_EQ(checklist.listedSites.last(), older.id) << "and its checklist is still asked for";
    EXPECT_EQ(vm.selectedSiteName(), std::nullopt);
}

// With no sites at all, the checklist is still requested exactly once, with nullopt as the site.
TEST_F(TurnoverViewModelTest, WithoutSitesTheChecklistIsAskedForWithoutASite) {
    run(vm.load(organizationId));
    EXPECT_EQ(vm.selectedSiteId(), std::nullopt);
    EXPECT_EQ(checklist.listedSites, (QList<std::optional<QUuid>>{std::nullopt}));
}

TEST_F(TurnoverViewModelTest, ALoadFailureShowsItsPrettyTextAndLogsIt) {
    const Site site = siteRecord(QStringLiteral("Harbor Point"));
    loadSite(site, {turnoverRecord(QStringLiteral("Kept"))});

    // A failure of the sites list alone: its text becomes the caption as given, it is logged to
    // stdout, and the previously loaded items stay.
    sites.table.listFailure = QStringLiteral("sites are down");
    // Capture must start before the load so that the log line lands in the captured buffer.
    testing::internal::CaptureStdout();
    run(vm.load(organizationId));
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_EQ(vm.error(), QStringLiteral("sites are down"));
    EXPECT_NE(logged.find("Turnover load error: sites are down\n"), std::string::npos) << logged;
    EXPECT_EQ(texts(), QStringList{"Kept"});
    EXPECT_FALSE(vm.isLoading());

    sites.table.listFailure.reset();
    const Site other = siteRecord(QStringLiteral("Maple Ridge"));
    sites.table.rows = {other, site};
    // rowsBySite is also cleared, so a remaining "Kept" can only come from the view model holding
    // on to its old items.
    checklist.table.listFailure = QStringLiteral("checklist is down");
    checklist.rowsBySite.clear();
    testing::internal::CaptureStdout();
    run(vm.load(organizationId));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(vm.error(), QStringLiteral("checklist is down"));
    EXPECT_EQ(vm.sites().size(), 2) << "the sites of the failed load are taken";
    EXPECT_EQ(texts(), QStringList{"Kept"}) << "the old checklist stays";

    checklist.table.listFailure.reset();
    run(vm.load(organizationId));
    EXPECT_EQ(vm.error(), std::nullopt) << "the next load clears the caption";
}

TEST_F(TurnoverViewModelTest, AChecklistAnsweredAfterTheSiteChangedIsDropped) {
    const Site first = siteRecord(QStringLiteral("Harbor Point"));
    const Site second = siteRecord(QStringLiteral("Maple Ridge"));
    sites.table.rows = {first, second};
    checklist.rowsBySite.insert(first.id, {turnoverRecord(QStringLiteral("Harbor line"))});
    checklist.rowsBySite.insert(second.id, {turnoverRecord(QStringLiteral("Maple line"))});

    run(vm.load(organizationId));
    ASSERT_EQ(texts(), QStringList{"Harbor line"});

    // With listGate shut, this load suspends inside the checklist request. The task is kept so it
    // can be resumed later.
    Gate slow;
    checklist.table.listGate = &slow;
    QCoro::Task<void> firstLoad = vm.load(organizationId);
    // first.id appears twice: once for the completed load and once for the paused one.
    ASSERT_EQ(checklist.listedSites, (QList<std::optional<QUuid>>{first.id, first.id}));

    // Clearing the pointer lets the next load answer at once, while the paused load stays held by
    // slow.
    checklist.table.listGate = nullptr;
    vm.setSelectedSiteId(second.id);
    EXPECT_TRUE(vm.items().isEmpty()) << "no site's lines show under another";
    run(vm.load(organizationId));
    ASSERT_EQ(texts(), QStringList{"Maple line"});

    // Opening the gate and then running the first task delivers the rows for the first site after
    // the second site's rows are shown.
    slow.open();
    run(std::move(firstLoad));
    EXPECT_EQ(texts(), QStringList{"Maple line"}) << "Harbor's late answer never shows under Maple";
    EXPECT_FALSE(vm.isLoading());
}

TEST_F(TurnoverViewModelTest, SeedingReplacesTheListWithTheTemplate) {
    // No load has run yet, so no site is chosen.
    run(vm.seedDefaults(organizationId));
    EXPECT_TRUE(checklist.seededSites.isEmpty()) << "nothing is seeded without a site";

    const Site site = siteRecord(QStringLiteral("Harbor Point"));
    loadSite(site, {});
    run(vm.seedDefaults(organizationId));
    EXPECT_EQ(checklist.seededSites, QList<QUuid>{site.id});
    EXPECT_EQ(texts(), TurnoverItem::defaultTemplate());
    // Seeded items take their position as sort order, starting at 0, and start unticked, which
    // gives 0 percent.
    for (qsizetype i = 0; i < vm.items().size(); ++i) {
        EXPECT_EQ(vm.items().at(i).sortOrder, i);
        EXPECT_FALSE(vm.items().at(i).complete);
    }
    EXPECT_EQ(vm.percentDone(), 0);
}

TEST_F(TurnoverViewModelTest, AddSendsTheListedCountAsSortOrderAndAppends) {
    run(vm.add(QStringLiteral("No site"), organizationId));
    EXPECT_TRUE(checklist.inserts.isEmpty()) << "nothing is added without a site";

    const Site site = siteRecord(QStringLiteral("Harbor Point"));
    QList<TurnoverItem> rows;
    for (int i = 0; i < 5; ++i)
        rows.append(turnoverRecord(QStringLiteral("Line %1").arg(i), false, i, site.id));
    loadSite(site, rows);
    run(vm.remove(rows.at(2)));
    run(vm.add(QStringLiteral("Extra"), organizationId));

    ASSERT_EQ(checklist.inserts.size(), 1);
    const TurnoverInsert sent = checklist.inserts.first();
    // The sent order is the listed count, 4. The highest order plus one would be 5.
    EXPECT_EQ(sent, (TurnoverInsert{organizationId, site.id, QStringLiteral("Extra"), false, 4}))
        << "the count of listed rows, equal to the last remaining line's order";
    EXPECT_EQ(texts(), (QStringList{"Line 0", "Line 1", "Line 3", "Line 4", "Extra"}));
}

TEST_F(TurnoverViewModelTest, AWriteAnsweredAfterTheSiteChangedLeavesTheNewListAlone) {
    const Site first = siteRecord(QStringLiteral("Harbor Point"));
    const Site second = siteRecord(QStringLiteral("Maple Ridge"));
    loadSite(first, {});
    Gate slow;
    // The write gate holds the insert's reply back until the site has changed and the new site has
    // loaded.
    checklist.table.writeGate = &slow;
    QCoro::Task<void> adding = vm.add(QStringLiteral("Harbor line"), organizationId);
    vm.setSelectedSiteId(second.id);
    checklist.rowsBySite.insert(second.id, {turnoverRecord(QStringLiteral("Maple line"))});
    run(vm.load(organizationId));
    slow.open();
    run(std::move(adding));
    EXPECT_EQ(texts(), QStringList{"Maple line"});
}

TEST_F(TurnoverViewModelTest, ToggleSendsTheFlippedRowAndReplacesItInPlace) {
    const Site site = siteRecord(QStringLiteral("Harbor Point"));
    const TurnoverItem first = turnoverRecord(QStringLiteral("First"), false, 3, site.id);
    const TurnoverItem second = turnoverRecord(QStringLiteral("Second"), true, 7, site.id);
    loadSite(site, {first, second});

    run(vm.toggle(second));
    ASSERT_EQ(checklist.updates.size(), 1);
    EXPECT_EQ(checklist.updates.first().first, second.id);
    // Only complete changes, true to false. Text and sort order 7 are sent as they were.
    EXPECT_EQ(checklist.updates.first().second,
              (TurnoverUpdate{QStringLiteral("Second"), false, 7}));
    ASSERT_EQ(vm.items().size(), 2);
    EXPECT_EQ(vm.items().at(1).id, second.id);
    EXPECT_FALSE(vm.items().at(1).complete);

    checklist.table.writeFailure = QStringLiteral("refused");
    // A refused write comes out of the task as an exception, and the item is left unticked.
    EXPECT_ANY_THROW(run(vm.toggle(first)));
    EXPECT_FALSE(vm.items().at(0).complete) << "a refused tick changes nothing";

    checklist.table.writeFailure.reset();
    const QList<TurnoverItem> before = vm.items();
    // A record that is not in the list: its update must not add it to the items.
    run(vm.toggle(turnoverRecord(QStringLiteral("Gone"))));
    EXPECT_EQ(vm.items(), before) << "a row no longer listed is not put back";
}

TEST_F(TurnoverViewModelTest, PercentDoneDropsTheFractionWithoutFloatingPointLoss) {
    struct Case {
        int done;
        int total;
        int percent;
    };
    // Each case is done, total and the expected whole percent, with the fraction dropped: 2 of 3
    // gives 66, and 6 of 7 gives 85. For 29 of 50 and 57 of 100, the double 0.58 or 0.57 times 100
    // lands just below 58 or 57, so computing through floating point would come out one low.
    const Case cases[] = {{0, 0, 0},  {29, 50, 58}, {2, 3, 66},   {3, 7, 42},  {6, 7, 85},
                          {7, 7, 100}, {1, 3, 33},  {57, 100, 57}, {0, 4, 0}};
    for (const Case& c : cases) {
        QList<TurnoverItem> rows;
        for (int i = 0; i < c.total; ++i)
            rows.append(turnoverRecord(QStringLiteral("Line"), i < c.done, i));
        // An empty site list makes the load ask without a site, so checklist.table.rows supplies
        // the items.
        sites.table.rows = {};
        checklist.table.rows = rows;
        run(vm.load(organizationId));
        EXPECT_EQ(vm.percentDone(), c.percent) << c.done << " of " << c.total;
        // completion is the exact fraction, and 0.0 for an empty list instead of a division by
        // zero.
        EXPECT_DOUBLE_EQ(vm.completion(), c.total ? double(c.done) / c.total : 0.0);
    }
}

} // namespace
