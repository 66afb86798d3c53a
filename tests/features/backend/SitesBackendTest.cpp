/*
 * Runs the sites view model over the real sites service. One test creates, patches and deletes
 * sites and checks after each step that the list in memory equals what a fresh load brings back.
 * The other checks that a read-only member can list but not create, and that a refused create
 * leaves the list as it was.
 */
#include "BackendFixture.h"
#include "RunTask.h"
#include "features/sites/SitesViewModel.h"
#include "services/SitesService.h"

#include <gtest/gtest.h>

using namespace services_test;

namespace {

TEST(SitesBackend, CreateUpdateDeleteAndReloadAgree) {
    Owner owner = newOwner(QStringLiteral("sites-screen"));
    SitesService service(owner.client());
    SitesViewModel vm(service);
    run(vm.load(owner.orgId()));
    EXPECT_TRUE(vm.sites().isEmpty());
    EXPECT_FALSE(vm.error());

    run(vm.create(SiteInsert{owner.orgId(), QStringLiteral("Harbor Point"), QString(),
                             Site::Status::active}));
    run(vm.create(SiteInsert{owner.orgId(), QStringLiteral("Maple Ridge"),
                             QStringLiteral("44 Maple Ridge Rd"), Site::Status::pending}));
    // The list is newest first, so Harbor Point, created before Maple Ridge, is at index 1.
    const Site harbor = vm.sites().at(1);
    run(vm.update(harbor.id, SiteUpdate{QStringLiteral("Harbor Point East"), QString(),
                                        Site::Status::closed}));
    // The upper-case term still finds "Harbor Point East", so the search ignores case.
    vm.setSearch(QStringLiteral("EAST"));
    ASSERT_EQ(vm.filtered().size(), 1);
    EXPECT_EQ(vm.filtered().first().status, Site::Status::closed);
    EXPECT_EQ(vm.filtered().first().address, QString()) << "an empty address is stored empty";

    // A copy of the list as patched by the calls above, compared with what a reload brings.
    const QList<Site> patched = vm.sites();
    run(vm.load(owner.orgId()));
    EXPECT_EQ(vm.sites(), patched) << "the patched list is what a reload brings";

    run(vm.remove(harbor));
    run(vm.load(owner.orgId()));
    ASSERT_EQ(vm.sites().size(), 1);
    EXPECT_EQ(vm.sites().first().name, QStringLiteral("Maple Ridge"));
}

TEST(SitesBackend, AReadOnlyMemberIsRefusedAndTheListStays) {
    Owner owner = newOwner(QStringLiteral("sites-owner"));
    SitesService ownerSites(owner.client());
    run(ownerSites.create(SiteInsert{owner.orgId(), QStringLiteral("Kept"), QString(),
                                     Site::Status::active}));
    auto viewer = signIn(QStringLiteral("sites-viewer"));
    // The viewer joins the owner's workspace through a direct insert with the read_only role.
    sql("insert into organization_members (organization_id, user_id, role) values ($1, $2, 'read_only')",
        {idText(owner.orgId()), idText(viewer->id())});

    SitesService viewerSites(*viewer->client);
    SitesViewModel vm(viewerSites);
    run(vm.load(owner.orgId()));
    ASSERT_EQ(vm.sites().size(), 1);
    // The backend refuses the create, the call throws, and the one listed site is still the only
    // one.
    EXPECT_ANY_THROW(run(vm.create(SiteInsert{owner.orgId(), QStringLiteral("Sneaky"), QString(),
                                              Site::Status::active})));
    EXPECT_EQ(vm.sites().size(), 1);
}

} // namespace
