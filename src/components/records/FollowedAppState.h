#pragma once

#include "app/AppState.h"

#include <QPointer>

// The AppState of the window a screen sits in, found again each time the
// screen may have moved (shown, reparented): a screen made before it has a
// window finds its state once it gets one.
class FollowedAppState {
public:
    AppState* get() const { return m_state.data(); }

    // Looks the state up from `screen`. When it is another one than before,
    // drops `screen`'s connections to the old one and returns true, so the
    // caller connects to the new one; otherwise returns false.
    bool refollow(QObject* screen) {
        AppState* found = AppState::of(screen);
        if (found == m_state)
            return false;
        if (m_state)
            QObject::disconnect(m_state, nullptr, screen, nullptr);
        m_state = found;
        return true;
    }

private:
    QPointer<AppState> m_state;
};
