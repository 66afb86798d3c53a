#include "features/dashboard/DashboardView.h"

DashboardView::DashboardView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DashboardView"));
}
