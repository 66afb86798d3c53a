/*
 * Builds a window-modal confirmation dialog whose delete button turns on only once the exact word
 * DELETE is typed. Each edit of the field re-runs updateButtons. A press on the enabled button
 * only emits confirmRequested; the dialog itself deletes nothing and does not close on confirm.
 * Its owner drives it from outside: setWorking locks the buttons and Escape while a deletion runs,
 * and setError shows a refusal. With WA_DeleteOnClose, accepting or rejecting destroys the dialog.
 */
#include "features/settings/DeleteAccountSheet.h"

#include "components/FormErrorText.h"
#include "components/FormParts.h"
#include "components/ProminentButton.h"
#include "theme/Brand.h"
#include "theme/Fonts.h"
#include "theme/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// The dialog's fixed width. With 24-pixel margins on both sides, the spacer strut below is 460 -
// 48 = 412 pixels wide.
constexpr int kDeleteSheetWidth = 460;
constexpr int kMargin = 24;
constexpr int kSpacing = 16;
constexpr int kIconSize = 22;
} // namespace

DeleteAccountSheet::DeleteAccountSheet(const QString& email, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Delete account?"));
    setWindowModality(Qt::WindowModal);
    // The dialog is freed when it closes, so any pointer kept to it must be one that clears
    // itself, or it dangles.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(kSpacing);
    // The height follows the wrapped warning; a strut holds the width.
    column->setSizeConstraint(QLayout::SetMinAndMaxSize);
    column->addSpacerItem(new QSpacerItem(kDeleteSheetWidth - 2 * kMargin, 0, QSizePolicy::Fixed,
                                          QSizePolicy::Minimum));

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto* icon = new QLabel(this);
    icon->setPixmap(Icons::get(QStringLiteral("exclamationmark.triangle.fill"), Brand::danger)
                        .pixmap(kIconSize, kIconSize));
    auto* title = new QLabel(QStringLiteral("Delete account?"), this);
    title->setObjectName(QStringLiteral("deleteTitle"));
    title->setFont(Fonts::system(17, QFont::Bold));
    titleRow->addWidget(icon);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    column->addLayout(titleRow);

    m_warning = new QLabel(warningHtml(email), this);
    m_warning->setObjectName(QStringLiteral("deleteWarning"));
    // Rich text is needed so the bold closing sentence renders, which is why warningHtml escapes
    // the address.
    m_warning->setTextFormat(Qt::RichText);
    m_warning->setWordWrap(true);
    m_warning->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_warning);

    auto* confirmBox = new QVBoxLayout;
    confirmBox->setSpacing(6);
    confirmBox->addWidget(FormParts::fieldCaption(QStringLiteral("Type DELETE to confirm"), this));
    m_typed = new QLineEdit(this);
    m_typed->setObjectName(QStringLiteral("deleteConfirmationField"));
    // The placeholder shows the word itself, and canConfirm compares against it exactly. Case and
    // surrounding spaces count, so "delete" or "DELETE " keep the button off.
    m_typed->setPlaceholderText(kConfirmationWord);
    confirmBox->addWidget(m_typed);
    column->addLayout(confirmBox);

    // Room left after a refusal was cleared stays above the buttons.
    column->addStretch(1);
    m_error = new FormErrorText(this);
    m_error->setObjectName(QStringLiteral("deleteError"));
    column->addWidget(m_error);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* destroy = new ProminentButton(QStringLiteral("Delete Account"), this);
    destroy->setTint(Brand::danger);
    m_delete = destroy;
    m_delete->setObjectName(QStringLiteral("deleteAccountButton"));
    // Return in the field must not delete: only a deliberate press does.
    for (QPushButton* button : {m_cancel, m_delete}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_delete);
    column->addLayout(buttons);

    connect(m_typed, &QLineEdit::textChanged, this, &DeleteAccountSheet::updateButtons);
    connect(m_cancel, &QPushButton::clicked, this, &DeleteAccountSheet::reject);
    // The click is checked again through canConfirm, so the signal is emitted only with the word
    // typed and no deletion running.
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (canConfirm())
            Q_EMIT confirmRequested();
    });
    // Sets the starting state: the field is empty, so the delete button starts disabled and Cancel
    // enabled.
    updateButtons();
}

void DeleteAccountSheet::reject() {
    // While a deletion runs, Escape and Cancel are swallowed, so the dialog stays up to show the
    // outcome.
    if (!m_working)
        QDialog::reject();
}

QString DeleteAccountSheet::warningHtml(const QString& email) {
    // An empty address falls back to plain words. A non-empty one is HTML-escaped, so an address
    // containing < shows as typed instead of opening a tag.
    const QString who = email.isEmpty() ? QStringLiteral("your account") : email.toHtmlEscaped();
    return QStringLiteral("This will permanently delete ") + who +
           QStringLiteral(" and any workspace you solo-own. Other team members in shared "
                          "workspaces will keep their access. <b>This cannot be undone.</b>");
}

bool DeleteAccountSheet::canConfirm() const {
    return !m_working && m_typed->text() == kConfirmationWord;
}

void DeleteAccountSheet::setWorking(bool working) {
    m_working = working;
    updateButtons();
}

void DeleteAccountSheet::setError(const std::optional<QString>& error) {
    m_error->setError(error);
}

void DeleteAccountSheet::updateButtons() {
    m_delete->setEnabled(canConfirm());
    // Cancel depends only on the working flag, not on what is typed.
    m_cancel->setEnabled(!m_working);
}
