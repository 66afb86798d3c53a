/*
 * Drives SitesViewModel against a FakeSitesService built on unreachable.client, so every answer
 * comes from the fake's table and its failure strings and gates. Each test seeds sites.table.rows,
 * runs a load, then reads filtered() or sites() back through names(), which keeps list order. The
 * cases cover filtering by status and text, local patching of the list by create, update and
 * remove, how write errors differ from load errors, and loads that finish out of order or after
 * their view model is gone.
 */
#include "features/sites/SitesViewModel.h"
#include "features/support/ScreenFixture.h"

#include <gtest/gtest.h>

using namespace tw::test;

namespace {

class SitesViewModelTest : public ::testing::Test {
protected:
    // Members are built in declared order, so unreachable exists before sites is given its client,
    // and sites exists before vm is given it.
    SitesViewModelTest() : sites(unreachable.client), vm(sites) {}

    // Names of the rows filtered() returns, in its order, so a case can compare the whole list at
    // once.
    QStringList names() const {
        QStringList out;
        for (const Site& site : vm.filtered())
            out.append(site.name);
        return out;
    }

    UnreachableClient unreachable;
    FakeSitesService sites;
    SitesViewModel vm;
};

TEST_F(SitesViewModelTest, FiltersByStatusThenNameOrAddress) {
    sites.table.rows = {
        siteRecord(QStringLiteral("Harbor Point"), Site::Status::active,
                   QStringLiteral("120 Harbor Point Dr")),
        siteRecord(QStringLiteral("Maple Ridge"), Site::Status::pending,
                   QStringLiteral("44 Maple Ridge Rd")),
        siteRecord(QStringLiteral("Eastgate"), Site::Status::closed, std::nullopt),
        siteRecord(QStringLiteral("Westgate"), Site::Status::pending, QString()),
    };
    // One load of these four rows; every case below only changes the filters, so all of them
    // filter the same loaded list.
    run(vm.load(QUuid::createUuid()));

    struct Case {
        const char* name;
        std::optional<Site::Status> status;
        QString search;
        QStringList expected;
    };
    // Search ignores case and also looks at the address: "ridge rd" finds Maple Ridge only through
    // its address, and "gate" finds both gates by name, so Eastgate's absent address does not hide
    // it. " point" keeps its leading space and only matches where a space comes before "point".
    const Case cases[] = {
        {"everything in list order", std::nullopt, QString(),
         {"Harbor Point", "Maple Ridge", "Eastgate", "Westgate"}},
        {"status only", Site::Status::pending, QString(), {"Maple Ridge", "Westgate"}},
        {"capitals find the name", std::nullopt, QStringLiteral("HARBOR"), {"Harbor Point"}},
        {"the address is searched", std::nullopt, QStringLiteral("ridge rd"), {"Maple Ridge"}},
        {"status and search both hold", Site::Status::pending, QStringLiteral("gate"), {"Westgate"}},
        {"an absent address is searched as empty", std::nullopt, QStringLiteral("gate"),
         {"Eastgate", "Westgate"}},
        {"a leading space needs a space", std::nullopt, QStringLiteral(" point"),
         {"Harbor Point"}},
        {"nothing matches", Site::Status::closed, QStringLiteral("harbor"), {}},
    };
    // Status is set before search on every pass, and a nullopt status clears the previous case's
    // filter, so no case carries over into the next.
    for (const Case& c : cases) {
        vm.setStatusFilter(c.status);
        vm.setSearch(c.search);
        EXPECT_EQ(names(), c.expected) << c.name;
    }
}

TEST_F(SitesViewModelTest, WritesPatchTheListWithoutReloading) {
    const Site first = siteRecord(QStringLiteral("First"));
    const Site second = siteRecord(QStringLiteral("Second"));
    // The same row twice, to show how update and remove treat a duplicated id.
    sites.table.rows = {first, second, first};
    run(vm.load(QUuid::createUuid()));
    ASSERT_EQ(sites.table.listCalls, 1);

    // A create puts its row at the front of the list without another list call.
    run(vm.create(SiteInsert{QUuid::createUuid(), QStringLiteral("New"), QString(),
                             Site::Status::pending}));
    EXPECT_EQ(names(), (QStringList{"New", "First", "Second", "First"}));

    run(vm.update(first.id, SiteUpdate{QStringLiteral("Renamed"), QString(), Site::Status::active}));
    EXPECT_EQ(names(), (QStringList{"New", "Renamed", "Second", "First"}))
        << "only the first row with the id is replaced, in place";

    // An id that is not in the list: the update must leave the rows as they are.
    run(vm.update(QUuid::createUuid(), SiteUpdate{QStringLiteral("Gone"), {}, {}}));
    EXPECT_EQ(names(), (QStringList{"New", "Renamed", "Second", "First"}))
        << "an update of a row no longer listed changes nothing";

    run(vm.remove(first));
    EXPECT_EQ(names(), (QStringList{"New", "Second"})) << "every row with the id goes";
    // Still a single list call, so every write above patched the rows locally.
    EXPECT_EQ(sites.table.listCalls, 1);
}

TEST_F(SitesViewModelTest, FailedWritesLeaveTheListAndReachTheCaller) {
    sites.table.rows = {siteRecord(QStringLiteral("Kept"))};
    run(vm.load(QUuid::createUuid()));
    // From here on every write fails with this message.
    sites.table.writeFailure = QStringLiteral("The network connection was lost.");

    EXPECT_THROW(run(vm.create(SiteInsert{QUuid::createUuid(), QStringLiteral("New"), {}, {}})),
                 std::exception);
    // remove is given the listed row itself.
    EXPECT_THROW(run(vm.remove(vm.sites().first())), std::exception);
    EXPECT_EQ(names(), QStringList{"Kept"});
    // A failed write throws to the caller and leaves error() unset, unlike a failed load.
    EXPECT_FALSE(vm.error()) << "writes leave the error to their caller";
    EXPECT_FALSE(vm.isLoading());
}

TEST_F(SitesViewModelTest, FailedLoadKeepsTheRowsAndTheNextLoadClearsTheError) {
    sites.table.rows = {siteRecord(QStringLiteral("Kept"))};
    run(vm.load(QUuid::createUuid()));
    sites.table.listFailure = QStringLiteral("Could not connect to the server.");
    // A second load that fails: error() takes the message while the rows from the first load stay.
    run(vm.load(QUuid::createUuid()));
    EXPECT_EQ(vm.error(), QStringLiteral("Could not connect to the server."));
    EXPECT_EQ(names(), QStringList{"Kept"});
    EXPECT_FALSE(vm.isLoading());

    // The gate holds the next list answer, so the state of a load still in flight can be checked.
    Gate gate;
    sites.table.listFailure.reset();
    sites.table.listGate = &gate;
    // The task is kept rather than run, so the checks below see a load that has started but not
    // finished.
    QCoro::Task<void> retry = vm.load(QUuid::createUuid());
    EXPECT_FALSE(vm.error()) << "a load clears the error when it starts";
    EXPECT_TRUE(vm.isLoading());
    EXPECT_EQ(names(), QStringList{"Kept"}) << "rows stay in view while reloading";
    gate.open();
    run(std::move(retry));
    EXPECT_FALSE(vm.isLoading());
}

TEST_F(SitesViewModelTest, AnAnswerOvertakenByANewerLoadIsDropped) {
    Gate slow;
    sites.table.rows = {siteRecord(QStringLiteral("Old"))};
    sites.table.listGate = &slow;
    // This load waits at the gate with Old; the next one is answered at once with New.
    QCoro::Task<void> first = vm.load(QUuid::createUuid());

    sites.table.rows = {siteRecord(QStringLiteral("New"))};
    sites.table.listGate = nullptr;
    run(vm.load(QUuid::createUuid()));
    ASSERT_EQ(names(), QStringList{"New"});
    ASSERT_FALSE(vm.isLoading());

    slow.open();
    // The older load is released only after the newer one finished, so its rows have to be
    // dropped.
    run(std::move(first));
    EXPECT_EQ(names(), QStringList{"New"}) << "the older answer arrived last and must not win";
    EXPECT_FALSE(vm.isLoading());
}

TEST_F(SitesViewModelTest, AViewModelGoneBeforeItsAnswerIsLeftAlone) {
    Gate gate;
    sites.table.listGate = &gate;
    sites.table.rows = {siteRecord(QStringLiteral("Late"))};
    // Made on the heap so it can be deleted while its load is still held at the gate.
    auto* doomed = new SitesViewModel(sites);
    QCoro::Task<void> load = doomed->load(QUuid::createUuid());
    delete doomed;
    gate.open();
    // The answer must not be written into the deleted view model; the
    // sanitizer build reports it if it is.
    run(std::move(load));
    // The list request was still made once, before the view model was deleted.
    EXPECT_EQ(sites.table.listCalls, 1);
}

} // namespace
