/*
 * Tests DashboardViewModel against fake services that all share an unreachable client, with a test
 * clock that only moves when told and a fixed offset zone. The fixture wires the four fakes, the
 * clock, the zone and a console sink into the view model, and the sink collects each line the
 * model writes. Tests cover the greeting by local hour and email, the counts derived from loaded
 * lists, the readiness percent, per-section error lines and console output, strictly sequential
 * requests and dropped overtaken loads. Most tests run a load to completion. Others keep the
 * returned task and open gates one at a time to watch the state part-way through.
 */
#include "features/dashboard/DashboardViewModel.h"
#include "features/support/ScreenFixture.h"

#include "TestClock.h"

#include <gtest/gtest.h>

using namespace tw::test;

namespace {

// A workspace's lists behind fakes, a clock that stands still and a zone that
// is not the machine's.
class DashboardViewModelTest : public ::testing::Test {
protected:
    // The view model is declared last, so the fakes, clock, zone and console it receives are
    // already built when it is constructed.
    DashboardViewModelTest()
        : sites(unreachable.client), assets(unreachable.client), punch(unreachable.client),
          turnover(unreachable.client),
          vm({sites, assets, punch, turnover}, clock, zone,
             [this](const QString& line) { console.append(line); }) {}

    // Moves the clock to a wall time in the test's zone.
    void setLocalTime(QTime time) {
        // The date is fixed and only the wall time varies, read in the test's zone.
        setNow(QDateTime(QDate(2026, 3, 17), time, zone));
    }
    void setNow(const QDateTime& moment) {
        // Advances by the signed distance to the target: from 09:00 to 11:59 local that is
        // 10,740,000 ms.
        clock.advance(std::chrono::milliseconds(clock.now().msecsTo(moment)));
    }

