#pragma once

#include <QDialog>

#include <optional>

class FormErrorText;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks the user to type "DELETE" before their account can be deleted. It
// never closes itself on a confirm: the screen closes it once the account is
// gone, and shows a refusal in it otherwise.
class DeleteAccountSheet : public QDialog {
    Q_OBJECT
public:
    // `email` may be empty: the warning then names "your account".
    DeleteAccountSheet(const QString& email, QWidget* parent);

    QLineEdit* confirmationField() const { return m_typed; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* warningLabel() const { return m_warning; }
    FormErrorText* errorLabel() const { return m_error; }

    bool canConfirm() const;
    void setWorking(bool working);
    void setError(const std::optional<QString>& error);

    // The warning as rich text, the address escaped so it shows as typed.
    static QString warningHtml(const QString& email);
    static inline const QString kConfirmationWord = QStringLiteral("DELETE");

    // Escape and Cancel do nothing while a deletion runs.
    void reject() override;

Q_SIGNALS:
    void confirmRequested();

private:
    void updateButtons();

    QLabel* m_warning;
    QLineEdit* m_typed;
    FormErrorText* m_error;
    QPushButton* m_cancel;
    QPushButton* m_delete;
    bool m_working = false;
};
