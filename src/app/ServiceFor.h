#pragma once

#include "app/AppServices.h"

// A screen's service: the one its window's services name (a test's fake),
// else the program's shared instance.
template <typename Service>
Service& serviceFor(const QObject* widget, Service* AppServices::*member) {
    const AppServices* services = AppServices::of(widget);
    return services && services->*member ? *(services->*member) : Service::shared();
}
