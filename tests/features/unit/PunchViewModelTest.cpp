/*
 * Drives PunchViewModel over fake punch and sites services that share one UnreachableClient. The
 * view model is loaded with run(vm.load(...)) before anything is read. The tests cover filtering,
 * ordering and search over the loaded rows, and due dates judged as calendar days through a
 * TestClock and a chosen time zone. They also check that resolve, create, update and remove patch
 * the loaded list without a second list call, that failed loads keep what each list held, and how
 * site names are looked up.
 */
#include "features/punch/PunchViewModel.h"
#include "features/support/ScreenFixture.h"

#include "TestClock.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace tw::test;

namespace {

using Priority = PunchItem::Priority;
using Status = PunchItem::Status;

// Every stamp falls on 2024-05-10 in UTC, so the hour alone orders them: at(10) is newer than
// at(7).
QDateTime at(int hour) {
    return QDateTime(QDate(2024, 5, 10), QTime(hour, 0), Qt::UTC);
}

// A clock standing at `now`.
std::unique_ptr<TestClock> clockAt(const QDateTime& now) {
    // The clock is moved forward from wherever it starts by the millisecond gap to `now`, so now()
    // reads exactly `now` afterwards.
    auto clock = std::make_unique<TestClock>();
    clock->advance(std::chrono::milliseconds(clock->now().msecsTo(now)));
    return clock;
}

// A plain fixture: no window is shown; the view model works over the fake tables directly.
class PunchViewModelTest : public ::testing::Test {
protected:
    // Members initialise in declaration order: the client, then both services, then vm built from
    // them. Reordering the declarations below would hand vm services that are not yet constructed.
    PunchViewModelTest() : punch(unreachable.client), sites(unreachable.client), vm(punch, sites) {}

    // Titles in vm.filtered() order, after the current filters and the sort are applied.
    QStringList titles() const {
        QStringList out;
        for (const PunchItem& item : vm.filtered())
            out.append(item.title);
        return out;
    }

    // Wraps punchRecord so a case can also set notes, which search looks at besides the title.
    static PunchItem item(const QString& title, Priority priority, Status status,
                          std::optional<QDateTime> createdAt,
                          std::optional<QString> notes = std::nullopt) {
        PunchItem record = punchRecord(title, priority, status, std::move(createdAt));
        record.notes = std::move(notes);
        return record;
    }

