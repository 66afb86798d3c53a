#pragma once

#include <QWidget>

// The punch-list screen of the main window's detail column. Until the screen is
// built it shows an empty page: it loads nothing and answers no quick action.
class PunchView : public QWidget {
    Q_OBJECT
public:
    explicit PunchView(QWidget* parent = nullptr);
};
