/*
 * Lists pending invitations as rows of the shared team card: the address on the main line, the
 * expiry as a caption when there is one, then a role pill and a Revoke button. Rows are rebuilt
 * only when the list differs from the last one shown, and each Revoke button emits revokeRequested
 * with that row's invite.
 */
#include "features/team/PendingInvitesCard.h"

#include "models/AppDate.h"
#include "models/Enumeration.h"
#include "theme/Brand.h"
#include "theme/BrandTextButton.h"
#include "theme/StatusPill.h"

#include <QPushButton>

PendingInvitesCard::PendingInvitesCard(QWidget* parent)
    : TeamListCard(QStringLiteral("Pending Invites"), QStringLiteral("No pending invites."),
                   parent) {
    setObjectName(QStringLiteral("pendingInvitesCard"));
}

QString PendingInvitesCard::expiryText(const OrganizationInvite& invite) {
    if (!invite.expiresAt)
        return QString();
    return QStringLiteral("Expires ") + AppDate::display(invite.expiresAt);
}

void PendingInvitesCard::setInvites(const QList<OrganizationInvite>& pending) {
    // Unchanged rows stay as they are, with their buttons.
    if (m_shown && pending == m_invites)
        return;
    // m_shown makes the first call always build, even for an empty list, which would otherwise
    // compare equal to the initial empty m_invites and skip setRows.
    m_shown = true;
    m_invites = pending;
    // The old button pointers are dropped before rebuilding so that revokeButton(row) indexes the
    // new rows; setRows deletes the old widgets later.
    m_revokeButtons.clear();
    QList<QWidget*> rows;
    for (const OrganizationInvite& invite : m_invites)
        rows.append(makeInviteRow(invite));
    setRows(rows);
}

QPushButton* PendingInvitesCard::revokeButton(qsizetype row) const {
    return m_revokeButtons.value(row);
}

QWidget* PendingInvitesCard::makeInviteRow(const OrganizationInvite& invite) {
    auto* revoke = new BrandTextButton(QStringLiteral("Revoke"), Brand::danger);
    revoke->setObjectName(QStringLiteral("revokeButton"));
    // The invite is captured by value, so the signal carries it even after m_invites is replaced.
    connect(revoke, &QPushButton::clicked, this, [this, invite] { Q_EMIT revokeRequested(invite); });
    m_revokeButtons.append(revoke);
    std::optional<QString> expiry;
    if (invite.expiresAt)
        expiry = expiryText(invite);
    return makeRow(rowsParent(), invite.email, expiry,
                   {new StatusPill(displayName(invite.role), Brand::accent), revoke});
}
