#pragma once

#include <QPointer>
#include <QWidget>

class AppState;
class ElidedLabel;
class QAction;
class QPushButton;
class QToolButton;

// The bottom of the sidebar: the signed-in e-mail, Refresh, and the account
// menu. It only announces what the user chose; the shell acts on it.
class ShellFooter : public QWidget {
    Q_OBJECT
public:
    explicit ShellFooter(QWidget* parent = nullptr);

    void bind(AppState* state);

    ElidedLabel* emailLabel() const { return m_email; }
    QPushButton* refreshButton() const { return m_refresh; }
    QToolButton* menuButton() const { return m_menuButton; }
    QAction* openWebAppAction() const { return m_openWebApp; }
    QAction* helpAction() const { return m_help; }
    QAction* signOutAction() const { return m_signOut; }

Q_SIGNALS:
    void refreshRequested();
    void openWebAppRequested();
    void helpRequested();
    void signOutRequested();

private:
    void refresh();

    QPointer<AppState> m_state;
    ElidedLabel* m_email = nullptr;
    QPushButton* m_refresh = nullptr;
    QToolButton* m_menuButton = nullptr;
    QAction* m_openWebApp = nullptr;
    QAction* m_help = nullptr;
    QAction* m_signOut = nullptr;
};
