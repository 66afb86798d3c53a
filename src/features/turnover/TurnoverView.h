#pragma once

#include <QWidget>

// The turnover checklist screen of the main window's detail column. Until the screen is
// built it shows an empty page: it loads nothing and answers no quick action.
class TurnoverView : public QWidget {
    Q_OBJECT
public:
    explicit TurnoverView(QWidget* parent = nullptr);
};
