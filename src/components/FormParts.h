#pragma once

class ProminentButton;
class QLabel;
class QString;
class QWidget;
class Spinner;

// The pieces the sign-in and onboarding forms share.
namespace FormParts {

// A form's main button in the primary colour, with a small spinner at its
// leading edge that the form shows while its request runs.
struct BusyButton {
    ProminentButton* button;
    Spinner* spinner;
};
BusyButton busyButton(const QString& text, QWidget* parent);

// The bold, receding caption over a text field.
QLabel* fieldCaption(const QString& text, QWidget* parent);

// The value of a labelled row (an e-mail, a role): plain text, selectable.
QLabel* valueLabel(const QString& objectName, QWidget* parent);

} // namespace FormParts
