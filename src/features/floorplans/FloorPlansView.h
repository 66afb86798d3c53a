#pragma once

#include <QWidget>

// The floor-plan screen of the main window's detail column. Until the screen is
// built it shows an empty page: it loads nothing and answers no quick action.
class FloorPlansView : public QWidget {
    Q_OBJECT
public:
    explicit FloorPlansView(QWidget* parent = nullptr);
};
