#pragma once

#include <QWidget>

// The dashboard screen of the main window's detail column. Until the screen is
// built it shows an empty page: it loads nothing and answers no quick action.
class DashboardView : public QWidget {
    Q_OBJECT
public:
    explicit DashboardView(QWidget* parent = nullptr);
};