    UnreachableClient unreachable;
    FakePunchService punch;
    FakeSitesService sites;
    PunchViewModel vm;
};

// Ordering is by priority first, then by creation time with the newest first. Camera offline at
// 10:00 therefore comes before Rack fan noisy at 7:00 although the table lists Rack first. Among
// the low items, Misc at 5:00 precedes the two undated rows, which keep their table order.
TEST_F(PunchViewModelTest, FiltersOrderAndSearch) {
    // Mostly the server's order (newest first, rows without a creation time
    // last), but one older row ahead of a newer one: the creation time, not
    // the list's order, decides between equal priorities.
    punch.table.rows = {
        item(QStringLiteral("Rack fan noisy"), Priority::high, Status::open, at(7),
             QStringLiteral("Fan in IDF 2")),
        item(QStringLiteral("Camera offline"), Priority::high, Status::open, at(10),
             QStringLiteral("Lobby camera drops at night")),
        item(QStringLiteral("Door reader"), Priority::critical, Status::open, at(9)),
        item(QStringLiteral("Label patch panel"), Priority::medium, Status::resolved, at(8),
             QStringLiteral("rack 2")),
        item(QStringLiteral("Replace fan"), Priority::high, Status::resolved, at(6)),
        item(QStringLiteral("Misc"), Priority::low, Status::open, at(5)),
        item(QStringLiteral("No stamp 1"), Priority::low, Status::open, std::nullopt),
        item(QStringLiteral("No stamp 2"), Priority::low, Status::open, std::nullopt),
    };
    // A fresh load sets the status filter to open and leaves the priority filter empty.
    run(vm.load(QUuid::createUuid()));
    ASSERT_EQ(vm.statusFilter(), Status::open) << "the list opens on open items";
    ASSERT_FALSE(vm.priorityFilter());

    struct Case {
        const char* name;
        std::optional<Status> status;
        std::optional<Priority> priority;
        QString search;
        QStringList expected;
    };
    // In the single-space case only Misc drops out: its title has no space and it has no notes.
    // Every other row has a space somewhere in its title.
    const Case cases[] = {
        {"open items by priority, newest first, undated last in server order", Status::open,
         std::nullopt, QString(),
         {"Door reader", "Camera offline", "Rack fan noisy", "Misc", "No stamp 1", "No stamp 2"}},
        {"all statuses interleave by the same order", std::nullopt, std::nullopt, QString(),
         {"Door reader", "Camera offline", "Rack fan noisy", "Replace fan", "Label patch panel",
          "Misc", "No stamp 1", "No stamp 2"}},
        {"resolved only", Status::resolved, std::nullopt, QString(),
         {"Replace fan", "Label patch panel"}},
        {"one priority", std::nullopt, Priority::high, QString(),
         {"Camera offline", "Rack fan noisy", "Replace fan"}},
        {"priority and status together", Status::resolved, Priority::high, QString(),
         {"Replace fan"}},
        {"search ignores case", std::nullopt, std::nullopt, QStringLiteral("CAMERA"),
         {"Camera offline"}},
        {"a match in the notes alone keeps the item", std::nullopt, std::nullopt,
         QStringLiteral("idf"), {"Rack fan noisy"}},
        {"title and notes matches in table order", std::nullopt, std::nullopt,
         QStringLiteral("rack"), {"Rack fan noisy", "Label patch panel"}},
        {"absent notes: the title alone", std::nullopt, std::nullopt, QStringLiteral("door"),
         {"Door reader"}},
        {"a single space is searched as typed", std::nullopt, std::nullopt, QStringLiteral(" "),
         {"Door reader", "Camera offline", "Rack fan noisy", "Replace fan", "Label patch panel",
          "No stamp 1", "No stamp 2"}},
        {"search within the status filter", Status::open, std::nullopt, QStringLiteral("fan"),
         {"Rack fan noisy"}},
        {"nothing matches", std::nullopt, Priority::critical, QStringLiteral("fan"), {}},
    };
    // All three filters are set for every case, so no case inherits the previous one's search or
    // priority.
    for (const Case& c : cases) {
        vm.setStatusFilter(c.status);
        vm.setPriorityFilter(c.priority);
        vm.setSearch(c.search);
        EXPECT_EQ(titles(), c.expected) << c.name;
    }
    // items() is the loaded list in the order it arrived; only filtered() is sorted.
    EXPECT_EQ(vm.items().first().title, QStringLiteral("Rack fan noisy"))
        << "the list itself keeps the order it came in";
}

// The local wall time on 2024-05-01 that the clock is set to, and the due day as an offset from
// that date.
struct OverdueCase {
    const char* zone;
    QTime localTime; // on 2024-05-01 in that zone
    int dueInDays;   // from 2024-05-01
    bool overdue;
};

// Due dates are calendar days: an item turns overdue when the user's own
// next day begins, in zones far west and far east of UTC alike.
TEST_F(PunchViewModelTest, OverdueFromTheUsersNextDay) {
    const QDate day(2024, 5, 1);
    // In each zone, due yesterday is overdue and due today is not, at both the first and the last
    // minute of the local day.
    const OverdueCase cases[] = {
        {"Pacific/Pago_Pago", QTime(23, 59), -1, true},
        {"Pacific/Pago_Pago", QTime(23, 59), 0, false},
        {"Pacific/Pago_Pago", QTime(23, 59), 1, false},
        {"Pacific/Pago_Pago", QTime(0, 0), -1, true},
        {"Pacific/Pago_Pago", QTime(0, 0), 0, false},
        {"Pacific/Kiritimati", QTime(23, 59), -1, true},
        {"Pacific/Kiritimati", QTime(23, 59), 0, false},
        {"Pacific/Kiritimati", QTime(0, 0), -1, true},
        {"Pacific/Kiritimati", QTime(0, 0), 0, false},
        {"Pacific/Kiritimati", QTime(0, 0), 1, false},
        {"Pacific/Tongatapu", QTime(0, 1), -1, true},
        {"Pacific/Tongatapu", QTime(0, 1), 0, false},
    };
    for (const OverdueCase& c : cases) {
        const QTimeZone zone(c.zone);
        ASSERT_TRUE(zone.isValid()) << c.zone;
        // Clock and zone are both set and today() is asserted first, so a wrong overdue answer can
        // only come from the comparison itself.
        const auto clock = clockAt(QDateTime(day, c.localTime, zone));
        vm.setClock(*clock);
        vm.setTimeZone(zone);
        ASSERT_EQ(vm.today(), day) << c.zone;
        // Copies of the open item that differ only in status or due date; a resolved item and one
        // with no due date must never be overdue.
        PunchItem open = punchRecord(QStringLiteral("Due"));
        open.dueDate = day.addDays(c.dueInDays);
        PunchItem resolved = open;
        resolved.status = Status::resolved;
        PunchItem undated = open;
        undated.dueDate.reset();
        const std::string name = std::string(c.zone) + " " +
                                 c.localTime.toString().toStdString() + " due " +
                                 std::to_string(c.dueInDays);
        EXPECT_EQ(vm.isOverdue(open), c.overdue) << name;
        EXPECT_FALSE(vm.isOverdue(resolved)) << name;
        EXPECT_FALSE(vm.isOverdue(undated)) << name;
    }
    // The same instant is a different day west and east of UTC.
    const auto clock = clockAt(QDateTime(day, QTime(12, 0), Qt::UTC));
    // One clock reading, noon UTC on 1 May, with only the zone changed between the two checks.
    vm.setClock(*clock);
    vm.setTimeZone(QTimeZone("Pacific/Pago_Pago"));
    EXPECT_EQ(vm.today(), day);
    vm.setTimeZone(QTimeZone("Pacific/Kiritimati"));
    // The same instant is still 1 May in Pago Pago but already 2 May in Kiritimati.
    EXPECT_EQ(vm.today(), day.addDays(1));
}

// Resolving a row patches it in place; whether it stays on screen depends only on the status
// filter.
TEST_F(PunchViewModelTest, ResolvePatchesTheRowAndTheFilterDecidesWhetherItStays) {
    const PunchItem camera = item(QStringLiteral("Camera offline"), Priority::high, Status::open,
                                  at(10));
    const PunchItem reader = item(QStringLiteral("Door reader"), Priority::low, Status::open, at(9));
    punch.table.rows = {camera, reader};
    run(vm.load(QUuid::createUuid()));
    ASSERT_EQ(titles(), (QStringList{"Camera offline", "Door reader"}));

    // The fake records the resolved id. The row's status becomes resolved, so the open filter
    // hides it.
    run(vm.resolve(camera));
    EXPECT_EQ(punch.resolved, QList<QUuid>{camera.id});
    EXPECT_EQ(titles(), QStringList{"Door reader"}) << "under Open the resolved row leaves";
    vm.setStatusFilter(std::nullopt);
    EXPECT_EQ(titles(), (QStringList{"Camera offline", "Door reader"}));
    // With no status filter, Camera offline (high) still sorts ahead of Door reader (low), now
    // showing as resolved.
    EXPECT_EQ(vm.filtered().first().status, Status::resolved);
    // The only list call is the initial load, so the change came from patching the row, not from
    // fetching the list again.
    EXPECT_EQ(punch.table.listCalls, 1) << "patched, not reloaded";

    // writeFailure makes the write throw. The row keeps its open status, and vm.error() stays
    // empty, leaving the failure for the caller to report.
    punch.table.writeFailure = QStringLiteral("The network connection was lost.");
    EXPECT_THROW(run(vm.resolve(reader)), std::exception);
    EXPECT_EQ(vm.items().at(1).status, Status::open) << "a failed resolve leaves the row";
    EXPECT_FALSE(vm.error()) << "the caller stores the failure";
}

// The table holds `first` twice, so update and remove can be told apart: update touches one row,
// remove takes both.
TEST_F(PunchViewModelTest, WritesPatchTheListInPlace) {
    const PunchItem first = item(QStringLiteral("First"), Priority::low, Status::open, at(10));
    const PunchItem second = item(QStringLiteral("Second"), Priority::low, Status::open, at(9));
    punch.table.rows = {first, second, first};
    run(vm.load(QUuid::createUuid()));
    vm.setStatusFilter(std::nullopt);

    // The created item is put first in items() itself, not only shown first because of its
    // critical priority.
    run(vm.create(PunchInsert{QUuid::createUuid(), QUuid::createUuid(), QStringLiteral("New"),
                              QString(), Priority::critical, Status::open, QString(),
                              std::nullopt, QString()}));
    EXPECT_EQ(vm.items().first().title, QStringLiteral("New")) << "a new item goes first";
    EXPECT_EQ(titles().first(), QStringLiteral("New"));

    PunchUpdate raised{first.siteId, QStringLiteral("Raised"), QString(), Priority::high,
                       Status::open, QString(), std::nullopt, QString()};
    // Only the first row with the id becomes Raised (high), sorting it after New (critical). The
    // second copy keeps its old title and its low priority, and sorts ahead of Second because
    // 10:00 is newer than 9:00.
    run(vm.update(first.id, raised));
    EXPECT_EQ(titles(), (QStringList{"New", "Raised", "First", "Second"}))
        << "the first row with the id is replaced and moves to its priority";
    EXPECT_EQ(vm.items().at(1).title, QStringLiteral("Raised")) << "in place in the list";

    // An update for an id not in the list adds nothing; the count stays 4.
    run(vm.update(QUuid::createUuid(), raised));
    EXPECT_EQ(vm.items().size(), 4) << "an update of a row no longer listed changes nothing";

    // Removing by id drops both rows that carry it: the patched Raised and the untouched First.
    run(vm.remove(first));
    EXPECT_EQ(titles(), (QStringList{"New", "Second"})) << "every row with the id goes";
    EXPECT_EQ(punch.table.listCalls, 1);
}

// Each of the two lists is replaced only by its own answer, and only when that answer arrives.
TEST_F(PunchViewModelTest, AFailedRequestKeepsWhatEachListHeld) {
    Site harbor = siteRecord(QStringLiteral("Harbor Point"));
    const PunchItem kept = punchRecord(QStringLiteral("Kept"));
    punch.table.rows = {kept};
    sites.table.rows = {harbor};
    run(vm.load(QUuid::createUuid()));
    EXPECT_EQ(vm.siteName(harbor.id), QStringLiteral("Harbor Point"));

    punch.table.rows = {punchRecord(QStringLiteral("Never shown"))};
    punch.table.listFailure = QStringLiteral("Could not connect to the server.");
    sites.table.rows = {};
    // The punch list fails. The error is set, Kept remains shown, and the emptied sites table is
    // not applied.
    run(vm.load(QUuid::createUuid()));
    EXPECT_EQ(vm.error(), QStringLiteral("Could not connect to the server."));
    EXPECT_EQ(titles(), QStringList{"Kept"});
    EXPECT_EQ(vm.sites().size(), 1) << "the sites answer is abandoned";
    EXPECT_FALSE(vm.isLoading());

    punch.table.listFailure.reset();
    punch.table.rows = {punchRecord(QStringLiteral("Fresh"))};
    sites.table.listFailure = QStringLiteral("The request timed out.");
    // The sites list fails this time. The items had already arrived and replace the old ones,
    // while the site list stays as it was.
    run(vm.load(QUuid::createUuid()));
    EXPECT_EQ(vm.error(), QStringLiteral("The request timed out."));
    EXPECT_EQ(titles(), QStringList{"Fresh"}) << "the items arrived first and stay";
    EXPECT_EQ(vm.sites().size(), 1);
    EXPECT_FALSE(vm.isLoading());
}

// With two sites sharing one id, the name comes from the earlier row. An id not loaded at all
// yields U+2014, the em dash.
TEST_F(PunchViewModelTest, SiteNamesComeFromTheFirstLoadedSiteWithTheId) {
    Site first = siteRecord(QStringLiteral("Harbor Point"));
    Site twin = first;
    twin.name = QStringLiteral("Later twin");
    sites.table.rows = {first, twin};
    run(vm.load(QUuid::createUuid()));
    EXPECT_EQ(vm.siteName(first.id), QStringLiteral("Harbor Point"));
    EXPECT_EQ(vm.siteName(QUuid::createUuid()), QStringLiteral("\u2014"));
}

} // namespace
