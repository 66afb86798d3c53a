/*
 * Builds the sidebar's header: a badge and wordmark row, a caption, a workspace name of at most
 * two lines, and a role tag. bind subscribes refresh to the AppState's organization and membership
 * changes, disconnecting any earlier state first. refresh shows the name upper-cased when an
 * organization exists, and shows the role tag only while a membership exists.
 */
#include "shell/WorkspaceHeader.h"

#include "app/AppState.h"
#include "components/ElidedLabel.h"
#include "models/Role.h"
#include "theme/Brand.h"
#include "theme/BrandIconBadge.h"
#include "theme/BrandTag.h"
#include "theme/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

WorkspaceHeader::WorkspaceHeader(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("workspaceHeader"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 18, 14, 12);
    column->setSpacing(14);

    auto* brandRow = new QHBoxLayout;
    brandRow->setSpacing(10);
    brandRow->addWidget(new BrandIconBadge(28, this), 0, Qt::AlignVCenter);
    m_wordmark = new QLabel(QStringLiteral("TERNWHISTLE"), this);
    m_wordmark->setFont(Fonts::tracked(Fonts::system(14, QFont::Black), 1.4));
    brandRow->addWidget(m_wordmark, 0, Qt::AlignVCenter);
    brandRow->addStretch(1);
    column->addLayout(brandRow);

    auto* details = new QVBoxLayout;
    details->setSpacing(6);
    m_caption = new QLabel(QStringLiteral("Workspace"), this);
    m_caption->setFont(Fonts::tracked(Fonts::monospaced(9, QFont::DemiBold), 1.6));
    m_caption->setForegroundRole(QPalette::PlaceholderText);
    details->addWidget(m_caption);

    // Long names stop after the second line instead of pushing the list down.
    m_name = new ElidedLabel(2, this);
    m_name->setObjectName(QStringLiteral("workspaceName"));
    m_name->setFont(Fonts::tracked(Fonts::system(16, QFont::ExtraBold), 0.4));
    details->addWidget(m_name);

    m_role = new BrandTag(QString(), Brand::accent, this);
    m_role->setObjectName(QStringLiteral("roleTag"));
    details->addSpacing(2);
    details->addWidget(m_role, 0, Qt::AlignLeading);
    column->addLayout(details);

    // Runs before any bind, so the name and the tag start hidden.
    refresh();
}

void WorkspaceHeader::bind(AppState* state) {
    // Rebinding the same state is a no-op, which keeps each signal connected once.
    if (m_state == state)
        return;
    if (m_state)
        disconnect(m_state, nullptr, this, nullptr);
    m_state = state;
    if (m_state) {
        connect(m_state, &AppState::organizationChanged, this, &WorkspaceHeader::refresh);
        connect(m_state, &AppState::membershipChanged, this, &WorkspaceHeader::refresh);
    }
    refresh();
}

void WorkspaceHeader::refresh() {
    const auto* organization =
        m_state && m_state->organization() ? &*m_state->organization() : nullptr;
    m_name->setVisible(organization != nullptr);
    // Upper-cased to match the wordmark above it; cleared when there is no workspace.
    m_name->setText(organization ? organization->displayName().toUpper() : QString());

    const auto* membership = m_state && m_state->membership() ? &*m_state->membership() : nullptr;
    m_role->setVisible(membership != nullptr);
    // When hidden, the tag keeps its last text; it is rewritten only while a membership exists.
    if (membership)
        m_role->setText(displayName(membership->role));
}
