#pragma once

#include "models/TurnoverItem.h"

#include <QWidget>

class QLabel;
class QToolButton;

// One line of the checklist: the tick, the text (struck through once done)
// and, for roles that may write, the delete button.
class TurnoverChecklistRow : public QWidget {
    Q_OBJECT
public:
    TurnoverChecklistRow(const TurnoverItem& item, bool canDelete, QWidget* parent = nullptr);

    QToolButton* tickButton() const { return m_tick; }
    QLabel* textLabel() const { return m_text; }
    // Null for roles that may not write.
    QToolButton* deleteButton() const { return m_delete; }

Q_SIGNALS:
    void tickRequested();
    void deleteRequested();

private:
    QToolButton* m_tick;
    QLabel* m_text;
    QToolButton* m_delete = nullptr;
};
