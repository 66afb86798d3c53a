#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// Lines across the top of the detail column for failures that belong to no
// screen (a photo upload that failed after its editor closed, a workspace
// reload that failed). Several independent messages can stand at once, one
// line each, oldest first; each stays until the user dismisses it or its
// sender replaces or withdraws it, so none can go unseen. Hidden while there
// is none.
class ShellErrorLine : public QWidget {
    Q_OBJECT
public:
    explicit ShellErrorLine(QWidget* parent = nullptr);

    // Adds a message of its own, unless the same text already stands.
    void showMessage(const QString& message);
    // Shows `message` under `key`, in the place of the one that stood there,
    // with a button `actionText` that runs `action` when both are given.
    void setMessage(const QString& key, const QString& message, const QString& actionText = {},
                    std::function<void()> action = {});
    // Withdraws the message under `key`, if it still stands.
    void clearMessage(const QString& key);

    // The standing messages, oldest first.
    QStringList messages() const;
    // All of them, one a line.
    QString text() const;
    bool hasMessage(const QString& key) const;

    // The parts of the line under `key` (the newest line when `key` is
    // empty); null when there is none, or no action.
    QLabel* label(const QString& key = {}) const;
    QToolButton* dismissButton(const QString& key = {}) const;
    QPushButton* actionButton(const QString& key = {}) const;

private:
    struct Line {
        QString key;
        QWidget* row = nullptr;
        QLabel* text = nullptr;
        QPushButton* action = nullptr;
        QToolButton* dismiss = nullptr;
    };

    Line makeLine(const QString& key, const QString& message, const QString& actionText,
                  std::function<void()> action);
    const Line* find(const QString& key) const;
    void remove(const QString& key);

    QVBoxLayout* m_rows;
    QList<Line> m_lines;
    quint64 m_nextOwnKey = 0;
};
