/*
 * Reads backend timestamp text into UTC QDateTimes and writes them back in one fixed form. parse
 * tries four fixed-position layouts in turn: a fraction with a zone, whole seconds with a zone,
 * exactly six fraction digits with no zone, and a bare date. The small readers check digits and
 * separators at fixed offsets, and utc turns a date, a time of day and an offset into an instant.
 */
#include "models/SupabaseDateFormatters.h"

namespace {

// Reads exactly `count` ASCII digits at `pos`; -1 when any is not a digit.
int digits(QStringView s, qsizetype pos, int count) {
    // Running off the end counts as a failure, so short text is never read past its size.
    if (pos + count > s.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = s[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

bool at(QStringView s, qsizetype pos, char16_t c) {
    return pos < s.size() && s[pos].unicode() == c;
}

std::optional<QDate> readDate(QStringView s) {
    const int year = digits(s, 0, 4);
    const int month = digits(s, 5, 2);
    const int day = digits(s, 8, 2);
    // The separators are checked as well as the digits, so text with slashes in place of dashes
    // fails.
    if (year < 0 || month < 0 || day < 0 || !at(s, 4, u'-') || !at(s, 7, u'-'))
        return std::nullopt;
    const QDate date(year, month, day);
    // Digits alone allow impossible days such as month 02 day 30; QDate rejects those here.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// "THH:mm:ss" starting at 10, as milliseconds into the day; none for a time
// QTime would refuse.
std::optional<qint64> readTime(QStringView s, int milliseconds) {
    const int h = digits(s, 11, 2);
    const int m = digits(s, 14, 2);
    const int sec = digits(s, 17, 2);
    if (!at(s, 10, u'T') || h < 0 || m < 0 || sec < 0 || !at(s, 13, u':') || !at(s, 16, u':'))
        return std::nullopt;
    // Hour 24 and second 60 are refused, as is any millisecond value outside 0 to 999.
    if (h > 23 || m > 59 || sec > 59 || milliseconds < 0 || milliseconds > 999)
        return std::nullopt;
    // For 08:30:15 with 250 ms: ((8*60+30)*60+15)*1000+250 = 30615250.
    return ((h * 60 + m) * 60 + sec) * qint64(1000) + milliseconds;
}

// Fraction digits starting at `pos` (after the '.'); returns milliseconds and
// advances `pos`. At least one digit; extra precision beyond ms is dropped.
std::optional<int> readFraction(QStringView s, qsizetype& pos) {
    const qsizetype start = pos;
    int ms = 0;
    int taken = 0;
    while (pos < s.size() && s[pos].unicode() >= u'0' && s[pos].unicode() <= u'9') {
        // Only the first three digits count: ".123456" gives 123, and pos ends past all six
        // digits.
        if (taken < 3) {
            ms = ms * 10 + (s[pos].unicode() - u'0');
            ++taken;
        }
        ++pos;
    }
    if (pos == start)
        return std::nullopt;
    // Short fractions are scaled up: ".5" gives 500 and ".05" gives 50.
    while (taken < 3) {
        ms *= 10;
        ++taken;
    }
    return ms;
}

// "Z" or "+hh:mm"/"-hh:mm" that must end the text; offset in seconds.
std::optional<int> readZone(QStringView s, qsizetype pos) {
    if (at(s, pos, u'Z') && pos + 1 == s.size())
        return 0;
    if (!(at(s, pos, u'+') || at(s, pos, u'-')) || pos + 6 != s.size())
        return std::nullopt;
    const int h = digits(s, pos + 1, 2);
    const int m = digits(s, pos + 4, 2);
    if (h < 0 || m < 0 || !at(s, pos + 3, u':') || h > 23 || m > 59)
        return std::nullopt;
    // "+05:30" gives (5*60+30)*60 = 19800 seconds; a leading '-' makes it negative.
    const int offset = (h * 60 + m) * 60;
    return at(s, pos, u'-') ? -offset : offset;
}

// Built from milliseconds since the epoch: going through QDate/QTime and
// addSecs costs more than the rest of reading a timestamp.
QDateTime utc(QDate date, qint64 msOfDay, int offsetSeconds) {
    constexpr qint64 unixEpochJulianDay = 2440588;
    constexpr qint64 msPerDay = 86400000;
    // Subtracting the offset turns local time into UTC: 10:00 at +02:00 becomes 08:00 UTC.
    const qint64 ms = (date.toJulianDay() - unixEpochJulianDay) * msPerDay + msOfDay -
                      qint64(offsetSeconds) * 1000;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

std::optional<QDateTime> parseWithFractional(QStringView s) {
    if (!at(s, 19, u'.'))
        return std::nullopt;
    qsizetype pos = 20;
    const auto ms = readFraction(s, pos);
    if (!ms)
        return std::nullopt;
    const auto zone = readZone(s, pos);
    const auto date = readDate(s);
    const auto time = readTime(s, *ms);
    if (!zone || !date || !time)
        return std::nullopt;
    return utc(*date, *time, *zone);
}

std::optional<QDateTime> parsePlain(QStringView s) {
    const auto zone = readZone(s, 19);
    const auto date = readDate(s);
    const auto time = readTime(s, 0);
    if (!zone || !date || !time)
        return std::nullopt;
    return utc(*date, *time, *zone);
}

std::optional<QDateTime> parseNoZone(QStringView s) {
    // Only text of exactly 26 characters with six fraction digits matches. The first three digits
    // become milliseconds, and the text is taken as UTC.
    if (s.size() != 26 || !at(s, 19, u'.') || digits(s, 20, 6) < 0)
        return std::nullopt;
    const auto date = readDate(s);
    const auto time = readTime(s, digits(s, 20, 3));
    if (!date || !time)
        return std::nullopt;
    return utc(*date, *time, 0);
}

std::optional<QDateTime> parseDateOnly(QStringView s) {
    if (s.size() != 10)
        return std::nullopt;
    const auto date = readDate(s);
    if (!date)
        return std::nullopt;
    // A bare date becomes midnight UTC of that day.
    return utc(*date, 0, 0);
}

} // namespace

namespace SupabaseDateFormatters {

std::optional<QDateTime> parse(QStringView text) {
    // The layouts exclude each other by the character at 19 and by length, so at most one can
    // succeed. Text that matches none yields none.
    if (auto d = parseWithFractional(text))
        return d;
    if (auto d = parsePlain(text))
        return d;
    if (auto d = parseNoZone(text))
        return d;
    return parseDateOnly(text);
}

QString format(const QDateTime& date) {
    // Any input zone is converted to UTC first, so 10:00 at +02:00 is written as 08:00:00.000Z.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

} // namespace SupabaseDateFormatters
