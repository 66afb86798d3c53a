/*
 * Maps each destination to a newly built screen widget parented to the given widget. Each call
 * makes a fresh instance, so the caller decides when the old screen is dropped.
 */
#include "shell/DestinationScreens.h"

#include "features/assets/AssetsView.h"
#include "features/billing/BillingView.h"
#include "features/cables/CablesView.h"
#include "features/dashboard/DashboardView.h"
#include "features/floorplans/FloorPlansView.h"
#include "features/punch/PunchView.h"
#include "features/settings/SettingsView.h"
#include "features/sites/SitesView.h"
#include "features/team/TeamView.h"
#include "features/turnover/TurnoverView.h"

QWidget* makeDestinationScreen(Destination destination, QWidget* parent) {
    // With no default case, compilers that warn on unhandled enumerators flag any destination
    // added without a screen.
    switch (destination) {
    case Destination::dashboard:
        return new DashboardView(parent);
    case Destination::sites:
        return new SitesView(parent);
    case Destination::assets:
        return new AssetsView(parent);
    case Destination::punch:
        return new PunchView(parent);
    case Destination::turnover:
        return new TurnoverView(parent);
    case Destination::cables:
        return new CablesView(parent);
    case Destination::floorPlans:
        return new FloorPlansView(parent);
    case Destination::team:
        return new TeamView(parent);
    case Destination::billing:
        return new BillingView(parent);
    case Destination::settings:
        return new SettingsView(parent);
    }
    // Reached only for a value outside the enumerators; a dashboard is returned, so the caller
    // never gets null.
    return new DashboardView(parent);
}
