#pragma once

#include <QWidget>

// The sites screen of the main window's detail column. Until the screen is
// built it shows an empty page: it loads nothing and answers no quick action.
class SitesView : public QWidget {
    Q_OBJECT
public:
    explicit SitesView(QWidget* parent = nullptr);
};
