/*
 * Builds a stacked layout of three pages (a centred spinner, an error panel with Retry, the
 * caller's content) and picks one from two held values, loading and error. setState, setLoading
 * and setError all store those values and call showPanel. showPanel asks panelFor which page wins
 * and switches the stack to it, refreshing the error label's text only when the error page is
 * chosen.
 */
#include "components/AsyncContent.h"

#include "components/ProminentButton.h"
#include "components/Spinner.h"
#include "components/SymbolView.h"
#include "theme/Brand.h"
#include "theme/Fonts.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

QWidget* centredSpinner() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(new Spinner(Spinner::Size::Large), 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}

} // namespace

// Checked in order, so loading with an error present still gives Spinner, and an error holding an
// empty string gives Error, not Content.
AsyncContent::Panel AsyncContent::panelFor(bool isLoading, const std::optional<QString>& error) {
    if (isLoading)
        return Panel::Spinner;
    if (error)
        return Panel::Error;
    return Panel::Content;
}

// A null content is replaced by an empty widget, so the third page and content() are never null.
AsyncContent::AsyncContent(QWidget* content, QWidget* parent)
    : QWidget(parent), m_stack(new QStackedLayout(this)),
      m_content(content ? content : new QWidget) {
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_spinnerPage = centredSpinner();

    m_errorPage = new QWidget;
    auto* errorLayout = new QVBoxLayout(m_errorPage);
    errorLayout->setSpacing(12);
    errorLayout->setContentsMargins(16, 16, 16, 16);
    errorLayout->addStretch();
    auto* triangle = new SymbolView(QStringLiteral("exclamationmark.triangle"), 32);
    triangle->setColor(Brand::warn);
    errorLayout->addWidget(triangle, 0, Qt::AlignHCenter);
    auto* heading = new QLabel(tr("Could not load"));
    heading->setFont(Fonts::headline());
    errorLayout->addWidget(heading, 0, Qt::AlignHCenter);
    m_errorText = new QLabel;
    // Error texts come from the backend: never interpret them as markup.
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setFont(Fonts::callout());
    m_errorText->setForegroundRole(QPalette::PlaceholderText);
    m_errorText->setAlignment(Qt::AlignHCenter);
    m_errorText->setWordWrap(true);
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Added without alignment so the label takes the row's width and wraps to
    // it; aligned in the layout it would keep its one-line width and cut lines.
    errorLayout->addWidget(m_errorText);
    m_retry = new ProminentButton(tr("Retry"));
    errorLayout->addWidget(m_retry, 0, Qt::AlignHCenter);
    errorLayout->addStretch();
    connect(m_retry, &QPushButton::clicked, this, &AsyncContent::retryRequested);

    // showPanel runs once here so the starting state (not loading, no error) shows the content
    // page rather than the first-added spinner.
    m_stack->addWidget(m_spinnerPage);
    m_stack->addWidget(m_errorPage);
    m_stack->addWidget(m_content);
    showPanel();
}

QString AsyncContent::errorText() const {
    return m_errorText->text();
}

void AsyncContent::setState(bool isLoading, const std::optional<QString>& error) {
    m_isLoading = isLoading;
    m_error = error;
    showPanel();
}

void AsyncContent::showPanel() {
    m_panel = panelFor(m_isLoading, m_error);
    switch (m_panel) {
    case Panel::Spinner:
        m_stack->setCurrentWidget(m_spinnerPage);
        break;
    case Panel::Error:
        // Dereferenced only here, because panelFor returns Error only when m_error holds a value.
        m_errorText->setText(*m_error);
        m_stack->setCurrentWidget(m_errorPage);
        break;
    case Panel::Content:
        m_stack->setCurrentWidget(m_content);
        break;
    }
}
