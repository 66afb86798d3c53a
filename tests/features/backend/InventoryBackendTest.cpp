/*
 * Exercises the assets and cables view models against the local backend. Each test makes an owner
 * with sites, then creates, filters, updates and deletes through the view model. It then reloads
 * to check that the list the view model patched locally equals what the backend returns. The
 * cables test also expects EncodingError for an infinite or NaN length, on create and on update,
 * and checks that none of these was stored.
 */
#include "BackendFixture.h"
#include "RunTask.h"
#include "errors/EncodingError.h"
#include "features/assets/AssetsViewModel.h"
#include "features/cables/CablesViewModel.h"
#include "services/AssetsService.h"
#include "services/CablesService.h"
#include "services/SitesService.h"

#include <gtest/gtest.h>

#include <limits>

using namespace services_test;

namespace {

// Creates an active site with the given name and an empty address through the sites service.
Site makeSite(BackendClient& client, QUuid organizationId, const QString& name) {
    SitesService sites(client);
    return run(sites.create(SiteInsert{organizationId, name, QString(), Site::Status::active}));
}

TEST(AssetsBackend, CreateFilterUpdateDeleteAndReloadAgree) {
    Owner owner = newOwner(QStringLiteral("assets-screen"));
    const Site harbor = makeSite(owner.client(), owner.orgId(), QStringLiteral("Harbor Point"));
    const Site maple = makeSite(owner.client(), owner.orgId(), QStringLiteral("Maple Ridge"));
    AssetsService assets(owner.client());
    SitesService sites(owner.client());
    AssetsViewModel vm(assets, sites);
    run(vm.load(owner.orgId()));
    EXPECT_TRUE(vm.assets().isEmpty());
    ASSERT_EQ(vm.sites().size(), 2);
    // Sites come newest first, so Maple Ridge, created second, leads.
    EXPECT_EQ(vm.sites().first().id, maple.id) << "newest site first";

    run(vm.create(AssetInsert{owner.orgId(), harbor.id, QStringLiteral("IP Camera"),
                              QStringLiteral(" P3265 "), QString(), QStringLiteral("10.0.0.5"),
                              QString(), Asset::Status::pending, QString()}));
    run(vm.create(AssetInsert{owner.orgId(), maple.id, QStringLiteral("Door Reader"),
                              QStringLiteral("R40"), QStringLiteral("HID-1"), QString(),
                              QStringLiteral("Stair B"), Asset::Status::issue, QString()}));
    ASSERT_EQ(vm.assets().size(), 2);
    EXPECT_EQ(vm.assets().first().model, QStringLiteral("R40")) << "a new asset goes first";
    // The model keeps its spaces, " P3265 ", so the backend stores text as typed, without
    // trimming.
    EXPECT_EQ(vm.assets().at(1).model, QStringLiteral(" P3265 ")) << "stored as typed";
    EXPECT_EQ(vm.assets().at(1).serial, QString()) << "an empty text is stored empty";

    vm.setSiteFilter(harbor.id);
    // "CAM" finds "IP Camera", so the search ignores case; together with the Harbor Point filter
    // it leaves one row.
    vm.setSearch(QStringLiteral("CAM"));
    ASSERT_EQ(vm.filtered().size(), 1);
    const Asset camera = vm.filtered().first();
    run(vm.update(camera.id, AssetUpdate{maple.id, QStringLiteral("Thermal Camera"),
                                         QStringLiteral("P3265"), QString(), QString(), QString(),
                                         Asset::Status::installed, QStringLiteral("moved")}));
    // The update moved the camera to Maple Ridge, so the Harbor Point filter now shows nothing.
    EXPECT_TRUE(vm.filtered().isEmpty()) << "moved to another site, it leaves the filtered rows";
    vm.setSiteFilter(maple.id);
    ASSERT_EQ(vm.filtered().size(), 1);
    EXPECT_EQ(vm.filtered().first().type, QStringLiteral("Thermal Camera"));

    const QList<Asset> patched = vm.assets();
    run(vm.load(owner.orgId()));
    // The list patched after create and update must equal a fresh load, in order and content.
    EXPECT_EQ(vm.assets(), patched) << "the patched list is what a reload brings";

    run(vm.remove(camera));
    // Deleting the same asset twice: the second call must not throw.
    run(vm.remove(camera));
    run(vm.load(owner.orgId()));
    ASSERT_EQ(vm.assets().size(), 1) << "deleting an asset already gone succeeds";
    EXPECT_EQ(vm.assets().first().model, QStringLiteral("R40"));
}

TEST(CablesBackend, LengthsAreStoredAsReadAndANonFiniteOneIsNeverSent) {
    Owner owner = newOwner(QStringLiteral("cables-screen"));
    const Site site = makeSite(owner.client(), owner.orgId(), QStringLiteral("Harbor Point"));
    CablesService cables(owner.client());
    SitesService sites(owner.client());
    CablesViewModel vm(cables, sites);
    run(vm.load(owner.orgId()));

    run(vm.create(CableInsert{owner.orgId(), site.id, QStringLiteral("MDF"), QString(),
                              QStringLiteral("CAT6"), 1000.0, QString(), QString()}));
    run(vm.create(CableInsert{owner.orgId(), site.id, QStringLiteral("IDF"), QStringLiteral("Lobby"),
                              QStringLiteral("cat6"), std::nullopt, QStringLiteral("C-1"), QString()}));
    // Both lengths must be refused before anything is sent, as EncodingError.
    for (const double bad : {std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(run(vm.create(CableInsert{owner.orgId(), site.id, QStringLiteral("Bad"), {}, {},
                                               bad, {}, {}})),
                     EncodingError);
    }
    // A new cable goes first, so the earlier MDF cable is at index 1 and IDF at 0.
    const Cable mdf = vm.cables().at(1);
    EXPECT_EQ(mdf.lengthFt, 1000.0);
    EXPECT_THROW(run(vm.update(mdf.id, CableUpdate{site.id, QStringLiteral("MDF"), {}, {},
                                                  -std::numeric_limits<double>::infinity(), {}, {}})),
                 EncodingError);
    // A null length in an update leaves the stored length of 1000 alone.
    run(vm.update(mdf.id, CableUpdate{site.id, QStringLiteral("MDF rack"), QString(),
                                      QStringLiteral("CAT6A"), std::nullopt, QString(), QString()}));
    EXPECT_EQ(vm.cables().at(1).lengthFt, 1000.0) << "an update without a length keeps it";

    run(vm.load(owner.orgId()));
    ASSERT_EQ(vm.cables().size(), 2) << "nothing non-finite was stored";
    EXPECT_EQ(vm.cables().at(1).fromLocation, QStringLiteral("MDF rack"));
    EXPECT_EQ(vm.cables().at(1).cableType, QStringLiteral("CAT6A"));
    EXPECT_EQ(vm.cables().at(1).lengthFt, 1000.0);
    // IDF was created without a length, so it loads with none.
    EXPECT_FALSE(vm.cables().first().lengthFt);
    // "c-1" finds the label "C-1", again regardless of case.
    vm.setSearch(QStringLiteral("c-1"));
    EXPECT_EQ(vm.filtered().size(), 1);
}

} // namespace
