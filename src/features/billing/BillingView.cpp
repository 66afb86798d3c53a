/*
 * Builds the static billing page. A scrolling page holds a header, a card with two buttons that
 * open the billing portal and the pricing page, and a grid of plan cards. Helper functions in the
 * anonymous namespace create each part as a widget without a parent, and the layouts then take it
 * over. Each plan card is built from one BillingPlan. Nothing is read or updated after
 * construction.
 */
#include "features/billing/BillingView.h"

#include "components/ColumnCard.h"
#include "components/IconLabel.h"
#include "components/ScrollingPage.h"
#include "components/SecondaryText.h"
#include "components/SectionHeader.h"
#include "components/SymbolView.h"
#include "components/WebPageButtons.h"
#include "config/Config.h"
#include "features/billing/BillingPlan.h"
#include "theme/BrandLabel.h"
#include "theme/Fonts.h"
#include "theme/StatusPill.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QWidget* subscriptionCard() {
    auto* card = new ColumnCard(14);
    QVBoxLayout* column = card->column();
    column->addWidget(new IconLabel(QStringLiteral("creditcard"),
                                    QStringLiteral("Subscription Management"),
                                    Fonts::headline()));
    column->addWidget(SecondaryText::label(
        QStringLiteral("Subscription changes are handled through your secure billing portal. "
                       "This opens in your default browser."),
        Fonts::callout(), SecondaryText::Wrap::yes));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    // WebPageButtons builds a button that opens the given URL; the object names let findChild
    // locate each button.
    QPushButton* portal = WebPageButtons::prominent(QStringLiteral("Open Billing Portal"),
                                                    QStringLiteral("arrow.up.right.square"),
                                                    Config::billingURL());
    portal->setObjectName(QStringLiteral("openBillingPortalButton"));
    QPushButton* pricing = WebPageButtons::bordered(QStringLiteral("View Pricing"),
                                                    QStringLiteral("tag"), Config::pricingURL());
    pricing->setObjectName(QStringLiteral("viewPricingButton"));
    buttons->addWidget(portal, 0, Qt::AlignVCenter);
    buttons->addWidget(pricing, 0, Qt::AlignVCenter);
    // The stretch keeps both buttons packed at the left instead of spread across the row.
    buttons->addStretch(1);
    column->addLayout(buttons);
    return card;
}

QWidget* planCard(const BillingPlan& plan) {
    auto* card = new ColumnCard(10);
    card->setObjectName(QStringLiteral("planCard"));
    // A tiny minimum width lets the grid shrink cards below their text's natural width, and the
    // wrapping feature labels then take more lines.
    card->setMinimumWidth(10);
    QVBoxLayout* column = card->column();

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto* name = new QLabel(plan.name);
    name->setObjectName(QStringLiteral("planName"));
    QFont nameFont = Fonts::title3();
    nameFont.setBold(true);
    name->setFont(nameFont);
    titleRow->addWidget(name, 0, Qt::AlignVCenter);
    // The badge is added before the stretch, so it sits right after the plan name.
    if (plan.highlighted) {
        auto* badge = new StatusPill(BillingPlan::badgeText(), Brand::primary);
        badge->setObjectName(QStringLiteral("planBadge"));
        titleRow->addWidget(badge, 0, Qt::AlignVCenter);
    }
    titleRow->addStretch(1);
    column->addLayout(titleRow);

    auto* price = new BrandLabel(plan.price, Brand::primary);
    price->setObjectName(QStringLiteral("planPrice"));
    price->setFont(Fonts::system(26, QFont::Bold));
    column->addWidget(price);

    for (const QString& feature : plan.features) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* check = new SymbolView(QStringLiteral("checkmark"), 12);
        check->setColor(Brand::success);
        auto* text = new QLabel(feature);
        text->setObjectName(QStringLiteral("planFeature"));
        // Plain text, so a feature line is never read as rich-text markup.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setFont(Fonts::callout());
        // Down to the text's first line, so the mark sits beside it.
        row->addWidget(check, 0, Qt::AlignTop);
        row->addWidget(text, 1, Qt::AlignTop);
        column->addLayout(row);
    }
    // Cards in one grid row share its height, so this stretch keeps a shorter card's content at
    // the top.
    column->addStretch(1);
    return card;
}

QWidget* planGrid() {
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(14);
    layout->setVerticalSpacing(14);
    const QList<BillingPlan> plans = BillingPlan::all();
    // One row with one column per plan, each given equal stretch so the cards share the width;
    // three plans fill columns 0 to 2.
    for (int i = 0; i < plans.size(); ++i) {
        layout->addWidget(planCard(plans.at(i)), 0, i);
        layout->setColumnStretch(i, 1);
    }
    return grid;
}

} // namespace

BillingView::BillingView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BillingView"));
    auto* page = new ScrollingPage(this);
    // The page fills the view with no margin; the view itself only hosts it.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);
    page->addPart(new SectionHeader(QStringLiteral("Billing"),
                                    QStringLiteral("Manage your Ternwhistle subscription.")));
    page->addPart(subscriptionCard());
    page->addPart(planGrid());
}
