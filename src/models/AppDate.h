#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

// Date texts of the screens and the encoding of date-only values.
//
// A date-only value (a punch item's due date) is a calendar day, not an
// instant: the day a user picks is the day stored and the day shown in every
// time zone. Such days travel as "yyyy-MM-dd" and are read back as that same
// day; they are never shifted through the local zone.
namespace AppDate {

// The UTC day of an instant as "yyyy-MM-dd"; none for none.
std::optional<QString> encodeDateOnly(const std::optional<QDateTime>& instant);

// A calendar day as "yyyy-MM-dd"; none for none or an invalid date.
std::optional<QString> encodeDay(const std::optional<QDate>& day);

// An instant as a medium date (no time) in the user's locale and time zone,
// e.g. "Mar 5, 2024"; "—" for none.
QString display(const std::optional<QDateTime>& instant);

// A calendar day as a medium date in the user's locale, unshifted; "—" for none.
QString displayDay(const std::optional<QDate>& day);

// The medium date text of a day in `locale`: its long form without weekday and
// with abbreviated month names.
QString mediumDate(QDate day, const QLocale& locale);
// That form's pattern, for date fields that show days the way tables do.
QString mediumDatePattern(const QLocale& locale);

} // namespace AppDate
