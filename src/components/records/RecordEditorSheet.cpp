#include "components/records/RecordEditorSheet.h"

#include "app/AppState.h"
#include "components/FormErrorText.h"
#include "components/PhotoGallery.h"
#include "components/ProminentButton.h"
#include "models/Role.h"
#include "theme/BrandCard.h"
#include "theme/Brand.h"
#include "theme/Fonts.h"

#include <algorithm>

#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kRecordSheetWidth = 520;
constexpr int kMargin = 24;
constexpr int kSpacing = 16;
// Room for the form and a row of photos before the body scrolls.
constexpr int kPhotoBodyMaxHeight = 520;

// The notes editor's 1-point frame in the brand's border colour, resolved
// each time it is drawn so it follows a change of appearance while open.
class NotesFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Brand::border.resolve(this), 1));
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

} // namespace

RecordEditorSheet::RecordEditorSheet(const QString& title, const QString& confirmLabel,
                                     QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_column->setSpacing(kSpacing);

    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("editorTitle"));
    m_title->setFont(Fonts::tracked(Fonts::system(17, QFont::Bold), 0));
    m_column->addWidget(m_title);

    m_body = new QWidget(this);
    m_bodyColumn = new QVBoxLayout(m_body);
    m_bodyColumn->setContentsMargins(0, 0, 0, 0);
    m_bodyColumn->setSpacing(kSpacing);
    m_column->addWidget(m_body);

    auto* group = new QFrame(m_body);
    group->setObjectName(QStringLiteral("editorForm"));
    group->setFrameShape(QFrame::StyledPanel);
    m_form = new QFormLayout(group);
    m_form->setContentsMargins(14, 12, 14, 12);
    m_form->setHorizontalSpacing(14);
    m_form->setVerticalSpacing(10);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_bodyColumn->addWidget(group);

    // Room the sheet has beyond what it needs (after an error was cleared)
    // stays between the fields and the buttons.
    m_column->addStretch(1);
    m_error = new FormErrorText(this);
    m_error->setObjectName(QStringLiteral("saveError"));
    m_column->addWidget(m_error);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* confirm = new ProminentButton(confirmLabel, this);
    confirm->setTint(Brand::primary);
    m_confirm = confirm;
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    // Return in a field must not save: only a deliberate press does.
    for (QPushButton* button : {m_cancel, m_confirm}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    m_column->addLayout(buttons);

    setSheetWidth(kRecordSheetWidth);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (!m_saving && canSubmit())
            Q_EMIT submitRequested();
    });
}

void RecordEditorSheet::setSaving(bool saving) {
    m_saving = saving;
    updateConfirm();
}

void RecordEditorSheet::setSaveError(const std::optional<QString>& error) {
    m_error->setError(error);
}

void RecordEditorSheet::present() {
    updateConfirm();
    orderFocus();
    open();
}

void RecordEditorSheet::orderFocus() {
    // The buttons are made before the subclass's fields, so left alone the
    // focus would open on Cancel, where typing goes nowhere and a space
    // closes the sheet. Fields come first, in the order they are shown.
    QList<QWidget*> chain;
    QLineEdit* firstText = nullptr;
    for (int row = 0; row < m_form->rowCount(); ++row) {
        for (const auto role : {QFormLayout::FieldRole, QFormLayout::SpanningRole}) {
            QLayoutItem* item = m_form->itemAt(row, role);
            QWidget* field = item ? item->widget() : nullptr;
            if (!field || !(field->focusPolicy() & Qt::TabFocus))
                continue;
            chain.append(field);
            if (!firstText)
                firstText = qobject_cast<QLineEdit*>(field);
        }
    }
    if (m_notes)
        chain.append(m_notes);
    chain.append(m_cancel);
    chain.append(m_confirm);
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain.at(i), chain.at(i + 1));
    if (QWidget* first = firstText ? static_cast<QWidget*>(firstText) : chain.first())
        first->setFocus(Qt::OtherFocusReason);
}

void RecordEditorSheet::updateConfirm() {
    m_confirm->setEnabled(!m_saving && canSubmit());
}

void RecordEditorSheet::setSheetWidth(int width) {
    // Held by the sheet itself, not by its content: what the fields hold (a
    // long site name) must not widen it. An explicit width is one the layout
    // leaves alone.
    setFixedWidth(width);
}

void RecordEditorSheet::addSection(QWidget* section) {
    m_bodyColumn->addWidget(section);
}

void RecordEditorSheet::setBodyMaxHeight(int maxHeight) {
    m_bodyMaxHeight = maxHeight;
    if (!m_scroll) {
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("editorScroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const int at = m_column->indexOf(m_body);
        m_column->removeWidget(m_body);
        m_scroll->setWidget(m_body);
        m_column->insertWidget(at, m_scroll);
        m_body->installEventFilter(this);
    }
    fitScroll();
}

void RecordEditorSheet::fitScroll() {
    if (!m_scroll)
        return;
    // As tall as the content up to the limit, so a short form shows no scroll
    // bar and a growing gallery scrolls instead of pushing the buttons away.
    m_scroll->setFixedHeight(std::min(m_body->sizeHint().height(), m_bodyMaxHeight));
}

bool RecordEditorSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_body && event->type() == QEvent::LayoutRequest)
        fitScroll();
    return QDialog::eventFilter(watched, event);
}

QPlainTextEdit* RecordEditorSheet::addNotes(const QString& caption) {
    auto* block = new QWidget(this);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* label = new QLabel(caption, block);
    label->setFont(Fonts::tracked(Fonts::system(10, QFont::Bold), 0));
    label->setForegroundRole(QPalette::PlaceholderText);
    auto* frame = new NotesFrame(block);
    auto* notes = new QPlainTextEdit(frame);
    notes->setObjectName(QStringLiteral("notesEditor"));
    notes->setFrameShape(QFrame::NoFrame);
    notes->setMinimumHeight(60);
    notes->setMaximumHeight(120);
    notes->setTabChangesFocus(true);
    m_notes = notes;
    auto* inFrame = new QVBoxLayout(frame);
    inFrame->setContentsMargins(4, 4, 4, 4);
    inFrame->addWidget(notes);
    layout->addWidget(label);
    layout->addWidget(frame);
    addSection(block);
    return notes;
}

PhotoGallery* RecordEditorSheet::addPhotoGallery(AppState* state, Photo::EntityType entityType,
                                                 std::optional<QUuid> entityId) {
    PhotoGallery* gallery = nullptr;
    if (state && state->organization()) {
        const bool canUpload = state->membership() && canUploadFiles(state->membership()->role);
        gallery = new PhotoGallery(state->organization()->id, entityType, entityId, canUpload, this);
        addSection(new BrandCard(gallery, this));
    }
    setBodyMaxHeight(kPhotoBodyMaxHeight);
    return gallery;
}
