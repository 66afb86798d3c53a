#pragma once

#include "components/records/RecordEditorSheet.h"
#include "models/Role.h"

class QComboBox;
class QLineEdit;

// Asks for the address and role of an invitation into the workspace. The
// address is handed back exactly as typed; the backend judges it.
class InviteSheet : public RecordEditorSheet {
    Q_OBJECT
public:
    explicit InviteSheet(QWidget* parent);

    QLineEdit* emailField() const { return m_email; }
    QComboBox* rolePicker() const { return m_role; }

    QString email() const;
    Role role() const;

    // Owner and plain member are not given by invitation.
    static QList<Role> invitableRoles();

protected:
    bool canSubmit() const override;

private:
    QLineEdit* m_email;
    QComboBox* m_role;
};
