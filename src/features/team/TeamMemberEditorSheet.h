#pragma once

#include "components/records/RecordEditorSheet.h"
#include "features/team/TeamMemberEditorResult.h"
#include "models/TeamMember.h"

#include <QPointer>

#include <optional>

class AppState;
class QComboBox;
class QLineEdit;

// Adds a roster entry or edits one: name, e-mail, phone and role. E-mail and
// phone go out as typed; the sites a member works on are kept as stored.
class TeamMemberEditorSheet : public RecordEditorSheet {
    Q_OBJECT
public:
    TeamMemberEditorSheet(std::optional<TeamMember> existing, AppState* state, QWidget* parent);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* emailField() const { return m_email; }
    QLineEdit* phoneField() const { return m_phone; }
    QComboBox* rolePicker() const { return m_role; }

    // What Create or Save hands back; none while no workspace is current for a
    // new member (the sheet then stays as it is).
    std::optional<TeamMemberEditorResult> result() const;

protected:
    bool canSubmit() const override;

private:
    std::optional<TeamMember> m_existing;
    QPointer<AppState> m_state;
    QLineEdit* m_name;
    QLineEdit* m_email;
    QLineEdit* m_phone;
    QComboBox* m_role;
};
