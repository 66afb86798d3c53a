#pragma once

#include <QDialog>

class QFormLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// The frame every record editor shares: a window-modal sheet 520 wide with
// its title, a grouped form, and Cancel beside the primary button. It sends
// nothing itself: pressing the primary button asks the screen to save what
// the sheet holds, and the screen closes it only once the save succeeded.
// While a save runs the primary button is disabled, so a double click cannot
// send the same record twice.
class RecordEditorSheet : public QDialog {
    Q_OBJECT
public:
    RecordEditorSheet(const QString& title, const QString& confirmLabel, QWidget* parent);

    QLabel* titleLabel() const { return m_title; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }

    bool isSaving() const { return m_saving; }
    void setSaving(bool saving);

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

    // The sheet's width (520 unless an editor needs more room).
    void setSheetWidth(int width);

    QFormLayout* form() const { return m_form; }
    // Adds a part below the form (notes, photos).
    void addSection(QWidget* section);
    // The captioned multi-line notes editor, framed in the brand's border.
    QPlainTextEdit* addNotes(const QString& caption = QStringLiteral("Notes"));
    // Puts the form and the parts added under it in a scrolling area at most
    // `maxHeight` tall, so a long editor (one with photos) still fits a small
    // screen. Call it once, after the last addSection.
    void scrollBody(int maxHeight);

private:
    QLabel* m_title;
    QFormLayout* m_form;
    QVBoxLayout* m_column;
    QPushButton* m_cancel;
    QPushButton* m_confirm;
    bool m_saving = false;
};
