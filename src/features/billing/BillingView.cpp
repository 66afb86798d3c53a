#include "features/billing/BillingView.h"

BillingView::BillingView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BillingView"));
}
