#pragma once

#include "auth/AuthViewModel.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class ProminentButton;
class Spinner;
class AccountGateway;
class KeyringStatus;

// The sign-in screen: the fixed branding panel on the left and the form of
// the current mode on the right. Binds to its view model and nothing else.
class AuthView : public QWidget {
    Q_OBJECT
public:
    // Finds the state and the account requests through its window.
    explicit AuthView(QWidget* parent = nullptr);
    // For a window that has none attached (and for tests).
    AuthView(AccountGateway& accounts, AppState* state, QWidget* parent = nullptr);
    ~AuthView() override;

    AuthViewModel& model() const { return *m_model; }

private:
    void build();
    QWidget* buildBrandingPanel();
    QWidget* buildFormPanel();
    void render();
    void renderFooter();
    void bindKeyring(KeyringStatus* keyring);
    void renderKeyring();

protected:
    void changeEvent(QEvent* event) override;

private:
    AuthViewModel* m_model = nullptr;

    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QLineEdit* m_email = nullptr;
    QWidget* m_passwordRow = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_status = nullptr;
    // The keyring's wait or refusal: what happens to the sign-in the user makes here.
    QLabel* m_keyringLine = nullptr;
    QPointer<KeyringStatus> m_keyring;
    QLabel* m_footer = nullptr;
    ProminentButton* m_primary = nullptr;
    Spinner* m_spinner = nullptr;
    QPushButton* m_forgot = nullptr;
    QPushButton* m_createAccount = nullptr;
    QPushButton* m_back = nullptr;
};
