#pragma once

#include <QPointer>
#include <QWidget>

class AppState;
class QEvent;
class QButtonGroup;
class QFormLayout;
class QLabel;
class QPushButton;
class QTabWidget;

// The preferences window's content: General (Appearance) and Account (who is
// signed in, workspace, role, Sign Out). Holds no state beyond the AppState
// it reads, and redraws whenever a field it shows changes.
class PreferencesView : public QWidget {
    Q_OBJECT
public:
    explicit PreferencesView(AppState& state, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return m_tabs; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildGeneral();
    QWidget* buildAccount();
    void renderTheme();
    void renderAccount();
    // Colours taken from the brand for the appearance now shown.
    void applyColors();

    QPointer<AppState> m_state;
    QTabWidget* m_tabs = nullptr;
    QButtonGroup* m_themes = nullptr;
    QFormLayout* m_accountForm = nullptr;
    QLabel* m_email = nullptr;
    QLabel* m_workspace = nullptr;
    QLabel* m_role = nullptr;
    QPushButton* m_signOut = nullptr;
};
