/*
 * Small factories that create and style widgets under the given parent; the caller places them in
 * its own layout.
 */
#include "components/FormParts.h"

#include "components/ProminentButton.h"
#include "components/Spinner.h"
#include "theme/Brand.h"
#include "theme/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>

namespace FormParts {

BusyButton busyButton(const QString& text, QWidget* parent) {
    auto* button = new ProminentButton(text, parent);
    button->setTint(Brand::primary);
    // Not auto-default, so having focus in a dialog does not make it the button that Return
    // presses.
    button->setAutoDefault(false);
    QFont font = button->font();
    font.setWeight(QFont::DemiBold);
    button->setFont(font);
    // The layout lives inside the button itself: the spinner sits at its leading edge and a
    // stretch takes the rest. Showing and hiding the spinner is left to the form.
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(12, 0, 12, 0);
    auto* spinner = new Spinner(Spinner::Size::Small, button);
    row->addWidget(spinner, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return {button, spinner};
}

QLabel* fieldCaption(const QString& text, QWidget* parent) {
    auto* caption = new QLabel(text, parent);
    QFont font = Fonts::caption();
    font.setBold(true);
    caption->setFont(font);
    caption->setForegroundRole(QPalette::PlaceholderText);
    return caption;
}

QLabel* valueLabel(const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace FormParts
