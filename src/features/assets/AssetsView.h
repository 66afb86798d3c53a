#pragma once

#include <QWidget>

// The assets screen of the main window's detail column. Until the screen is
// built it shows an empty page: it loads nothing and answers no quick action.
class AssetsView : public QWidget {
    Q_OBJECT
public:
    explicit AssetsView(QWidget* parent = nullptr);
};
