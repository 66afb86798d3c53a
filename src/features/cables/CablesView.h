#pragma once

#include <QWidget>

// The cables screen of the main window's detail column. Until the screen is
// built it shows an empty page: it loads nothing and answers no quick action.
class CablesView : public QWidget {
    Q_OBJECT
public:
    explicit CablesView(QWidget* parent = nullptr);
};
