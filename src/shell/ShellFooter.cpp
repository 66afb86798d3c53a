/*
 * Builds the sidebar's footer: a divider, a one-line e-mail label, a flat Refresh button and an
 * ellipsis button that pops up a menu of three actions. Each button and action only forwards its
 * click as a signal. bind attaches the footer to an AppState whose currentUserChanged re-runs
 * refresh. refresh reads the current user's e-mail and hides the label when there is none.
 */
#include "shell/ShellFooter.h"

#include "app/AppState.h"
#include "components/ElidedLabel.h"
#include "theme/Fonts.h"
#include "theme/Icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

ShellFooter::ShellFooter(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("shellFooter"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    column->addWidget(divider);

    // One line at most: a long address ends in "…" at the sidebar's edge.
    m_email = new ElidedLabel(1, this);
    m_email->setObjectName(QStringLiteral("footerEmail"));
    m_email->setFont(Fonts::caption());
    // Drawn in the palette's placeholder role, which Brand::palette sets to the muted text colour.
    m_email->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_email);

    auto* row = new QHBoxLayout;
    m_refresh = new QPushButton(Icons::get(QStringLiteral("arrow.clockwise")),
                                QStringLiteral("Refresh"), this);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_refresh->setFlat(true);
    m_refresh->setCursor(Qt::PointingHandCursor);
    connect(m_refresh, &QPushButton::clicked, this, &ShellFooter::refreshRequested);
    row->addWidget(m_refresh);
    row->addStretch(1);

    auto* menu = new QMenu(this);
    m_openWebApp = menu->addAction(QStringLiteral("Open Web App"));
    // "&&": a lone "&" would mark a shortcut letter instead of showing.
    m_help = menu->addAction(QStringLiteral("Help && Support"));
    menu->addSeparator();
    m_signOut = menu->addAction(QStringLiteral("Sign Out"));
    connect(m_openWebApp, &QAction::triggered, this, &ShellFooter::openWebAppRequested);
    connect(m_help, &QAction::triggered, this, &ShellFooter::helpRequested);
    connect(m_signOut, &QAction::triggered, this, &ShellFooter::signOutRequested);

    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(QStringLiteral("accountMenuButton"));
    m_menuButton->setIcon(Icons::get(QStringLiteral("ellipsis.circle")));
    m_menuButton->setIconSize(QSize(18, 18));
    m_menuButton->setAutoRaise(true);
    // InstantPopup opens the menu on any press, with no separate arrow area. The style sheet then
    // removes the drop-down arrow that the style would otherwise draw.
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    m_menuButton->setToolTip(QStringLiteral("Account"));
    m_menuButton->setMenu(menu);
    row->addWidget(m_menuButton);
    column->addLayout(row);

    // Runs once before any bind, with no state, so the e-mail line starts hidden.
    refresh();
}

void ShellFooter::bind(AppState* state) {
    // Binding the same state again does nothing, so connections are never doubled. A different
    // state first drops every connection from the old one to this widget.
    if (m_state == state)
        return;
    if (m_state)
        disconnect(m_state, nullptr, this, nullptr);
    m_state = state;
    // A null state is allowed; refresh then clears and hides the line.
    if (m_state)
        connect(m_state, &AppState::currentUserChanged, this, &ShellFooter::refresh);
    refresh();
}

void ShellFooter::refresh() {
    const std::optional<QString> email =
        m_state && m_state->currentUser() ? m_state->currentUser()->email : std::nullopt;
    // A user without an address shows no line at all, so the Refresh row moves up.
    m_email->setVisible(email.has_value() && !email->isEmpty());
    // The text is written even when the label is hidden, so emailLabel() never holds a former
    // user's address.
    m_email->setText(email.value_or(QString()));
}
