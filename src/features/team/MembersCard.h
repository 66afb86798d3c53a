#pragma once

#include "features/team/TeamListCard.h"
#include "models/TeamMember.h"

#include <QList>
#include <QPoint>
#include <QUuid>

class QToolButton;

// The roster: each member's name with the e-mail under it, the role pill and,
// for roles that may write, the "…" button of the member's menu; or a note
// that there is nobody yet.
class MembersCard : public TeamListCard {
    Q_OBJECT
public:
    explicit MembersCard(QWidget* parent = nullptr);

    void setMembers(const QList<TeamMember>& members, bool withMenus);
    const QList<TeamMember>& members() const { return m_members; }
    // The "…" button of a row, null without menus; for tests.
    QToolButton* menuButton(qsizetype row) const;

Q_SIGNALS:
    // The "…" button of the member with this id was pressed; `where` is the
    // screen position the menu opens at.
    void menuRequested(QUuid memberId, QPoint where);

private:
    QWidget* makeMemberRow(const TeamMember& member, bool withMenu);

    QList<TeamMember> m_members;
    bool m_withMenus = false;
    bool m_shown = false;
    QList<QToolButton*> m_menuButtons;
};
