#pragma once

#include <QWidget>

// The team roster screen of the main window's detail column. Until the screen is
// built it shows an empty page: it loads nothing and answers no quick action.
class TeamView : public QWidget {
    Q_OBJECT
public:
    explicit TeamView(QWidget* parent = nullptr);
};
