#include "app/AppServices.h"

#include <QObject>
#include <QVariant>

namespace {
constexpr const char* kProperty = "tw_appServices";
}

AppServices* AppServices::of(const QObject* widget) {
    // Walks the object tree rather than widget windows, so a view that is not
    // yet shown (or a dialog parented to the main window) still finds them.
    for (const QObject* o = widget; o != nullptr; o = o->parent()) {
        const QVariant v = o->property(kProperty);
        if (v.isValid())
            return static_cast<AppServices*>(v.value<void*>());
    }
    return nullptr;
}

void AppServices::attachTo(QObject* window) {
    if (window != nullptr)
        window->setProperty(kProperty, QVariant::fromValue<void*>(this));
}
