/*
 * Keeps one screen for the application phase in a margin-free layout. The constructor builds the
 * screen for the current phase and then follows phaseChanged. show replaces the screen only when
 * the phase differs, retires the old one with deleteLater and fades the new one in over 180 ms.
 */
#include "app/RootView.h"

#include "app/AppState.h"
#include "app/LaunchView.h"
#include "app/WorkspaceLoadFailedView.h"
#include "auth/AuthView.h"
#include "auth/OrganizationOnboardingView.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QVBoxLayout>

RootView::RootView(AppState& state, ScreenFactory shellFactory, QWidget* parent)
    : QWidget(parent), m_shellFactory(std::move(shellFactory)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_shown = state.phase();
    m_screen = makeScreen(m_shown);
    layout->addWidget(m_screen);
    connect(&state, &AppState::phaseChanged, this, &RootView::show);
}

void RootView::show(Phase phase) {
    // The m_screen test lets a screen destroyed elsewhere be rebuilt even for an unchanged phase,
    // since the QPointer then reads null.
    if (phase == m_shown && m_screen)
        return;
    m_shown = phase;
    QWidget* next = makeScreen(phase);
    if (m_screen) {
        layout()->replaceWidget(m_screen, next);
        // Later, not now: the old screen may be the sender of the very signal
        // that switched the phase.
        m_screen->hide();
        m_screen->deleteLater();
    } else {
        // Reached when the previous screen was already destroyed, leaving nothing in the layout to
        // replace.
        layout()->addWidget(next);
    }
    m_screen = next;
    next->show();
    fadeIn(next);
}

QWidget* RootView::makeScreen(Phase phase) {
    QWidget* screen = nullptr;
    switch (phase) {
    case Phase::Launching:
        screen = new LaunchView(this);
        break;
    case Phase::SignedOut:
        screen = new AuthView(this);
        break;
    case Phase::NeedsOrganization:
        screen = new OrganizationOnboardingView(this);
        break;
    case Phase::WorkspaceLoadFailed:
        screen = new WorkspaceLoadFailedView(this);
        break;
    case Phase::Ready:
        // A missing factory, or one that returns null, still yields an empty widget, so the naming
        // below and the fade always have a screen.
        screen = m_shellFactory ? m_shellFactory(this) : nullptr;
        if (screen == nullptr)
            screen = new QWidget(this);
        break;
    }
    screen->setObjectName(QStringLiteral("rootScreen"));
    return screen;
}

void RootView::fadeIn(QWidget* screen) {
    // A short ease-in-out fade; the effect is dropped when it ends so the
    // screen paints without an offscreen pass from then on.
    auto* effect = new QGraphicsOpacityEffect(screen);
    effect->setOpacity(0.0);
    screen->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", screen);
    animation->setDuration(180);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    QPointer<QWidget> target(screen);
    // The animation is a child of the screen and dies with it; the QPointer check adds a guard
    // should the screen go first.
    connect(animation, &QPropertyAnimation::finished, screen, [target] {
        if (target)
            target->setGraphicsEffect(nullptr);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
