#pragma once

#include "components/records/RecordEditorSheet.h"
#include "features/punch/PunchEditorResult.h"
#include "models/PunchItem.h"
#include "models/Site.h"

#include <QDate>
#include <QPointer>

#include <optional>

class AppState;
class PhotoGallery;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

// Creates a punch item or edits one: title, category, priority, status, site,
// assignee, an optional due day and notes, with the item's photos below. A
// new item takes the current workspace at the moment Create is pressed.
class PunchEditorSheet : public RecordEditorSheet {
    Q_OBJECT
public:
    // `today` is the user's date: a new due date starts a week after it.
    PunchEditorSheet(std::optional<PunchItem> existing, const QList<Site>& sites, QDate today,
                     AppState* state, QWidget* parent);

    // Offers these sites from now on, keeping the chosen one. A sheet opened
    // before the sites arrived lists them once they do.
    void setSites(const QList<Site>& sites);

    QLineEdit* titleField() const { return m_title; }
    QLineEdit* categoryField() const { return m_category; }
    QComboBox* priorityPicker() const { return m_priority; }
    QComboBox* statusPicker() const { return m_status; }
    QComboBox* sitePicker() const { return m_site; }
    QLineEdit* assigneeField() const { return m_assignee; }
    QCheckBox* dueDateToggle() const { return m_hasDueDate; }
    QDateEdit* dueDateField() const { return m_dueDate; }
    QPlainTextEdit* notesEditor() const { return m_notes; }
    // None without a current workspace.
    PhotoGallery* photoGallery() const { return m_gallery; }

    std::optional<QUuid> siteId() const { return m_siteId; }

    // What Create or Save hands back; none without a site, or for a new item
    // while no workspace is current (the sheet then stays as it is).
    std::optional<PunchEditorResult> result() const;

protected:
    bool canSubmit() const override;

private:
    void fillSitePicker();
    void showStoredDueDate(QDate day);

    std::optional<PunchItem> m_existing;
    QPointer<AppState> m_state;
    QList<Site> m_sites;
    std::optional<QUuid> m_siteId;
    bool m_fillingSites = false;

    QLineEdit* m_title;
    QLineEdit* m_category;
    QComboBox* m_priority;
    QComboBox* m_status;
    QComboBox* m_site;
    QLineEdit* m_assignee;
    QCheckBox* m_hasDueDate;
    QDateEdit* m_dueDate;
    // Set once the user changes the day; until then a stored day is sent as
    // stored, even one before the field's first day.
    bool m_dueDateEdited = false;
    QPlainTextEdit* m_notes = nullptr;
    PhotoGallery* m_gallery = nullptr;
};
