#include "features/team/MembersCard.h"

#include "theme/Brand.h"
#include "theme/Icons.h"
#include "theme/StatusPill.h"

#include <QToolButton>

MembersCard::MembersCard(QWidget* parent)
    : TeamListCard(QStringLiteral("Members"), QStringLiteral("No team members yet."), parent) {
    setObjectName(QStringLiteral("membersCard"));
}

void MembersCard::setMembers(const QList<TeamMember>& members, bool withMenus) {
    // Unchanged rows stay as they are, with their buttons.
    if (m_shown && members == m_members && withMenus == m_withMenus)
        return;
    m_shown = true;
    m_withMenus = withMenus;
    m_members = members;
    m_menuButtons.clear();
    QList<QWidget*> rows;
    for (const TeamMember& member : m_members)
        rows.append(makeMemberRow(member, withMenus));
    setRows(rows);
}

QToolButton* MembersCard::menuButton(qsizetype row) const {
    return m_menuButtons.value(row);
}

QWidget* MembersCard::makeMemberRow(const TeamMember& member, bool withMenu) {
    QList<QWidget*> trailing{new StatusPill(member.roleDisplay(), Brand::primary)};
    if (withMenu) {
        auto* button = new QToolButton;
        button->setObjectName(QStringLiteral("memberMenuButton"));
        button->setIcon(Icons::get(QStringLiteral("ellipsis.circle")));
        button->setIconSize(QSize(18, 18));
        button->setAutoRaise(true);
        button->setToolTip(QStringLiteral("Actions"));
        button->setAccessibleName(QStringLiteral("Actions for ") + member.name);
        // The menu belongs to the screen, not to this button: the roster may
        // be redrawn while the menu is open, and the menu must outlive the row.
        const QUuid id = member.id;
        connect(button, &QToolButton::clicked, this, [this, button, id] {
            Q_EMIT menuRequested(id, button->mapToGlobal(QPoint(0, button->height())));
        });
        m_menuButtons.append(button);
        trailing.append(button);
    }
    // Only a non-empty address gets its line; a single space is an address.
    std::optional<QString> email;
    if (!member.email.isEmpty())
        email = member.email;
    return makeRow(rowsParent(), member.name, email, trailing);
}
