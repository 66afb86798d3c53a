/*
 * Tests what DashboardView shows while its model loads, using the screen fixture plus fake assets,
 * punch and turnover services. A spinner shows until sites arrive or the load ends, then the view
 * shows four stat cards, an errors card listing failed sections, and blocker rows whose counts are
 * coloured by value. Refreshing through the shared state loads again and removes lines that no
 * longer fail. Each test calls start before showing the view, so the fakes are registered first.
 */
#include "features/support/ScreenFixture.h"

#include "features/dashboard/DashboardBlockerRow.h"
#include "features/dashboard/DashboardStatCard.h"
#include "features/dashboard/DashboardView.h"
#include "features/dashboard/DashboardViewModel.h"
#include "components/SectionHeader.h"
#include "theme/BrandCard.h"

using namespace tw::test;

namespace {

class DashboardViewTest : public ScreenFixture {
protected:
    // The base start runs first, then the three fakes are put into the services the view is built
    // from.
    void start(Role role = Role::owner) {
        ScreenFixture::start(role);
        services.assets = &assets;
        services.punch = &punch;
        services.turnover = &turnover;
    }

    // Reads the values shown on the first four stat cards, in card order.
    QStringList statValues(DashboardView* view) const {
        QStringList values;
        for (int i = 0; i < 4; ++i)
            values.append(view->statCard(i)->value());
        return values;
    }

    FakeAssetsService assets{unreachable.client};
    FakePunchService punch{unreachable.client};
    FakeTurnoverService turnover{unreachable.client};
};

TEST_F(DashboardViewTest, SpinnerUntilTheSitesArriveThenCountsAndTheFailedSection) {
    start();
    Gate sitesGate;
    sites.table.listGate = &sitesGate;
    sites.table.rows = {siteRecord(QStringLiteral("Harbor Point"))};
    assets.table.listFailure = QStringLiteral("The request timed out.");
    punch.table.rows = {punchRecord(PunchItem::Status::open, PunchItem::Priority::critical),
                        punchRecord(PunchItem::Status::resolved, PunchItem::Priority::low)};
    turnover.table.rows = {turnoverRecord(QStringLiteral("Line"), true), turnoverRecord(QStringLiteral("Line"), false)};

    auto* view = show<DashboardView>();
    EXPECT_TRUE(view->showsSpinner());
    // Takes the text after the first comma, the name with its leading space, so the check holds
    // whatever hour it is.
    EXPECT_EQ(view->header()->subtitle().value_or(QString()).section(u',', 1),
              QStringLiteral(" lee"));

    sitesGate.open();
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel().isLoading(); }));
    EXPECT_FALSE(view->showsSpinner());
    // Assets show 0 because their section failed; 50% is one complete line out of two.
    EXPECT_EQ(statValues(view), (QStringList{"1", "0", "1", "50%"}));
    ASSERT_NE(view->errorsCard(), nullptr);
    EXPECT_EQ(view->errorLines(), QStringList{QStringLiteral("Assets: The request timed out.")});

    DashboardBlockerRow* critical = view->blockerRow(0);
    DashboardBlockerRow* pending = view->blockerRow(3);
    EXPECT_EQ(critical->countText(), QStringLiteral("1"));
    EXPECT_EQ(critical->countColor(), Brand::textColor(Brand::danger, Brand::schemeOf(critical)));
    EXPECT_EQ(pending->countText(), QStringLiteral("0"));
    // A non-zero count is drawn in the danger text colour, while a zero count uses the placeholder
    // role.
    EXPECT_EQ(pending->countColor(), pending->palette().color(QPalette::PlaceholderText))
        << "a zero count is drawn as secondary text";
}

TEST_F(DashboardViewTest, RefreshLoadsAgainAndClearsLinesThatNoLongerFail) {
    start();
    sites.table.rows = {siteRecord(QStringLiteral("Harbor Point"))};
    turnover.table.listFailure = QStringLiteral("offline");
    auto* view = show<DashboardView>();
    ASSERT_TRUE(waitUntil([&] { return view->errorsCard() != nullptr; }));
    EXPECT_EQ(sites.table.listCalls, 1);

    turnover.table.listFailure.reset();
    turnover.table.rows = {turnoverRecord(QStringLiteral("Line"), true)};
    // A refresh of the shared state must make the dashboard load again; the second turnover call
    // confirms it.
    run(state->refreshAll());
    ASSERT_TRUE(waitUntil([&] { return turnover.table.listCalls == 2; }));
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel().isLoading(); }));
    EXPECT_EQ(view->errorsCard(), nullptr);
    EXPECT_EQ(view->statCard(3)->value(), QStringLiteral("100%"));
}

TEST_F(DashboardViewTest, AWorkspaceWithoutSitesShowsTheSpinnerUntilTheLoadEnds) {
    start();
    Gate turnoverGate;
    turnover.table.listGate = &turnoverGate;
    assets.table.rows = {assetRecord(Asset::Status::pending)};
    auto* view = show<DashboardView>();
    ASSERT_TRUE(waitUntil([&] { return turnover.table.listCalls == 1; }));
    EXPECT_TRUE(view->showsSpinner()) << "no sites yet: still waiting";

    turnoverGate.open();
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel().isLoading(); }));
    EXPECT_FALSE(view->showsSpinner());
    // No turnover lines give 0%, and blocker row 3 counts the one pending asset.
    EXPECT_EQ(statValues(view), (QStringList{"0", "1", "0", "0%"}));
    EXPECT_EQ(view->blockerRow(3)->countText(), QStringLiteral("1"));
}

} // namespace
