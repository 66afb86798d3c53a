#include "components/SecondaryText.h"

#include <QLabel>

namespace SecondaryText {

QLabel* label(const QString& text, const QFont& font, Wrap wrap, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Shown texts may come from the backend: never markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setWordWrap(wrap == Wrap::yes);
    return label;
}

} // namespace SecondaryText
