#pragma once

#include <QWidget>

// The workspace settings screen of the main window's detail column. Until the screen is
// built it shows an empty page: it loads nothing and answers no quick action.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(QWidget* parent = nullptr);
};
