/*
 * Builds the launch screen: a large spinner and a label centred between two stretches, with a hint
 * hidden below them. When the window's services provide a keyring status, the label and hint
 * follow its waiting state. They switch between the loading text and the keyring wait with its
 * unlock hint.
 */
#include "app/LaunchView.h"

#include "app/AppServices.h"
#include "backend/KeyringStatus.h"
#include "components/Spinner.h"
#include "theme/Fonts.h"

#include <QLabel>
#include <QVBoxLayout>

LaunchView::LaunchView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->addStretch(1);
    auto* spinner = new Spinner(Spinner::Size::Large, this);
    layout->addWidget(spinner, 0, Qt::AlignHCenter);
    m_label = new QLabel(QStringLiteral("Loading Ternwhistle\u2026"), this);
    m_label->setObjectName(QStringLiteral("launchLabel"));
    m_label->setFont(Fonts::subheadline());
    m_label->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_label, 0, Qt::AlignHCenter);
    m_hint = new QLabel(QStringLiteral("Your sign-in is kept in the keyring. Unlock it in the "
                                       "desktop's prompt to continue."),
                        this);
    m_hint->setObjectName(QStringLiteral("launchHint"));
    m_hint->setFont(Fonts::caption());
    m_hint->setForegroundRole(QPalette::PlaceholderText);
    m_hint->hide();
    layout->addWidget(m_hint, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    // Services are looked up through the parent, so the view must be built inside a window that
    // has them attached; without a keyring status the screen keeps the loading text.
    const AppServices* services = AppServices::of(parent);
    if (services && services->keyring) {
        connect(services->keyring, &KeyringStatus::waitingChanged, this,
                &LaunchView::showKeyringWait);
        // Applies the current state at once, since a wait already under way when the view is built
        // emits no change.
        showKeyringWait(services->keyring->isWaiting());
    }
}

void LaunchView::showKeyringWait(bool waiting) {
    m_label->setText(waiting ? QStringLiteral("Waiting for the keyring\u2026")
                             : QStringLiteral("Loading Ternwhistle\u2026"));
    m_hint->setVisible(waiting);
}
