#pragma once

#include <QWidget>

// The billing destination: subscriptions are managed in the web billing
// portal, so the screen opens it (and the pricing page) and shows the plans.
// It holds no state, reads nothing and looks the same for every role.
class BillingView : public QWidget {
    Q_OBJECT
public:
    explicit BillingView(QWidget* parent = nullptr);
};
