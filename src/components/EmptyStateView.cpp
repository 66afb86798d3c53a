/*
 * Stacks a symbol, a title, a message and an optional button in a centred column between two
 * stretches. A click runs whatever action is stored at that moment. setPrimaryAction both stores
 * the action and decides whether the button shows, so the constructor sends its arguments through
 * it.
 */
#include "components/EmptyStateView.h"

#include "components/ProminentButton.h"
#include "components/SymbolView.h"
#include "theme/Brand.h"
#include "theme/Fonts.h"

#include <QLabel>
#include <QVBoxLayout>

EmptyStateView::EmptyStateView(const QString& icon, const QString& title, const QString& message,
                               const std::optional<QString>& primaryActionLabel,
                               Action primaryAction, QWidget* parent)
    : QWidget(parent), m_icon(new SymbolView(icon, 36)), m_title(new QLabel(title)),
      m_message(new QLabel(message)), m_button(new ProminentButton(QString())) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(14);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->addStretch();

    m_icon->setColorRole(QPalette::PlaceholderText);
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);

    // Plain text, so a title or message containing markup characters is shown as typed.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(Fonts::system(15, QFont::Bold));
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    layout->addWidget(m_title);

    m_message->setTextFormat(Qt::PlainText);
    m_message->setFont(Fonts::callout());
    m_message->setForegroundRole(QPalette::PlaceholderText);
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->setWordWrap(true);
    layout->addWidget(m_message);

    m_button->setObjectName(QStringLiteral("emptyStateAction"));
    m_button->setTint(Brand::primary);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    connect(m_button, &QPushButton::clicked, this, [this] {
        // Copy first: the action may replace this view's action or delete the view.
        const Action action = m_action;
        if (action)
            action();
    });
    layout->addStretch();

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setPrimaryAction(primaryActionLabel, std::move(primaryAction));
}

void EmptyStateView::setIcon(const QString& icon) {
    m_icon->setName(icon);
}

void EmptyStateView::setTitle(const QString& title) {
    m_title->setText(title);
}

void EmptyStateView::setMessage(const QString& message) {
    m_message->setText(message);
}

void EmptyStateView::setPrimaryAction(const std::optional<QString>& label, Action action) {
    m_action = std::move(action);
    // An empty std::function counts as absent, so a label with no action still hides the button.
    const bool shown = label.has_value() && static_cast<bool>(m_action);
    m_button->setText(label.value_or(QString()));
    m_button->setVisible(shown);
}

QString EmptyStateView::title() const {
    return m_title->text();
}

QString EmptyStateView::message() const {
    return m_message->text();
}

QPushButton* EmptyStateView::actionButton() const {
    // isVisibleTo is measured against this view, so the button is returned while the view itself
    // is hidden, as long as setPrimaryAction showed it.
    return m_button->isVisibleTo(this) ? m_button : nullptr;
}
