#include "features/team/PendingInvitesCard.h"

#include "models/AppDate.h"
#include "models/Enumeration.h"
#include "theme/Brand.h"
#include "theme/Fonts.h"
#include "theme/StatusPill.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* plainLabel(const QString& text, QWidget* parent) {
    // Addresses are outside input: never read as markup.
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QFrame* halfOpacityDivider(QWidget* parent) {
    auto* divider = new QFrame(parent);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    auto* opacity = new QGraphicsOpacityEffect(divider);
    opacity->setOpacity(0.5);
    divider->setGraphicsEffect(opacity);
    return divider;
}

} // namespace

PendingInvitesCard::PendingInvitesCard(QWidget* parent) : BrandCard(nullptr, parent) {
    setObjectName(QStringLiteral("pendingInvitesCard"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("Pending Invites"), content);
    title->setFont(Fonts::headline());
    column->addWidget(title);
    m_empty = new QLabel(QStringLiteral("No pending invites."), content);
    m_empty->setFont(Fonts::callout());
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_empty);
    m_rows = new QWidget(content);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    column->addWidget(m_rows);
    setContent(content);
    setInvites({});
}

QString PendingInvitesCard::expiryText(const OrganizationInvite& invite) {
    if (!invite.expiresAt)
        return QString();
    return QStringLiteral("Expires ") + AppDate::display(invite.expiresAt);
}

void PendingInvitesCard::setInvites(const QList<OrganizationInvite>& pending) {
    m_invites = pending;
    m_revokeButtons.clear();
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const OrganizationInvite& invite : m_invites) {
        m_rowsLayout->addWidget(makeRow(invite));
        m_rowsLayout->addWidget(halfOpacityDivider(m_rows));
    }
    m_empty->setVisible(m_invites.isEmpty());
    m_rows->setVisible(!m_invites.isEmpty());
}

QPushButton* PendingInvitesCard::revokeButton(qsizetype row) const {
    return m_revokeButtons.value(row);
}

QWidget* PendingInvitesCard::makeRow(const OrganizationInvite& invite) {
    auto* row = new QWidget(m_rows);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* email = plainLabel(invite.email, row);
    QFont medium = email->font();
    medium.setWeight(QFont::Medium);
    email->setFont(medium);
    texts->addWidget(email);
    if (invite.expiresAt) {
        QLabel* expiry = plainLabel(expiryText(invite), row);
        expiry->setFont(Fonts::caption());
        expiry->setForegroundRole(QPalette::PlaceholderText);
        texts->addWidget(expiry);
    }
    layout->addLayout(texts);
    layout->addStretch(1);
    layout->addWidget(new StatusPill(displayName(invite.role), Brand::accent, row));
    auto* revoke = new QPushButton(QStringLiteral("Revoke"), row);
    revoke->setObjectName(QStringLiteral("revokeButton"));
    revoke->setAutoDefault(false);
    QPalette danger = revoke->palette();
    danger.setColor(QPalette::ButtonText, Brand::danger.resolve(this));
    revoke->setPalette(danger);
    connect(revoke, &QPushButton::clicked, this, [this, invite] { Q_EMIT revokeRequested(invite); });
    layout->addWidget(revoke);
    m_revokeButtons.append(revoke);
    return row;
}
