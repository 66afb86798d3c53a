#pragma once

#include "models/Photo.h"

#include <QDialog>
#include <QUuid>

#include <optional>

class AppState;
class FormErrorText;
class PhotoGallery;
class QFormLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The frame every record editor shares: a window-modal sheet 520 wide with
// its title, a grouped form, and Cancel beside the primary button. It opens
// with the focus in its first text field. It sends
// nothing itself: pressing the primary button asks the screen to save what
// the sheet holds, and the screen closes it only once the save succeeded.
// While a save runs the primary button is disabled, so a double click cannot
// send the same record twice. A failed save says why inside the sheet, above
// its buttons: the screen behind is covered by the sheet.
class RecordEditorSheet : public QDialog {
    Q_OBJECT
public:
    RecordEditorSheet(const QString& title, const QString& confirmLabel, QWidget* parent);

    QLabel* titleLabel() const { return m_title; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }

    FormErrorText* errorText() const { return m_error; }

    bool isSaving() const { return m_saving; }
    void setSaving(bool saving);
    // Why the last save failed; none clears it. The sheet grows to show it
    // and keeps its width.
    void setSaveError(const std::optional<QString>& error);

    // Shows the sheet over its window without blocking the caller.
    void present();

Q_SIGNALS:
    // The primary button was pressed while the sheet could be submitted.
    void submitRequested();

protected:
    // Whether the sheet's values allow Create or Save.
    virtual bool canSubmit() const = 0;
    // Call after any value that `canSubmit` reads changed.
    void updateConfirm();

    QFormLayout* form() const { return m_form; }
    // The sheet's width (520 unless a sheet needs more room).
    void setSheetWidth(int width);
    // Adds a part below the form (notes, photos).
    void addSection(QWidget* section);
    // The captioned multi-line notes editor, framed in the brand's border.
    QPlainTextEdit* addNotes(const QString& caption = QStringLiteral("Notes"));
    // Puts the form and the parts below it in a scrolling area no taller than
    // `maxHeight`, for sheets whose content grows (a photo gallery).
    void setBodyMaxHeight(int maxHeight);
    // The record's photos in a card below the form, changed at once and
    // whatever the sheet does next; none without a current workspace. With
    // no saved record yet it only asks for a save first. The body then
    // scrolls, since photos make it grow.
    PhotoGallery* addPhotoGallery(AppState* state, Photo::EntityType entityType,
                                  std::optional<QUuid> entityId);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitScroll();
    // The first text field takes the focus; Tab runs down the form to the buttons.
    void orderFocus();

    QLabel* m_title;
    QFormLayout* m_form;
    QVBoxLayout* m_column;
    // The form and the sections under it, between the title and the buttons.
    QWidget* m_body;
    QVBoxLayout* m_bodyColumn;
    QScrollArea* m_scroll = nullptr;
    int m_bodyMaxHeight = 0;
    QPlainTextEdit* m_notes = nullptr;
    FormErrorText* m_error;
    QPushButton* m_cancel;
    QPushButton* m_confirm;
    bool m_saving = false;
};
