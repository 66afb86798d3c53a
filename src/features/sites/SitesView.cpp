#include "features/sites/SitesView.h"

SitesView::SitesView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SitesView"));
}
