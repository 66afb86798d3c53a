#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

// Date coding of the database interface: four read forms tried in order, one
// write form.
namespace SupabaseDateFormatters {

// 1. internet date-time with fractional seconds and a zone ("Z" or "+hh:mm"),
// 2. the same without fractional seconds,
// 3. "yyyy-MM-ddTHH:mm:ss.SSSSSS" without zone, taken as UTC,
// 4. "yyyy-MM-dd", midnight UTC.
// The whole text must match; none when no form accepts it.
std::optional<QDateTime> parse(QStringView text);

// The write form: UTC, three fractional digits, "Z" (2024-03-05T14:07:09.250Z).
QString format(const QDateTime& date);

} // namespace SupabaseDateFormatters
