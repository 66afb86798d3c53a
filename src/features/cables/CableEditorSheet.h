#pragma once

#include "components/records/RecordEditorSheet.h"
#include "features/cables/CableEditorResult.h"
#include "models/Cable.h"
#include "models/Site.h"

#include <QPointer>

#include <optional>

class AppState;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class SitePicker;

// Creates a cable run or edits one. Texts go as typed; the length is read as
// a C-locale number when the result is built; a site is required.
class CableEditorSheet : public RecordEditorSheet {
    Q_OBJECT
public:
    CableEditorSheet(std::optional<Cable> existing, const QList<Site>& sites, AppState* state,
                     QWidget* parent);

    // The screen's sites as they change behind the open sheet; the chosen
    // site stays chosen.
    void setSites(const QList<Site>& sites);

    QLineEdit* fromField() const { return m_from; }
    QLineEdit* toField() const { return m_to; }
    QComboBox* typePicker() const { return m_type; }
    QLineEdit* lengthField() const { return m_length; }
    QLineEdit* labelField() const { return m_label; }
    SitePicker* sitePicker() const { return m_site; }
    QPlainTextEdit* notesEditor() const { return m_notes; }

    // What Create or Save hands back; none without a site, or for a new run
    // without a current workspace.
    std::optional<CableEditorResult> result() const;

protected:
    bool canSubmit() const override;

private:
    std::optional<Cable> m_existing;
    QPointer<AppState> m_state;
    QLineEdit* m_from;
    QLineEdit* m_to;
    QComboBox* m_type;
    QLineEdit* m_length;
    QLineEdit* m_label;
    SitePicker* m_site;
    QPlainTextEdit* m_notes;
};
