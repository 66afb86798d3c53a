/*
 * Tests CablesViewModel against fake cable and site services on a client that cannot reach a
 * server. The first test checks which fields search covers, including case and Unicode
 * composition. The second checks that create, update and remove patch the held list without a
 * reload, and what each list keeps when one of the two load requests fails. Rows are compared by
 * their from locations in filtered order.
 */
#include "features/cables/CablesViewModel.h"
#include "features/support/ScreenFixture.h"

#include <gtest/gtest.h>

using namespace tw::test;

namespace {

class CablesViewModelTest : public ::testing::Test {
protected:
    CablesViewModelTest() : cables(unreachable.client), sites(unreachable.client), vm(cables, sites) {}

    // Lists the from location of each filtered cable, in order. An empty from location appears as
    // an empty string.
    QStringList froms() const {
        QStringList out;
        for (const Cable& cable : vm.filtered())
            out.append(cable.fromLocation);
        return out;
    }

    UnreachableClient unreachable;
    FakeCablesService cables;
    FakeSitesService sites;
    CablesViewModel vm;
};

TEST_F(CablesViewModelTest, SearchesFromToLabelAndTypeOnly) {
    const QUuid site = QUuid::createUuid();
    Cable a = cableRecord(site, QStringLiteral("MDF"), QStringLiteral("IDF 2"), QStringLiteral("CAT6"));
    Cable b = cableRecord(site, QStringLiteral("IDF2"), QStringLiteral("Lobby"), QStringLiteral("CAT6A"));
    Cable c = cableRecord(site, QStringLiteral("Rack"), QStringLiteral("Cat6 panel"), QStringLiteral("RG59"));
    Cable d = cableRecord(site, QStringLiteral("Roof"), QStringLiteral("Mast"), QStringLiteral("Fiber (Single-Mode)"));
    // The label holds a precomposed capital E with acute. The decomposed search below finds it, so
    // search ignores both letter case and composition.
    d.label = QStringLiteral("F-\u00C9-01");
    d.notes = QStringLiteral("cat6 spare pulled");
    // A cable with all empty texts. It appears only when the search is empty.
    Cable e = cableRecord(site, QString(), QString(), QString());
    cables.table.rows = {a, b, c, d, e};
    run(vm.load(QUuid::createUuid()));

    struct Case {
        const char* name;
        QString search;
        QStringList expected;
    };
    const Case cases[] = {
        {"empty keeps all in order", QString(), {"MDF", "IDF2", "Rack", "Roof", ""}},
        {"type in any case and a location", QStringLiteral("cat6"), {"MDF", "IDF2", "Rack"}},
        {"one space", QStringLiteral(" "), {"MDF", "Rack", "Roof"}},
        {"notes are not searched", QStringLiteral("spare"), {}},
        {"decomposed search finds a composed label",
         QStringLiteral("e\u0301"), {"Roof"}},
        {"the label", QStringLiteral("f-\u00E9"), {"Roof"}},
        {"nothing", QStringLiteral("coax"), {}},
    };
    for (const Case& c : cases) {
        vm.setSearch(c.search);
        EXPECT_EQ(froms(), c.expected) << c.name;
    }
}

TEST_F(CablesViewModelTest, WritesPatchAndFailedLoadsKeepTheLists) {
    const Site oldSite = siteRecord(QStringLiteral("Old"));
    const Cable first = cableRecord(oldSite.id, QStringLiteral("First"), QStringLiteral("A"));
    const Cable second = cableRecord(oldSite.id, QStringLiteral("Second"), QStringLiteral("B"));
    cables.table.rows = {first, second};
    sites.table.rows = {oldSite};
    run(vm.load(QUuid::createUuid()));

    // The new run goes to the front. The update replaces Second in place, and the update of an
    // unknown id changes nothing.
    run(vm.create(CableInsert{QUuid::createUuid(), oldSite.id, QStringLiteral("New"), {}, {}, {},
                              {}, {}}));
    run(vm.update(second.id, CableUpdate{oldSite.id, QStringLiteral("Edited"), {}, {}, 40.0, {}, {}}));
    run(vm.update(QUuid::createUuid(), CableUpdate{}));
    EXPECT_EQ(froms(), (QStringList{"New", "First", "Edited"}));
    run(vm.remove(first));
    EXPECT_EQ(froms(), (QStringList{"New", "Edited"}));
    // All three writes patched the list, so the cables were listed only once.
    EXPECT_EQ(cables.table.listCalls, 1);

    // The cables request fails, so the sites request's empty answer is never applied, and both
    // lists keep what they held.
    cables.table.listFailure = QStringLiteral("Could not connect to the server.");
    sites.table.rows = {};
    run(vm.load(QUuid::createUuid()));
    EXPECT_EQ(froms(), (QStringList{"New", "Edited"}));
    EXPECT_EQ(vm.sites(), QList<Site>{oldSite}) << "the sites answer is abandoned";
    EXPECT_EQ(vm.error(), QStringLiteral("Could not connect to the server."));

    cables.table.listFailure.reset();
    cables.table.rows = {first};
    // This time the cables succeed before the sites fail, so the cables are replaced while the
    // sites stay at the old list.
    sites.table.listFailure = QStringLiteral("The request timed out.");
    run(vm.load(QUuid::createUuid()));
    EXPECT_EQ(froms(), QStringList{"First"}) << "the runs came before the sites failed";
    EXPECT_EQ(vm.sites(), QList<Site>{oldSite});
    EXPECT_EQ(vm.error(), QStringLiteral("The request timed out."));
    // An id with no loaded site reads as an em dash.
    EXPECT_EQ(vm.siteName(QUuid::createUuid()), QStringLiteral("\u2014"));
}

} // namespace
