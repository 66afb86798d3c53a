/*
 * Supplies the billing screen's fixed plans, each with a name, price text, feature lines and a
 * highlight flag. Only Crew is highlighted, and badgeText gives that plan's badge label.
 */
#include "features/billing/BillingPlan.h"

QList<BillingPlan> BillingPlan::all() {
    // The order here is the plan grid's left-to-right order.
    return {
        {QStringLiteral("Starter"),
         QStringLiteral("$29/mo"),
         {QStringLiteral("Up to 5 active sites"), QStringLiteral("Assets, cable runs and punch lists"),
          QStringLiteral("Turnover PDF exports")},
         false},
        {QStringLiteral("Crew"),
         QStringLiteral("$79/mo"),
         {QStringLiteral("Up to 30 active sites"), QStringLiteral("10 team members"),
          QStringLiteral("Photos on every asset and punch item"),
          QStringLiteral("Floor-plan markup in the web editor")},
         true},
        {QStringLiteral("Company"),
         QStringLiteral("$199/mo"),
         {QStringLiteral("Unlimited sites"), QStringLiteral("Unlimited team members"),
          QStringLiteral("Client viewer and subcontractor roles"),
          QStringLiteral("Priority support")},
         false},
    };
}

QString BillingPlan::badgeText() {
    return QStringLiteral("Popular");
}
