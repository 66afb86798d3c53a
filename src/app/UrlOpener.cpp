#include "app/UrlOpener.h"

#include "app/AppServices.h"

#include <QDesktopServices>

UrlOpener::~UrlOpener() = default;

bool UrlOpener::openFrom(const QObject* widget, const QUrl& url) {
    const AppServices* services = AppServices::of(widget);
    return services && services->opener && services->opener->open(url);
}

bool DesktopUrlOpener::open(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}
