#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// A line across the top of the detail column for a failure that belongs to
// no screen any more (a photo upload that failed after its editor closed).
// Hidden until there is something to say; it stays until the user dismisses
// it or a newer failure takes its place, so it cannot go unseen.
class ShellErrorLine : public QWidget {
    Q_OBJECT
public:
    explicit ShellErrorLine(QWidget* parent = nullptr);

    QString text() const;
    void showMessage(const QString& message);

    QLabel* label() const { return m_text; }
    QToolButton* dismissButton() const { return m_dismiss; }

private:
    QLabel* m_text;
    QToolButton* m_dismiss;
};
