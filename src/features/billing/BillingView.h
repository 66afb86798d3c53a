#pragma once

#include <QWidget>

// The billing screen of the main window's detail column. Until the screen is
// built it shows an empty page: it loads nothing and answers no quick action.
class BillingView : public QWidget {
    Q_OBJECT
public:
    explicit BillingView(QWidget* parent = nullptr);
};
