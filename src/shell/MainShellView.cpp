#include "shell/MainShellView.h"

#include "app/AppServices.h"
#include "app/AppState.h"
#include "app/UrlOpener.h"
#include "components/PhotoUploads.h"
#include "config/Config.h"
#include "shell/DestinationList.h"
#include "shell/DestinationScreens.h"
#include "shell/KeyringNotice.h"
#include "shell/ShellErrorLine.h"
#include "shell/ShellFooter.h"
#include "shell/WorkspaceHeader.h"
#include "theme/Brand.h"
#include "theme/BrandBackground.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

MainShellView::MainShellView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mainShell"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(1);
    outer->addWidget(splitter);

    auto* sidebar = new BrandBackground(Brand::sidebar, splitter);
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setMinimumWidth(230);
    auto* sidebarColumn = new QVBoxLayout(sidebar);
    sidebarColumn->setContentsMargins(0, 0, 0, 0);
    sidebarColumn->setSpacing(0);
    m_header = new WorkspaceHeader(sidebar);
    m_list = new DestinationList(sidebar);
    m_footer = new ShellFooter(sidebar);
    sidebarColumn->addWidget(m_header);
    sidebarColumn->addWidget(m_list, 1);
    sidebarColumn->addWidget(m_footer);

    m_detail = new BrandBackground(Brand::bg, splitter);
    m_detail->setObjectName(QStringLiteral("detailColumn"));
    m_detailLayout = new QVBoxLayout(m_detail);
    m_detailLayout->setContentsMargins(0, 0, 0, 0);
    m_detailLayout->setSpacing(0);
    m_errorLine = new ShellErrorLine(m_detail);
    m_detailLayout->addWidget(m_errorLine);
    m_keyringNotice = new KeyringNotice(*m_errorLine);
    // Before any screen, so every editor's gallery finds it.
    m_uploads = new PhotoUploads(this);
    connect(m_uploads, &PhotoUploads::unwatchedFailure, m_errorLine, &ShellErrorLine::showMessage);

    splitter->addWidget(sidebar);
    splitter->addWidget(m_detail);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({250, 1070});

    connect(m_list, &DestinationList::destinationSelected, this, &MainShellView::select);
    connect(m_footer, &ShellFooter::refreshRequested, this, &MainShellView::refresh);
    connect(m_footer, &ShellFooter::openWebAppRequested, this, &MainShellView::openWebApp);
    connect(m_footer, &ShellFooter::helpRequested, this, &MainShellView::openHelp);
    connect(m_footer, &ShellFooter::signOutRequested, this, &MainShellView::signOut);

    bindState();
    m_screen = makeDestinationScreen(m_selection, m_detail);
    m_detailLayout->addWidget(m_screen);
}

MainShellView::~MainShellView() = default;

bool MainShellView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
        bindState();
        break;
    default:
        break;
    }
    return handled;
}

void MainShellView::bindState() {
    const AppServices* services = AppServices::of(this);
    m_keyringNotice->bind(services ? services->keyring : nullptr);
    AppState* state = AppState::of(this);
    if (state == m_state)
        return;
    if (m_state)
        disconnect(m_state, nullptr, this, nullptr);
    m_state = state;
    m_header->bind(state);
    m_footer->bind(state);
    if (m_state) {
        connect(m_state, &AppState::pendingQuickActionChanged, this,
                &MainShellView::onQuickActionChanged);
        connect(m_state, &AppState::workspaceLoadFailed, this,
                &MainShellView::showWorkspaceLoadFailure);
        connect(m_state, &AppState::workspaceLoadErrorChanged, this,
                &MainShellView::onWorkspaceLoadErrorChanged);
        // A window opened while the last reload is still a failure says so too.
        if (m_state->workspaceLoadError())
            showWorkspaceLoadFailure(*m_state->workspaceLoadError());
    }
}

void MainShellView::showWorkspaceLoadFailure(const QString& reason) {
    m_errorLine->setMessage(QLatin1String(kWorkspaceLoadMessage),
                            QStringLiteral("Could not reload the workspace: ") + reason,
                            QStringLiteral("Retry"), [this] { refresh(); });
}

void MainShellView::onWorkspaceLoadErrorChanged() {
    // A later load that got an answer settles it.
    if (m_state && !m_state->workspaceLoadError())
        m_errorLine->clearMessage(QLatin1String(kWorkspaceLoadMessage));
}

void MainShellView::select(Destination destination) {
    if (destination == m_selection && m_screen)
        return;
    m_selection = destination;
    m_list->setSelected(destination);

    if (m_screen) {
        // Dropped on the next turn of the event loop: the switch may come from
        // a handler running inside the old screen (it set a quick action), and
        // deleting it under its own feet would crash. Hidden and detached from
        // the layout now, so it is gone for the user at once.
        m_detailLayout->removeWidget(m_screen);
        m_screen->hide();
        m_screen->deleteLater();
    }
    m_screen = makeDestinationScreen(destination, m_detail);
    m_detailLayout->addWidget(m_screen);
    m_screen->show();
    Q_EMIT selectionChanged(destination);
}

void MainShellView::onQuickActionChanged() {
    if (!m_state)
        return;
    // Another window's command leaves this one where it is.
    const std::optional<QuickAction> action = m_state->pendingQuickActionFor(this);
    if (!action)
        return;
    switch (*action) {
    case QuickAction::NewSite:
        select(Destination::sites);
        break;
    case QuickAction::NewAsset:
        select(Destination::assets);
        break;
    case QuickAction::NewPunch:
        select(Destination::punch);
        break;
    }
    // The pending value stays: the screen now showing answers it and clears it.
}

void MainShellView::refresh() {
    // Fire and forget: the state ignores a press while a refresh runs, and
    // reports nothing back to the shell.
    if (m_state)
        m_state->refreshAll();
}

void MainShellView::signOut() {
    if (m_state)
        m_state->signOut();
}

void MainShellView::openWebApp() {
    openUrl(Config::webAppURL());
}

void MainShellView::openHelp() {
    openUrl(Config::supportMailURL());
}

void MainShellView::openUrl(const QUrl& url) {
    UrlOpener::openFrom(this, url);
}
