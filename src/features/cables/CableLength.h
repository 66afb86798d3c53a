#pragma once

#include <QString>

#include <optional>

// A cable run's length as the cables screen shows and reads it. Both ways run
// in the C locale whatever the user's locale, so "12.5" means twelve and a
// half on a German desktop too, and a comma is never a decimal mark.
namespace CableLength {

// The table's text: the nearest whole number ("%.0f", halves to even), no
// grouping.
QString display(double feet);

// The editor's text for a stored length: whole numbers as their digits, any
// other length as the shortest text that reads back as the same number, so
// saving untouched stores the same length.
QString editText(double feet);

// The typed text as a number: it must not start with white space and strtod
// must read it to its end. "inf" and "nan" give non-finite numbers (refused
// when the request is built), and so does a length beyond the largest double.
std::optional<double> parse(const QString& text);

} // namespace CableLength
