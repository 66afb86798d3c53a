/*
 * Collects a record's keys into one QJsonObject through chained setters that each return the
 * writer, so a toJson can build a body in one expression and end with take(). Each optional setter
 * calls its plain counterpart only when a value is present. That keeps the text form of ids,
 * numbers and timestamps in one place each.
 */
#include "models/JsonWriter.h"

#include "errors/EncodingError.h"
#include "models/AppDate.h"
#include "models/SupabaseDateFormatters.h"

#include <QJsonArray>

#include <cmath>

namespace json {

QString uuidText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace json

JsonWriter& JsonWriter::string(QLatin1StringView key, const QString& value) {
    m_object.insert(key, value);
    return *this;
}

JsonWriter& JsonWriter::optionalString(QLatin1StringView key, const std::optional<QString>& value) {
    if (value)
        string(key, *value);
    return *this;
}

JsonWriter& JsonWriter::uuid(QLatin1StringView key, const QUuid& value) {
    m_object.insert(key, json::uuidText(value));
    return *this;
}

JsonWriter& JsonWriter::optionalUuid(QLatin1StringView key, const std::optional<QUuid>& value) {
    if (value)
        uuid(key, *value);
    return *this;
}

JsonWriter& JsonWriter::number(QLatin1StringView key, double value) {
    // QJsonValue would silently turn inf and nan into null.
    if (!std::isfinite(value)) {
        // Throwing here, before take(), means no body is produced with a null in place of the
        // number. The error carries the offending key's name.
        throw EncodingError(QString(key));
    }
    m_object.insert(key, value);
    return *this;
}

JsonWriter& JsonWriter::optionalNumber(QLatin1StringView key, const std::optional<double>& value) {
    if (value)
        number(key, *value);
    return *this;
}

JsonWriter& JsonWriter::integer(QLatin1StringView key, qint64 value) {
    m_object.insert(key, value);
    return *this;
}

JsonWriter& JsonWriter::boolean(QLatin1StringView key, bool value) {
    m_object.insert(key, value);
    return *this;
}

JsonWriter& JsonWriter::date(QLatin1StringView key, const QDateTime& value) {
    m_object.insert(key, SupabaseDateFormatters::format(value));
    return *this;
}

JsonWriter& JsonWriter::optionalDate(QLatin1StringView key, const std::optional<QDateTime>& value) {
    if (value)
        date(key, *value);
    return *this;
}

JsonWriter& JsonWriter::optionalDay(QLatin1StringView key, const std::optional<QDate>& value) {
    // encodeDay turns the day into text or none. With no text the key is left out, as with the
    // other optional setters.
    if (const auto text = AppDate::encodeDay(value))
        string(key, *text);
    return *this;
}

JsonWriter& JsonWriter::uuidList(QLatin1StringView key, const QList<QUuid>& value) {
    QJsonArray array;
    for (const QUuid& id : value)
        array.append(json::uuidText(id));
    // An empty list still writes an empty array rather than leaving the key out.
    m_object.insert(key, array);
    return *this;
}