    UnreachableClient unreachable;
    FakeSitesService sites;
    FakeAssetsService assets;
    FakePunchService punch;
    FakeTurnoverService turnover;
    TestClock clock;
    // Six hours from UTC, so a greeting read in UTC would be wrong; a fixed offset
    // needs no time-zone database.
    QTimeZone zone{-6 * 3600};
    QStringList console;
    DashboardViewModel vm;
};

// Every call makes a new random id, so only the email varies between users.
AuthUser userWith(std::optional<QString> email) {
    AuthUser user;
    user.id = QUuid::createUuid();
    user.email = std::move(email);
    return user;
}

// The first `complete` items are marked complete, so checklist(2, 3) yields done, done, not done.
QList<TurnoverItem> checklist(int complete, int total) {
    QList<TurnoverItem> items;
    for (int i = 0; i < total; ++i)
        items.append(turnoverRecord(QStringLiteral("Line"), i < complete));
    return items;
}

TEST_F(DashboardViewModelTest, GreetingFollowsTheHourInTheZone) {
    ASSERT_TRUE(zone.isValid());
    struct Case {
        QTime time;
        const char* expected;
    };
    // The boundaries are 5:00 for morning, 12:00 for afternoon and 18:00 for evening; midnight and
    // 4:59 still count as evening.
    const Case cases[] = {
        {QTime(4, 59), "Good evening, lee"},    {QTime(5, 0), "Good morning, lee"},
        {QTime(11, 59), "Good morning, lee"},   {QTime(12, 0), "Good afternoon, lee"},
        {QTime(17, 59), "Good afternoon, lee"}, {QTime(18, 0), "Good evening, lee"},
        {QTime(0, 0), "Good evening, lee"},
    };
    const AuthUser lee = userWith(QStringLiteral("lee@example.com"));
    for (const Case& c : cases) {
        setLocalTime(c.time);
        EXPECT_EQ(vm.greeting(lee), QLatin1String(c.expected)) << c.time.toString().toStdString();
    }
}

TEST_F(DashboardViewModelTest, GreetingNameIsTheEmailBeforeItsFirstAt) {
    setLocalTime(QTime(9, 30));
    struct Case {
        const char* name;
        std::optional<AuthUser> user;
        const char* expected;
    };
    // The name is the text before the first '@'. When that is empty, or there is no address or no
    // user, the greeting drops the comma and the name.
    const Case cases[] = {
        {"local part", userWith(QStringLiteral("sam.ortiz@example.com")),
         "Good morning, sam.ortiz"},
        {"only the first at counts", userWith(QStringLiteral("a@b@c")), "Good morning, a"},
        {"no at sign: the whole address", userWith(QStringLiteral("crewlead")),
         "Good morning, crewlead"},
        {"leading at sign", userWith(QStringLiteral("@example.com")), "Good morning"},
        {"empty address", userWith(QString()), "Good morning"},
        {"no address", userWith(std::nullopt), "Good morning"},
        {"nobody signed in", std::nullopt, "Good morning"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vm.greeting(c.user), QLatin1String(c.expected)) << c.name;
}

TEST_F(DashboardViewModelTest, CountsOverAWorkspace) {
    // Midday UTC: the same calendar day in every zone the machine may be in.
    setNow(QDateTime(QDate(2026, 3, 17), QTime(12, 0), Qt::UTC));
    const QDate today(2026, 3, 17);
    using P = PunchItem::Priority;
    using S = PunchItem::Status;
    // Sites are counted whatever their status; only issue and pending assets are counted
    // separately.
    sites.table.rows = {siteRecord(QStringLiteral("A"), Site::Status::active),
                        siteRecord(QStringLiteral("B"), Site::Status::closed),
                        siteRecord(QStringLiteral("C"), Site::Status::pending)};
    assets.table.rows = {assetRecord(Asset::Status::installed), assetRecord(Asset::Status::issue),
                         assetRecord(Asset::Status::issue), assetRecord(Asset::Status::pending),
                         assetRecord(Asset::Status::installed)};
    punch.table.rows = {
        punchRecord(S::open, P::critical, today.addDays(-1)), // critical and overdue
        punchRecord(S::open, P::critical),                    // critical, no due date
        punchRecord(S::resolved, P::critical, today.addDays(-9)), // in no count
        punchRecord(S::open, P::low, today.addDays(-30)),     // overdue
        punchRecord(S::open, P::high, today.addDays(1)),
        punchRecord(S::open, P::medium, today.addDays(3)),
    };
    // 29 of 50 lines complete gives the 58% checked below.
    turnover.table.rows = checklist(29, 50);
    run(vm.load(QUuid::createUuid()));

    EXPECT_EQ(vm.sites().size(), 3);
    EXPECT_EQ(vm.assets().size(), 5);
    // Open punch items are the five that are not resolved; two are open and critical; two are open
    // with a due date before today.
    EXPECT_EQ(vm.openPunch(), 5);
    EXPECT_EQ(vm.openCritical(), 2);
    EXPECT_EQ(vm.overdue(), 2);
    EXPECT_EQ(vm.issueAssets(), 2);
    EXPECT_EQ(vm.pendingAssets(), 1);
    EXPECT_EQ(vm.readinessText(), QStringLiteral("58%"))
        << "29 of 50 is 58%; 0.58 * 100 in doubles truncates to 57";
    EXPECT_TRUE(vm.lastErrors().isEmpty());
    EXPECT_TRUE(console.isEmpty());
    EXPECT_FALSE(vm.isLoading());
}

TEST_F(DashboardViewModelTest, ReadinessIsTheWholePercentOfCompleteLines) {
    struct Case {
        int complete;
        int total;
        const char* text;
    };
    // The whole percent is truncated, so 2/3 gives 66% rather than 67%. An empty checklist gives
    // 0% rather than dividing by zero.
    const Case cases[] = {{0, 0, "0%"},   {1, 3, "33%"},  {2, 3, "66%"},  {3, 3, "100%"},
                          {29, 50, "58%"}, {57, 100, "57%"}, {1, 7, "14%"}, {0, 4, "0%"}};
    for (const Case& c : cases) {
        turnover.table.rows = checklist(c.complete, c.total);
        run(vm.load(QUuid::createUuid()));
        EXPECT_EQ(vm.readinessText(), QLatin1String(c.text)) << c.complete << "/" << c.total;
        // The score is the raw fraction, with 0 when there are no lines.
        EXPECT_DOUBLE_EQ(vm.readinessScore(), c.total ? double(c.complete) / c.total : 0.0);
    }
}

TEST_F(DashboardViewModelTest, AFailingSectionShowsItsLineWhileTheOthersLoad) {
    sites.table.rows = {siteRecord(QStringLiteral("A"))};
    assets.table.rows = {assetRecord(Asset::Status::issue), assetRecord(Asset::Status::pending)};
    punch.table.rows = {punchRecord(PunchItem::Status::open, PunchItem::Priority::critical)};
    turnover.table.rows = checklist(1, 2);
    run(vm.load(QUuid::createUuid()));
    ASSERT_EQ(vm.assets().size(), 2);

    // A reload in which only the assets fail keeps the assets already shown.
    assets.table.rows = {};
    assets.table.listFailure = QStringLiteral("The network connection was lost.");
    sites.table.rows = {siteRecord(QStringLiteral("A")), siteRecord(QStringLiteral("B"))};
    punch.table.rows = {};
    turnover.table.rows = checklist(2, 2);
    run(vm.load(QUuid::createUuid()));

    // Error lines carry the section name and the message, while the console gets the longer "load
    // error" form.
    EXPECT_EQ(vm.lastErrors(),
              QStringList{QStringLiteral("Assets: The network connection was lost.")});
    EXPECT_EQ(console,
              QStringList{QStringLiteral("Assets load error: The network connection was lost.")});
    EXPECT_EQ(vm.sites().size(), 2);
    // The kept assets are the first load's issue and pending items, one of each.
    EXPECT_EQ(vm.issueAssets(), 1) << "the earlier assets still count";
    EXPECT_EQ(vm.pendingAssets(), 1);
    EXPECT_EQ(vm.openCritical(), 0) << "the sections after the failure still loaded";
    EXPECT_EQ(vm.readinessText(), QStringLiteral("100%"));
    EXPECT_FALSE(vm.isLoading());
}

TEST_F(DashboardViewModelTest, EveryFailingSectionHasItsLineInOrder) {
    sites.table.listFailure = QStringLiteral("one");
    assets.table.listFailure = QStringLiteral("two");
    punch.table.listFailure = QStringLiteral("three");
    turnover.table.listFailure = QStringLiteral("four");
    run(vm.load(QUuid::createUuid()));
    // The lines follow the request order of sites, assets, punch and turnover.
    EXPECT_EQ(vm.lastErrors(), (QStringList{"Sites: one", "Assets: two", "Punch: three",
                                            "Turnover: four"}));
    EXPECT_EQ(console, (QStringList{"Sites load error: one", "Assets load error: two",
                                    "Punch load error: three", "Turnover load error: four"}));

    // The next load replaces the lines with its own.
    sites.table.listFailure.reset();
    assets.table.listFailure.reset();
    punch.table.listFailure.reset();
    run(vm.load(QUuid::createUuid()));
    // Only turnover still fails, so the earlier three lines are gone.
    EXPECT_EQ(vm.lastErrors(), QStringList{QStringLiteral("Turnover: four")});
}

TEST_F(DashboardViewModelTest, RequestsRunOneAfterTheOtherAndFillInAsTheyArrive) {
    // A gate holds its fake's list call until it is opened, stopping the load at that section.
    Gate sitesGate;
    Gate punchGate;
    sites.table.listGate = &sitesGate;
    punch.table.listGate = &punchGate;
    sites.table.rows = {siteRecord(QStringLiteral("A"))};
    assets.table.rows = {assetRecord(Asset::Status::issue)};
    assets.table.listFailure = QStringLiteral("lost");

    // The task is kept rather than run, so the state can be checked while the load waits on the
    // sites.
    QCoro::Task<void> loading = vm.load(QUuid::createUuid());
    drainEvents();
    EXPECT_TRUE(vm.isLoading());
    EXPECT_EQ(assets.table.listCalls, 0) << "the assets wait for the sites' answer";

    sitesGate.open();
    // Punch is asked only after the assets have answered, here with a failure, and it now waits on
    // its own gate.
    ASSERT_TRUE(waitUntil([&] { return punch.table.listCalls == 1; }));
    EXPECT_EQ(vm.sites().size(), 1) << "the sites show before the load ends";
    EXPECT_TRUE(vm.lastErrors().isEmpty()) << "error lines wait for the end of the load";
    EXPECT_EQ(turnover.table.listCalls, 0);

    punchGate.open();
    run(std::move(loading));
    EXPECT_EQ(vm.lastErrors(), QStringList{QStringLiteral("Assets: lost")});
    EXPECT_FALSE(vm.isLoading());
}

TEST_F(DashboardViewModelTest, ALoadOvertakenByANewerOneIsDropped) {
    Gate oldGate;
    sites.table.listGate = &oldGate;
    sites.table.rows = {siteRecord(QStringLiteral("Old"))};
    // This first load stays stuck on the sites request behind the gate.
    auto first = vm.load(QUuid::createUuid());
    drainEvents();

    sites.table.listGate = nullptr;
    sites.table.rows = {siteRecord(QStringLiteral("New 1")), siteRecord(QStringLiteral("New 2"))};
    assets.table.listFailure = QStringLiteral("lost");
    // The newer load runs to the end while the older one is still waiting.
    run(vm.load(QUuid::createUuid()));
    ASSERT_EQ(vm.sites().size(), 2);

    oldGate.open();
    run(std::move(first));
    EXPECT_EQ(vm.sites().size(), 2) << "the older answer came last but is not used";
    // The single assets call came from the newer load; once the old load's sites answer arrives,
    // it stops.
    EXPECT_EQ(assets.table.listCalls, 1) << "the overtaken load requests nothing more";
    EXPECT_EQ(vm.lastErrors(), QStringList{QStringLiteral("Assets: lost")});
    EXPECT_FALSE(vm.isLoading());
}

TEST(DashboardConsole, FailedSectionLinesGoToStandardOutput) {
    // The line is written followed by a newline.
    testing::internal::CaptureStdout();
    DashboardViewModel::writeToStandardOutput(QStringLiteral("Sites load error: offline"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Sites load error: offline\n");
}

} // namespace
