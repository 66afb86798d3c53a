#include "models/AppDate.h"

#include <QLocale>
#include <QRegularExpression>

namespace AppDate {

namespace {

const QString& emDash() {
    static const QString dash(QChar(0x2014));
    return dash;
}

} // namespace

// Qt has short and long date formats but no medium one. The long format with
// the weekday dropped and month names abbreviated gives "Mar 5, 2024" in US
// English and the matching form in other locales.
QString mediumDatePattern(const QLocale& locale) {
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("d{4}[,.]?\\s*"));
    pattern.remove(weekday);
    static const QRegularExpression fullMonth(QStringLiteral("M{4}"));
    pattern.replace(fullMonth, QStringLiteral("MMM"));
    return pattern.trimmed();
}

std::optional<QString> encodeDateOnly(const std::optional<QDateTime>& instant) {
    if (!instant || !instant->isValid())
        return std::nullopt;
    return encodeDay(instant->toUTC().date());
}

std::optional<QString> encodeDay(const std::optional<QDate>& day) {
    if (!day || !day->isValid())
        return std::nullopt;
    return day->toString(QStringLiteral("yyyy-MM-dd"));
}

QString mediumDate(QDate day, const QLocale& locale) {
    return locale.toString(day, mediumDatePattern(locale));
}

QString display(const std::optional<QDateTime>& instant) {
    if (!instant || !instant->isValid())
        return emDash();
    return mediumDate(instant->toLocalTime().date(), QLocale());
}

QString displayDay(const std::optional<QDate>& day) {
    if (!day || !day->isValid())
        return emDash();
    return mediumDate(*day, QLocale());
}

} // namespace AppDate
