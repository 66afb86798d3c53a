#include "components/records/RecordEditorSheet.h"

#include "components/ProminentButton.h"
#include "theme/Brand.h"
#include "theme/Fonts.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kSheetWidth = 520;
constexpr int kMargin = 24;
constexpr int kSpacing = 16;

// As tall as its content up to a limit, and growing or shrinking with it (a
// row shown, photos arriving), so the sheet scrolls only when it must.
class BoundedScrollArea final : public QScrollArea {
public:
    BoundedScrollArea(QWidget* content, int maxHeight, QWidget* parent)
        : QScrollArea(parent), m_maxHeight(maxHeight) {
        setWidget(content);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
        content->installEventFilter(this);
    }

    QSize sizeHint() const override {
        const QSize content = widget()->sizeHint();
        return {content.width(), std::min(content.height(), m_maxHeight)};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    int m_maxHeight;
};

// The brand's thin border around a child, resolved each time it is drawn so
// it follows a change of theme (a style sheet would keep the first colours).
class BorderFrame final : public QWidget {
public:
    explicit BorderFrame(QWidget* parent) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(kBorderInset, kBorderInset, kBorderInset, kBorderInset);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Brand::border.resolve(this), 1));
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kBorderRadius,
                                kBorderRadius);
    }

private:
    static constexpr int kBorderInset = 3;
    static constexpr qreal kBorderRadius = 6;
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
    m_column->setSizeConstraint(QLayout::SetMinAndMaxSize);

    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("editorTitle"));
    m_title->setFont(Fonts::tracked(Fonts::system(17, QFont::Bold), 0));
    m_column->addWidget(m_title);
    setSheetWidth(kSheetWidth);

    auto* group = new QFrame(this);
    group->setObjectName(QStringLiteral("editorForm"));
    group->setFrameShape(QFrame::StyledPanel);
    m_form = new QFormLayout(group);
    m_form->setContentsMargins(14, 12, 14, 12);
    m_form->setHorizontalSpacing(14);
    m_form->setVerticalSpacing(10);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_column->addWidget(group);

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

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (!m_saving && canSubmit())
            Q_EMIT submitRequested();
    });
}

void RecordEditorSheet::setSheetWidth(int width) {
    // The layout sets the sheet's size limits from its content (so the height
    // follows rows shown and hidden) and would undo a fixed width; a title as
    // wide as the column holds the width instead.
    m_title->setMinimumWidth(width - 2 * kMargin);
    m_title->setMaximumWidth(width - 2 * kMargin);
}

void RecordEditorSheet::setSaving(bool saving) {
    m_saving = saving;
    updateConfirm();
}

void RecordEditorSheet::present() {
    updateConfirm();
    open();
}

void RecordEditorSheet::updateConfirm() {
    m_confirm->setEnabled(!m_saving && canSubmit());
}

void RecordEditorSheet::addSection(QWidget* section) {
    m_column->insertWidget(m_column->count() - 1, section);
}

QPlainTextEdit* RecordEditorSheet::addNotes(const QString& caption) {
    auto* block = new QWidget(this);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* label = new QLabel(caption, block);
    label->setFont(Fonts::tracked(Fonts::system(10, QFont::Bold), 0));
    label->setForegroundRole(QPalette::PlaceholderText);
    auto* frame = new BorderFrame(block);
    auto* notes = new QPlainTextEdit(frame);
    notes->setObjectName(QStringLiteral("notesEditor"));
    notes->setFrameShape(QFrame::NoFrame);
    notes->setMinimumHeight(60);
    notes->setMaximumHeight(120);
    notes->setTabChangesFocus(true);
    frame->layout()->addWidget(notes);
    layout->addWidget(label);
    layout->addWidget(frame);
    addSection(block);
    return notes;
}

void RecordEditorSheet::scrollBody(int maxHeight) {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);
    // Everything between the title (first) and the buttons (last).
    while (m_column->count() > 2) {
        QLayoutItem* item = m_column->takeAt(1);
        if (QWidget* widget = item->widget())
            layout->addWidget(widget);
        delete item;
    }
    m_column->insertWidget(1, new BoundedScrollArea(body, maxHeight, this));
}
