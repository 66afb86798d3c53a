#pragma once

#include "app/AppEnums.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AppState;

// Shows exactly one screen for the state's phase. A screen is made anew each
// time the phase switches to it and destroyed when it switches away; setting
// the phase to the value it has rebuilds nothing.
class RootView : public QWidget {
    Q_OBJECT
public:
    using ScreenFactory = std::function<QWidget*(QWidget* parent)>;

    // `shellFactory` makes the main shell for the ready phase.
    RootView(AppState& state, ScreenFactory shellFactory, QWidget* parent = nullptr);

    QWidget* currentScreen() const { return m_screen; }

private:
    void show(Phase phase);
    QWidget* makeScreen(Phase phase);
    void fadeIn(QWidget* screen);

    ScreenFactory m_shellFactory;
    QPointer<QWidget> m_screen;
    Phase m_shown = Phase::Launching;
};
