#pragma once

#include <QWidget>

// What the main window shows until the stored session has been looked up.
class LaunchView : public QWidget {
    Q_OBJECT
public:
    explicit LaunchView(QWidget* parent = nullptr);
};
