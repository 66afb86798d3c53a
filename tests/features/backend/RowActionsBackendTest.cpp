#include "BackendFixture.h"
#include "features/sites/SitesView.h"
#include "features/sites/SitesViewModel.h"
#include "features/support/Gate.h"
#include "features/support/RowMenus.h"
#include "features/support/ScreenFixture.h"
#include "services/SitesService.h"

#include <QMenu>

#include <gtest/gtest.h>

using namespace services_test;
using namespace tw::test;

namespace {

// The real service, with a gate that can hold a delete back before it is sent.
class HeldSitesService : public SitesService {
public:
    using SitesService::SitesService;
    QPointer<Gate> removeGate;

    QCoro::Task<void> remove(QUuid id) override {
        co_await passGate(removeGate);
        QCoro::Task<void> removing = SitesService::remove(id);
        co_await removing;
    }
};

class RowActionsBackend : public ScreenFixture {
protected:
    void SetUp() override {
        owner = newOwner(QStringLiteral("row-actions"));
        realSites = std::make_unique<HeldSitesService>(owner.client());
        // Listed newest first: Alpha, Bravo, Charlie.
        for (const char* name : {"Charlie", "Bravo", "Alpha"})
            run(realSites->create(SiteInsert{owner.orgId(), QString::fromLatin1(name), QString(),
                                             Site::Status::active}));
        start();
        services.sites = realSites.get();
        state->setOrganization(owner.organization);
    }

    std::string storedSites() {
        QStringList names =
            sql("select name from sites where organization_id = $1", {idText(owner.orgId())});
        names.sort();
        return names.join(QStringLiteral(", ")).toStdString();
    }

    Owner owner;
    std::unique_ptr<HeldSitesService> realSites;
};

// Bravo's menu is opened while Alpha's delete is on its way; once that delete
// has landed and moved the rows up, Bravo's Delete removes Bravo.
TEST_F(RowActionsBackend, ADeleteLandingUnderAnOpenMenuLeavesItsChoiceAlone) {
    auto* view = show<SitesView>();
    ASSERT_TRUE(waitUntil([&] { return view->viewModel().sites().size() == 3; }, 15000));
    Gate held;
    realSites->removeGate = &held;
    ASSERT_TRUE(pickFromMenu(openRowMenu(view, "Alpha"), "Delete"));
    QMenu* bravoMenu = openRowMenu(view, "Bravo");
    ASSERT_TRUE(bravoMenu);
    held.open();
    ASSERT_TRUE(waitUntil([&] { return view->viewModel().sites().size() == 2; }, 15000));

    ASSERT_TRUE(pickFromMenu(bravoMenu, "Delete"));
    ASSERT_TRUE(waitUntil([&] { return view->viewModel().sites().size() == 1; }, 15000));
    EXPECT_EQ(storedSites(), "Charlie");
    EXPECT_FALSE(view->viewModel().error());
}

} // namespace
