#include "app/UrlOpener.h"

#include "app/AppServices.h"

#include <QDesktopServices>

UrlOpener::~UrlOpener() = default;

void UrlOpener::openFrom(const QObject* widget, const QUrl& url) {
    const AppServices* services = AppServices::of(widget);
    if (services && services->opener)
        services->opener->open(url);
}

void DesktopUrlOpener::open(const QUrl& url) {
    QDesktopServices::openUrl(url);
}
