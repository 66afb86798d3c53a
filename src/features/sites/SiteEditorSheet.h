#pragma once

#include "components/records/RecordEditorSheet.h"
#include "features/sites/SiteEditorResult.h"
#include "models/Site.h"

#include <QPointer>

#include <optional>

class AppState;
class QComboBox;
class QLineEdit;

// Creates a site or edits one: name, address and status. A new site takes
// the current workspace at the moment Create is pressed.
class SiteEditorSheet : public RecordEditorSheet {
    Q_OBJECT
public:
    SiteEditorSheet(std::optional<Site> existing, AppState* state, QWidget* parent);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* addressField() const { return m_address; }
    QComboBox* statusPicker() const { return m_status; }

    // What Create or Save hands back; none while no workspace is current for a
    // new site (the sheet then stays as it is).
    std::optional<SiteEditorResult> result() const;

protected:
    bool canSubmit() const override;

private:
    std::optional<Site> m_existing;
    QPointer<AppState> m_state;
    QLineEdit* m_name;
    QLineEdit* m_address;
    QComboBox* m_status;
};
