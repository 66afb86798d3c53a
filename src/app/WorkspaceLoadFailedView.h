#pragma once

#include <QPointer>
#include <QWidget>

class AppState;
class BoundedWrapLabel;
class ProminentButton;
class QPushButton;
class Spinner;

// Shown when the user is signed in but the workspace could not be looked up
// and nothing else is on screen yet: the reason, a Retry and a way out. Never
// onboarding, which would invite a second workspace.
class WorkspaceLoadFailedView : public QWidget {
    Q_OBJECT
public:
    // Finds the state through its window.
    explicit WorkspaceLoadFailedView(QWidget* parent = nullptr);
    WorkspaceLoadFailedView(AppState* state, QWidget* parent = nullptr);

    BoundedWrapLabel* reasonLabel() const { return m_reason; }
    ProminentButton* retryButton() const { return m_retry; }
    QPushButton* signOutButton() const { return m_signOut; }

private:
    void build();
    void render();
    void retry();
    void signOut();

    QPointer<AppState> m_state;
    BoundedWrapLabel* m_reason = nullptr;
    ProminentButton* m_retry = nullptr;
    Spinner* m_spinner = nullptr;
    QPushButton* m_signOut = nullptr;
};
