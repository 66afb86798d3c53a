#pragma once

#include "theme/BrandCard.h"

#include <QList>

#include <optional>

class QLabel;
class QVBoxLayout;

// The shape both cards of the team screen share: a headline, a note while
// there is nothing to list, else the rows one under another, each followed by
// a faint divider.
class TeamListCard : public BrandCard {
    Q_OBJECT
public:
    TeamListCard(const QString& title, const QString& emptyNote, QWidget* parent = nullptr);

    QLabel* emptyNote() const { return m_empty; }

protected:
    // Replaces the rows. The old ones are hidden at once but deleted only
    // back in the event loop: one of them may be the button whose click
    // led here.
    void setRows(const QList<QWidget*>& rows);
    QWidget* rowsParent() const { return m_rows; }

    // A row: the main line in medium weight with, when there is one, a
    // caption line under it in the secondary colour; then, at the trailing
    // edge, `trailing` in order. Texts are shown as typed, never as markup.
    static QWidget* makeRow(QWidget* parent, const QString& main,
                            const std::optional<QString>& caption,
                            const QList<QWidget*>& trailing);

private:
    QLabel* m_empty;
    QWidget* m_rows;
    QVBoxLayout* m_rowsLayout;
};
