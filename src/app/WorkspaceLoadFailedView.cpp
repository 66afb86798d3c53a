/*
 * Shows a warning screen with the last workspace load error, a Retry button with a spinner, and a
 * Sign out link, all driven by AppState. build lays the widgets out once and wires the state's
 * error and refreshing signals to render, which mirrors them. Retry and Sign out forward to the
 * state. Without a state the reason stays empty and Retry stays disabled.
 */
#include "app/WorkspaceLoadFailedView.h"

#include "app/AppState.h"
#include "auth/BoundedWrapLabel.h"
#include "auth/LinkButton.h"
#include "components/FormParts.h"
#include "components/ProminentButton.h"
#include "components/Spinner.h"
#include "components/SymbolView.h"
#include "theme/Brand.h"
#include "theme/Fonts.h"

#include <QLabel>
#include <QVBoxLayout>

WorkspaceLoadFailedView::WorkspaceLoadFailedView(QWidget* parent)
    : WorkspaceLoadFailedView(AppState::of(parent), parent) {}

WorkspaceLoadFailedView::WorkspaceLoadFailedView(AppState* state, QWidget* parent)
    : QWidget(parent), m_state(state) {
    build();
}

void WorkspaceLoadFailedView::build() {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    // The stretch here and the one after Sign out centre the block vertically.
    layout->addStretch(1);

    auto* triangle = new SymbolView(QStringLiteral("exclamationmark.triangle"), 40, this);
    triangle->setColor(Brand::warn);
    layout->addWidget(triangle, 0, Qt::AlignHCenter);

    auto* title = new QLabel(QStringLiteral("Your workspace could not be loaded"), this);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(Fonts::system(28, QFont::Bold));
    layout->addWidget(title, 0, Qt::AlignHCenter);

    m_reason = new BoundedWrapLabel(QString(), this);
    m_reason->setObjectName(QStringLiteral("reason"));
    // The reason comes from the backend or the network: never markup.
    m_reason->setTextFormat(Qt::PlainText);
    m_reason->setFont(Fonts::subheadline());
    m_reason->setForegroundRole(QPalette::PlaceholderText);
    m_reason->setAlignment(Qt::AlignHCenter);
    m_reason->setMaximumWidth(480);
    // The text is selectable so the user can copy the reason.
    m_reason->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_reason, 0, Qt::AlignHCenter);

    const FormParts::BusyButton retry = FormParts::busyButton(QStringLiteral("Retry"), this);
    m_retry = retry.button;
    m_spinner = retry.spinner;
    m_retry->setObjectName(QStringLiteral("retry"));
    m_retry->setFixedWidth(220);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);

    m_signOut = new LinkButton(QStringLiteral("Sign out"), this);
    m_signOut->setObjectName(QStringLiteral("signOut"));
    layout->addWidget(m_signOut, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    connect(m_retry, &QPushButton::clicked, this, &WorkspaceLoadFailedView::retry);
    connect(m_signOut, &QPushButton::clicked, this, &WorkspaceLoadFailedView::signOut);
    // With no state nothing ever calls render again, so the first render below is the only one.
    if (m_state) {
        connect(m_state, &AppState::workspaceLoadErrorChanged, this,
                &WorkspaceLoadFailedView::render);
        connect(m_state, &AppState::isRefreshingChanged, this, &WorkspaceLoadFailedView::render);
    }
    // Called once so the widgets match the state before any signal arrives.
    render();
}

void WorkspaceLoadFailedView::render() {
    // The state clears the reason once a load gets an answer; by then the
    // phase moves on and this screen goes, so keep the last text till then.
    if (m_state && m_state->workspaceLoadError())
        m_reason->setText(*m_state->workspaceLoadError());
    // For example, while the state is refreshing, the spinner shows and Retry is disabled. When
    // isRefreshingChanged fires and isRefreshing is false, Retry is enabled again.
    const bool busy = m_state && m_state->isRefreshing();
    m_spinner->setVisible(busy);
    m_retry->setEnabled(m_state && !busy);
}

void WorkspaceLoadFailedView::retry() {
    // A refresh, so the press shows as busy and a second press is ignored.
    if (m_state)
        m_state->refreshAll();
}

void WorkspaceLoadFailedView::signOut() {
    // With no state, Sign out does nothing.
    if (m_state)
        m_state->signOut();
}
