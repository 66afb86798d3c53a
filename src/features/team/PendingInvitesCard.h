#pragma once

#include "features/team/TeamListCard.h"
#include "models/OrganizationInvite.h"

#include <QList>

class QPushButton;

// The invitations still waiting for an answer: address, expiry, role and a
// Revoke button per row, or a note that there are none.
class PendingInvitesCard : public TeamListCard {
    Q_OBJECT
public:
    explicit PendingInvitesCard(QWidget* parent = nullptr);

    void setInvites(const QList<OrganizationInvite>& pending);
    const QList<OrganizationInvite>& invites() const { return m_invites; }
    // The Revoke button of a row, for tests.
    QPushButton* revokeButton(qsizetype row) const;

    // "Expires " and the day, or nothing without an expiry.
    static QString expiryText(const OrganizationInvite& invite);

Q_SIGNALS:
    void revokeRequested(const OrganizationInvite& invite);

private:
    QWidget* makeInviteRow(const OrganizationInvite& invite);

    QList<OrganizationInvite> m_invites;
    bool m_shown = false;
    QList<QPushButton*> m_revokeButtons;
};
