/*
 * Declares the settings page widget. It has accessors that hand out its inner controls and its
 * deletion sheet, one builder per card, and render methods that each redraw one part of the page
 * from the view model or the app state. The widget pointers are filled by the builders during
 * construction and owned through Qt parenting.
 */
#pragma once

#include "features/settings/DeleteAccountSheet.h"

#include <QPointer>
#include <QWidget>

class AccountDeletion;
class AppState;
class BrandLabel;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class SegmentedPicker;
class SettingsViewModel;
struct AppServices;

// The workspace's names, the theme, the signed-in account with Sign Out and
// account deletion, and what the program is. Loads nothing: the names come
// from the current workspace.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(QWidget* parent = nullptr);

    SettingsViewModel* viewModel() const { return m_vm; }
    QLineEdit* orgNameField() const { return m_orgName; }
    QLineEdit* companyNameField() const { return m_companyName; }
    QPushButton* saveButton() const { return m_save; }
    QLabel* statusLabel() const;
    QLabel* errorLabel() const;
    SegmentedPicker* themePicker() const { return m_theme; }
    QPushButton* signOutButton() const { return m_signOut; }
    QPushButton* webAppButton() const { return m_webApp; }
    QPushButton* deleteAccountButton() const { return m_deleteAccount; }
    QFormLayout* accountRows() const { return m_accountRows; }
    QFormLayout* aboutRows() const { return m_aboutRows; }
    DeleteAccountSheet* deleteSheet() const { return m_deleteSheet; }

    void openDeleteSheet();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildOrganizationCard();
    QWidget* buildAppearanceCard();
    QWidget* buildAccountCard();
    QWidget* buildDangerCard();
    QWidget* buildAboutCard();
    void open(const QUrl& url);
    void renderFields();
    void renderSaveRow();
    void renderTheme();
    void renderAccount();

    // Guarded, so it reads as null if the app state is destroyed. Each use checks it first.
    QPointer<AppState> m_state;
    AppServices* m_services = nullptr;
    // Null when no app state was found at construction. In that case the field and save wiring is
    // skipped.
    SettingsViewModel* m_vm = nullptr;
    AccountDeletion* m_deletion = nullptr;
    // Set on the first show so the view model is started only once.
    bool m_shownOnce = false;

    QLineEdit* m_orgName = nullptr;
    QLineEdit* m_companyName = nullptr;
    QPushButton* m_save = nullptr;
    QWidget* m_saveSpinner = nullptr;
    BrandLabel* m_status = nullptr;
    BrandLabel* m_error = nullptr;
    SegmentedPicker* m_theme = nullptr;
    QFormLayout* m_accountRows = nullptr;
    QLabel* m_email = nullptr;
    QLabel* m_role = nullptr;
    QPushButton* m_signOut = nullptr;
    QPushButton* m_webApp = nullptr;
    QPushButton* m_deleteAccount = nullptr;
    QFormLayout* m_aboutRows = nullptr;
    // Guarded because the sheet deletes itself on close, after which this reads as null.
    QPointer<DeleteAccountSheet> m_deleteSheet;
};
