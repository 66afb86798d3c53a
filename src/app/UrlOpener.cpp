#include "app/UrlOpener.h"

#include <QDesktopServices>

UrlOpener::~UrlOpener() = default;

void DesktopUrlOpener::open(const QUrl& url) {
    QDesktopServices::openUrl(url);
}
