#pragma once

#include <QPointer>
#include <QWidget>

class AppState;
class BrandTag;
class ElidedLabel;
class QLabel;

// The top of the sidebar: the badge and wordmark, the "Workspace" caption, the
// workspace's display name and the signed-in member's role.
class WorkspaceHeader : public QWidget {
    Q_OBJECT
public:
    explicit WorkspaceHeader(QWidget* parent = nullptr);

    void bind(AppState* state);

    // The name line is hidden without a workspace, the tag without a membership.
    ElidedLabel* workspaceNameLabel() const { return m_name; }
    BrandTag* roleTag() const { return m_role; }

private:
    void refresh();

    QPointer<AppState> m_state;
    QLabel* m_wordmark = nullptr;
    QLabel* m_caption = nullptr;
    ElidedLabel* m_name = nullptr;
    BrandTag* m_role = nullptr;
};
