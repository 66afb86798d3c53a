/*
 * Checks the billing and floor-plans screens, whose buttons send the user to configured web pages.
 * Buttons are found by object name and clicked. The URLs the recording opener received are then
 * compared, in click order and for several roles, with Config's billing, pricing and floor-plans
 * URLs. Other tests count the billing plan cards, features and badges by object name, and shrink
 * the floor-plans screen to check that its text wraps and its page scrolls only vertically.
 */
#include "features/support/ScreenFixture.h"

#include "config/Config.h"
#include "features/billing/BillingView.h"
#include "features/floorplans/FloorPlansView.h"
#include "theme/BrandCard.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace tw::test;

namespace {

class WebPageScreensTest : public ScreenFixture {
protected:
    QPushButton* button(QWidget* view, const char* name) {
        return view->findChild<QPushButton*>(QLatin1String(name));
    }
};

TEST_F(WebPageScreensTest, ButtonsOpenTheConfiguredPagesForEveryRole) {
    for (const Role role : {Role::owner, Role::readOnly, Role::clientViewer}) {
        start(role);
        opener.opened.clear();
        auto* billing = show<BillingView>();
        QTest::mouseClick(button(billing, "openBillingPortalButton"), Qt::LeftButton);
        QTest::mouseClick(button(billing, "viewPricingButton"), Qt::LeftButton);
        // Pricing is clicked twice, and each click is expected to open the page again.
        QTest::mouseClick(button(billing, "viewPricingButton"), Qt::LeftButton);
        auto* floorPlans = show<FloorPlansView>();
        QTest::mouseClick(button(floorPlans, "openFloorPlansButton"), Qt::LeftButton);
        EXPECT_EQ(opener.opened, (QList<QUrl>{Config::billingURL(), Config::pricingURL(),
                                              Config::pricingURL(), Config::floorPlansURL()}))
            << rawValue(role).toStdString();
        // TearDown is called by hand so that the next role's start begins with a fresh screen.
        TearDown();
    }
}

TEST_F(WebPageScreensTest, BillingShowsThreePlansWithTheSecondHighlighted) {
    start();
    auto* billing = show<BillingView>();
    const QList<BrandCard*> plans =
        billing->findChildren<BrandCard*>(QStringLiteral("planCard"));
    ASSERT_EQ(plans.size(), 3);
    QList<qsizetype> featureCounts;
    QList<bool> badges;
    for (BrandCard* plan : plans) {
        featureCounts.append(plan->findChildren<QLabel*>(QStringLiteral("planFeature")).size());
        badges.append(plan->findChild<QWidget*>(QStringLiteral("planBadge")) != nullptr);
    }
    EXPECT_EQ(featureCounts, (QList<qsizetype>{3, 4, 4}));
    EXPECT_EQ(badges, (QList<bool>{false, true, false}));
}

TEST_F(WebPageScreensTest, FloorPlansTextWrapsAndThePageScrollsInANarrowWindow) {
    start();
    auto* floorPlans = show<FloorPlansView>();
    // 420 by 260 is narrow and short enough to force both wrapping and vertical scrolling.
    floorPlans->resize(420, 260);
    drainEvents();
    auto* text = floorPlans->findChild<QLabel*>(QStringLiteral("floorPlansExplanation"));
    ASSERT_NE(text, nullptr);
    const int oneLine = text->fontMetrics().height();
    EXPECT_GT(text->height(), 2 * oneLine) << "wrapped onto several lines";
    // heightForWidth is the height the wrapped text needs at its current width.
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "never cut short";
    auto* page = floorPlans->findChild<QScrollArea*>();
    EXPECT_GT(page->verticalScrollBar()->maximum(), 0);
    EXPECT_LE(page->widget()->width(), page->viewport()->width()) << "nothing runs off sideways";
}

} // namespace
