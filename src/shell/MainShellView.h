#pragma once

#include "shell/Destination.h"

#include <QPointer>
#include <QWidget>

class AppState;
class DestinationList;
class KeyringNotice;
class PhotoUploads;
class ShellErrorLine;
class ShellFooter;
class WorkspaceHeader;
class QVBoxLayout;

// The main window's content while the user is signed in with a workspace: the
// sidebar (workspace header, destinations, footer) beside the selected
// destination's screen. The selection is its only state; everything else comes
// from the window's AppState. Opens on the dashboard.
class MainShellView : public QWidget {
    Q_OBJECT
public:
    explicit MainShellView(QWidget* parent = nullptr);
    ~MainShellView() override;

    Destination selection() const { return m_selection; }
    // Selecting another destination builds its screen anew and discards the
    // previous one with its state; selecting the shown one changes nothing.
    void select(Destination destination);

    // The screen in the detail column.
    QWidget* currentScreen() const { return m_screen; }

    DestinationList* destinationList() const { return m_list; }
    WorkspaceHeader* header() const { return m_header; }
    ShellFooter* footer() const { return m_footer; }
    // Photo uploads of this window's editors, which outlive the editors.
    PhotoUploads* photoUploads() const { return m_uploads; }
    // Failures that no screen shows any more.
    ShellErrorLine* errorLine() const { return m_errorLine; }
    // The error line's key of a failed workspace reload.
    static constexpr const char* kWorkspaceLoadMessage = "workspaceLoad";

Q_SIGNALS:
    void selectionChanged(Destination destination);

protected:
    bool event(QEvent* event) override;

private:
    // The state is known once the shell sits in a window that carries one; the
    // shell may be built before it is placed there.
    void bindState();
    void onQuickActionChanged();
    void showWorkspaceLoadFailure(const QString& reason);
    void onWorkspaceLoadErrorChanged();
    void refresh();
    void openWebApp();
    void openHelp();
    void signOut();
    void openUrl(const QUrl& url);

    QPointer<AppState> m_state;
    Destination m_selection = Destination::dashboard;
    DestinationList* m_list = nullptr;
    WorkspaceHeader* m_header = nullptr;
    ShellFooter* m_footer = nullptr;
    QWidget* m_detail = nullptr;
    QVBoxLayout* m_detailLayout = nullptr;
    PhotoUploads* m_uploads = nullptr;
    ShellErrorLine* m_errorLine = nullptr;
    KeyringNotice* m_keyringNotice = nullptr;
    QPointer<QWidget> m_screen;
};
