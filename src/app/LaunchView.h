#pragma once

#include <QWidget>

class QLabel;

// What the main window shows until the stored session has been looked up.
// While that waits on the desktop's keyring (its unlock prompt), it says so.
class LaunchView : public QWidget {
    Q_OBJECT
public:
    explicit LaunchView(QWidget* parent = nullptr);

private:
    void showKeyringWait(bool waiting);

    QLabel* m_label = nullptr;
    QLabel* m_hint = nullptr;
};
