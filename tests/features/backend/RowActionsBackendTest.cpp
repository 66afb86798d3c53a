#include "BackendFixture.h"
#include "features/sites/SitesView.h"
#include "features/sites/SitesViewModel.h"
#include "features/support/RowMenus.h"
#include "features/support/ScreenFixture.h"
#include "services/SitesService.h"

#include <QMenu>

#include <gtest/gtest.h>

using namespace services_test;
using namespace tw::test;

namespace {

class RowActionsBackend : public ScreenFixture {
protected:
    void SetUp() override {
        owner = newOwner(QStringLiteral("row-actions"));
        realSites = std::make_unique<SitesService>(owner.client());
        // Listed newest first: Alpha, Bravo, Charlie.
        for (const char* name : {"Charlie", "Bravo", "Alpha"})
            run(realSites->create(SiteInsert{owner.orgId(), QString::fromLatin1(name), QString(),
                                             Site::Status::active}));
        start();
        services.sites = realSites.get();
        state->setOrganization(owner.organization);
    }

    QStringList storedSites() {
        QStringList names =
            sql("select name from sites where organization_id = $1", {idText(owner.orgId())});
        names.sort();
        return names;
    }

    Owner owner;
    std::unique_ptr<SitesService> realSites;
};

// Bravo's menu is opened while Alpha's delete is on its way; once that delete
// has landed and moved the rows up, Bravo's Delete removes Bravo.
TEST_F(RowActionsBackend, ADeleteLandingUnderAnOpenMenuLeavesItsChoiceAlone) {
    auto* view = show<SitesView>();
    ASSERT_TRUE(waitUntil([&] { return view->viewModel().sites().size() == 3; }, 15000));
    ASSERT_TRUE(pickFromMenu(openRowMenu(view, "Alpha"), "Delete"));
    QMenu* bravoMenu = openRowMenu(view, "Bravo");
    ASSERT_TRUE(bravoMenu);
    ASSERT_EQ(view->viewModel().sites().size(), 3) << "Alpha's delete is still on its way";
    ASSERT_TRUE(waitUntil([&] { return view->viewModel().sites().size() == 2; }, 15000));

    ASSERT_TRUE(pickFromMenu(bravoMenu, "Delete"));
    ASSERT_TRUE(waitUntil([&] { return view->viewModel().sites().size() == 1; }, 15000));
    EXPECT_EQ(storedSites(), QStringList{"Charlie"});
    EXPECT_FALSE(view->viewModel().error());
}

} // namespace
