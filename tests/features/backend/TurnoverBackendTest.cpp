/*
 * Runs the turnover view model over the real turnover and sites services. Two sites are created
 * and a line is put on the older one. The test then checks that loading picks the newest site,
 * that seeding lists the default template in order, and that removing, adding and ticking keep
 * sort orders and the percent done consistent. Last, it checks that a reload brings the same lines
 * as the patched list.
 */
#include "BackendFixture.h"
#include "RunTask.h"
#include "features/turnover/TurnoverViewModel.h"
#include "services/SitesService.h"
#include "services/TurnoverService.h"

#include <gtest/gtest.h>

using namespace services_test;

namespace {

// Collects each item's text in listed order.
QStringList texts(const QList<TurnoverItem>& items) {
    QStringList out;
    for (const TurnoverItem& item : items)
        out.append(item.item);
    return out;
}

TEST(TurnoverBackend, PickSeedAddTickAndDeleteAgreeWithAReload) {
    Owner owner = newOwner(QStringLiteral("turnover-screen"));
    SitesService sites(owner.client());
    TurnoverService checklist(owner.client());
    // Created in this order, so `newest` is the site listed first.
    const Site older = run(sites.create(
        SiteInsert{owner.orgId(), QStringLiteral("Older"), QString(), Site::Status::active}));
    const Site newest = run(sites.create(
        SiteInsert{owner.orgId(), QStringLiteral("Newest"), QString(), Site::Status::active}));
    // A line on the older site, which must not be listed while the newest site is selected.
    run(checklist.create(TurnoverInsert{owner.orgId(), older.id, QStringLiteral("Other site"), false, 0}));

    TurnoverViewModel vm(checklist, sites);
    run(vm.load(owner.orgId()));
    ASSERT_FALSE(vm.error()) << vm.error()->toStdString();
    EXPECT_EQ(vm.selectedSiteId(), newest.id) << "the newest site is chosen first";
    EXPECT_TRUE(vm.items().isEmpty()) << "another site's lines are not listed";

    // Seeding lists the default template with sort orders 0 to 4, one per line.
    run(vm.seedDefaults(owner.orgId()));
    EXPECT_EQ(texts(vm.items()), TurnoverItem::defaultTemplate());
    QList<qint64> orders;
    for (const TurnoverItem& item : vm.items())
        orders.append(item.sortOrder);
    EXPECT_EQ(orders, (QList<qint64>{0, 1, 2, 3, 4}));

    // Removing the third line leaves four, so the added line gets sort order 4, the count of lines
    // listed before it.
    run(vm.remove(vm.items().at(2)));
    run(vm.add(QStringLiteral("Rack photos"), owner.orgId()));
    ASSERT_EQ(vm.items().size(), 5);
    EXPECT_EQ(vm.items().last().sortOrder, 4) << "the count of listed rows";

    const TurnoverItem first = vm.items().first();
    run(vm.toggle(first));
    EXPECT_TRUE(vm.items().first().complete);
    EXPECT_EQ(vm.items().first().item, first.item);
    // One line done out of five is 20 percent.
    EXPECT_EQ(vm.percentDone(), 20);

    const QList<TurnoverItem> patched = vm.items();
    run(vm.load(owner.orgId()));
    EXPECT_EQ(vm.items().size(), patched.size());
    EXPECT_TRUE(vm.items().first().complete) << "the tick was stored";
    // Sorted before comparing, so only the set of lines is checked and not the order the reload
    // lists them in.
    QStringList reloaded = texts(vm.items());
    QStringList shown = texts(patched);
    reloaded.sort();
    shown.sort();
    EXPECT_EQ(reloaded, shown) << "the patched list is what a reload brings";
}

} // namespace
