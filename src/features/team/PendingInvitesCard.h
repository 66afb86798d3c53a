#pragma once

#include "models/OrganizationInvite.h"
#include "theme/BrandCard.h"

#include <QList>

class QLabel;
class QPushButton;
class QVBoxLayout;

// The invitations still waiting for an answer: address, expiry, role and a
// Revoke button per row, or a note that there are none.
class PendingInvitesCard : public BrandCard {
    Q_OBJECT
public:
    explicit PendingInvitesCard(QWidget* parent = nullptr);

    void setInvites(const QList<OrganizationInvite>& pending);
    const QList<OrganizationInvite>& invites() const { return m_invites; }
    // The Revoke button of a row, for tests.
    QPushButton* revokeButton(qsizetype row) const;
    QLabel* emptyNote() const { return m_empty; }

    // "Expires " and the day, or nothing without an expiry.
    static QString expiryText(const OrganizationInvite& invite);

Q_SIGNALS:
    void revokeRequested(const OrganizationInvite& invite);

private:
    QWidget* makeRow(const OrganizationInvite& invite);

    QList<OrganizationInvite> m_invites;
    QLabel* m_empty;
    QWidget* m_rows;
    QVBoxLayout* m_rowsLayout;
    QList<QPushButton*> m_revokeButtons;
};
