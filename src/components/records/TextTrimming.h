#pragma once

#include <QString>

// The two trims the editors apply before they hand a value back.
namespace TextTrimming {

// Removes every Unicode space separator and tabs from both ends; line breaks stay.
QString spacesAndTabs(const QString& text);

// Removes space separators, tabs and line breaks from both ends.
QString whitespaceAndLineBreaks(const QString& text);

} // namespace TextTrimming
