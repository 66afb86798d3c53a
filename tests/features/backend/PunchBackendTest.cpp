/*
 * Exercises PunchViewModel over the real punch and sites services. The first test starts from an
 * empty organisation with one site and creates three items. It updates and resolves one and
 * compares the locally patched list with what a fresh load returns, then removes the resolved item
 * and reloads. The second test adds a read-only member by SQL and checks that their resolve throws
 * and leaves the loaded row as it was.
 */
#include "BackendFixture.h"
#include "RunTask.h"
#include "features/punch/PunchViewModel.h"
#include "services/PunchService.h"
#include "services/SitesService.h"

#include <gtest/gtest.h>

using namespace services_test;

namespace {

// Reduces items to their titles so their order can be compared as one list.
QStringList titlesOf(const QList<PunchItem>& items) {
    QStringList out;
    for (const PunchItem& item : items)
        out.append(item.title);
    return out;
}

TEST(PunchBackend, WritesPatchTheListAsAReloadWouldBringIt) {
    Owner owner = newOwner(QStringLiteral("punch-screen"));
    SitesService sites(owner.client());
    PunchService punch(owner.client());
    const Site harbor = run(sites.create(
        SiteInsert{owner.orgId(), QStringLiteral("Harbor Point"), QString(), Site::Status::active}));

    PunchViewModel vm(punch, sites);
    // An organisation with no punch items loads an empty list, one site and no error.
    run(vm.load(owner.orgId()));
    EXPECT_TRUE(vm.items().isEmpty());
    ASSERT_EQ(vm.sites().size(), 1);
    EXPECT_FALSE(vm.error());

    // Builds an open item on the harbor site from a title, a priority and an optional due day,
    // with the other text fields empty.
    const auto insert = [&](const QString& title, PunchItem::Priority priority,
                            std::optional<QDate> due) {
        return PunchInsert{owner.orgId(), harbor.id, title,          QString(), priority,
                           PunchItem::Status::open, QString(), due, QString()};
    };
    run(vm.create(insert(QStringLiteral("Label patch panel"), PunchItem::Priority::low,
                         std::nullopt)));
    run(vm.create(insert(QStringLiteral("Door reader"), PunchItem::Priority::critical,
                         QDate(2024, 2, 29))));
    run(vm.create(insert(QStringLiteral("Camera offline"), PunchItem::Priority::low,
                         std::nullopt)));
    // The critical item comes first; of the two low items, the one created later comes first.
    EXPECT_EQ(titlesOf(vm.filtered()),
              (QStringList{"Door reader", "Camera offline", "Label patch panel"}));
    // siteName maps the item's site id to the name of the site created above.
    EXPECT_EQ(vm.siteName(vm.items().first().siteId), QStringLiteral("Harbor Point"));

    const PunchItem door = vm.filtered().first();
    // The leap day 29 February 2024 must come back as the same calendar day.
    EXPECT_EQ(door.dueDate, QDate(2024, 2, 29)) << "the day travels unshifted";
    // The update renames the item and passes no due day.
    run(vm.update(door.id, PunchUpdate{harbor.id, QStringLiteral("Door reader B"), QString(),
                                       PunchItem::Priority::critical, PunchItem::Status::open,
                                       QString(), std::nullopt, QString()}));
    EXPECT_EQ(vm.filtered().first().dueDate, QDate(2024, 2, 29))
        << "an update without a due day keeps the stored one";

    // After resolving, the item leaves filtered(), so the default status filter hides resolved
    // items.
    run(vm.resolve(vm.filtered().first()));
    EXPECT_EQ(titlesOf(vm.filtered()), (QStringList{"Camera offline", "Label patch panel"}));

    const QList<PunchItem> patched = vm.items();
    // A reload after all the writes must give exactly the list the view model had patched locally.
    run(vm.load(owner.orgId()));
    EXPECT_EQ(vm.items(), patched) << "the patched list is what a reload brings";
    // With the status filter cleared, the resolved item shows again, as the first filtered row.
    vm.setStatusFilter(std::nullopt);
    EXPECT_EQ(vm.filtered().first().status, PunchItem::Status::resolved);

    // Removes the resolved item; after a reload only the two open items remain, in the same order.
    run(vm.remove(vm.filtered().first()));
    run(vm.load(owner.orgId()));
    EXPECT_EQ(titlesOf(vm.filtered()), (QStringList{"Camera offline", "Label patch panel"}));
}

TEST(PunchBackend, AReadOnlyMemberCannotResolveAndTheRowStays) {
    Owner owner = newOwner(QStringLiteral("punch-owner"));
    SitesService ownerSites(owner.client());
    PunchService ownerPunch(owner.client());
    const Site site = run(ownerSites.create(
        SiteInsert{owner.orgId(), QStringLiteral("Kept"), QString(), Site::Status::active}));
    run(ownerPunch.create(PunchInsert{owner.orgId(), site.id, QStringLiteral("Open item"), QString(),
                                      PunchItem::Priority::high, PunchItem::Status::open, QString(),
                                      std::nullopt, QString()}));
    auto viewer = signIn(QStringLiteral("punch-viewer"));
    // The membership row is inserted directly with role read_only, letting the viewer load the
    // owner's items.
    sql("insert into organization_members (organization_id, user_id, role) values ($1, $2, 'read_only')",
        {idText(owner.orgId()), idText(viewer->id())});

    SitesService viewerSites(*viewer->client);
    PunchService viewerPunch(*viewer->client);
    PunchViewModel vm(viewerPunch, viewerSites);
    run(vm.load(owner.orgId()));
    ASSERT_EQ(vm.items().size(), 1);
    // The resolve must throw through run(), and the item in the model stays open, so a refused
    // write does not patch the local list.
    EXPECT_ANY_THROW(run(vm.resolve(vm.items().first())));
    EXPECT_EQ(vm.items().first().status, PunchItem::Status::open);
}

} // namespace
