#pragma once

#include "components/records/RecordEditorSheet.h"
#include "features/assets/AssetEditorResult.h"
#include "models/Asset.h"
#include "models/Site.h"

#include <QPointer>

#include <optional>

class AppState;
class PhotoGallery;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class SitePicker;

// Creates a device asset or edits one. Every text goes as typed; a site is
// required. The photo gallery inside sends its own changes at once.
class AssetEditorSheet : public RecordEditorSheet {
    Q_OBJECT
public:
    AssetEditorSheet(std::optional<Asset> existing, const QList<Site>& sites, AppState* state,
                     QWidget* parent);

    // The device types the Type picker offers after "—".
    static const QStringList& deviceTypes();

    // The screen's sites as they change behind the open sheet; the chosen
    // site stays chosen.
    void setSites(const QList<Site>& sites);

    QComboBox* typePicker() const { return m_type; }
    QLineEdit* modelField() const { return m_model; }
    QLineEdit* serialField() const { return m_serial; }
    QLineEdit* ipField() const { return m_ip; }
    QLineEdit* locationField() const { return m_location; }
    SitePicker* sitePicker() const { return m_site; }
    QComboBox* statusPicker() const { return m_status; }
    QPlainTextEdit* notesEditor() const { return m_notes; }
    // Absent without a current workspace.
    PhotoGallery* gallery() const { return m_gallery; }

    // What Create or Save hands back; none without a site, or for a new asset
    // without a current workspace.
    std::optional<AssetEditorResult> result() const;

protected:
    bool canSubmit() const override;

private:
    std::optional<Asset> m_existing;
    QPointer<AppState> m_state;
    QComboBox* m_type;
    QLineEdit* m_model;
    QLineEdit* m_serial;
    QLineEdit* m_ip;
    QLineEdit* m_location;
    SitePicker* m_site;
    QComboBox* m_status;
    QPlainTextEdit* m_notes;
    PhotoGallery* m_gallery = nullptr;
};
