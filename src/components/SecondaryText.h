#pragma once

#include <QString>

class QFont;
class QLabel;
class QWidget;

// Plain text in the dimmed secondary colour: explanations under a card's
// heading, captions under a value, error lines. Wrapped texts take as many
// lines as they need.
namespace SecondaryText {

enum class Wrap { no, yes };

QLabel* label(const QString& text, const QFont& font, Wrap wrap, QWidget* parent = nullptr);

} // namespace SecondaryText
