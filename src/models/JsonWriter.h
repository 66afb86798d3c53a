#pragma once

#include "models/Enumeration.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// Builds the JSON object of a record or payload. The optional setters leave the
// key out when there is no value, never writing null, so an update never clears
// a stored column. Numbers JSON cannot hold fail with an EncodingError before
// any body exists.
class JsonWriter {
public:
    JsonWriter& string(QLatin1StringView key, const QString& value);
    JsonWriter& optionalString(QLatin1StringView key, const std::optional<QString>& value);

    JsonWriter& uuid(QLatin1StringView key, const QUuid& value);
    JsonWriter& optionalUuid(QLatin1StringView key, const std::optional<QUuid>& value);

    JsonWriter& number(QLatin1StringView key, double value);
    JsonWriter& optionalNumber(QLatin1StringView key, const std::optional<double>& value);

    JsonWriter& integer(QLatin1StringView key, qint64 value);
    JsonWriter& boolean(QLatin1StringView key, bool value);

    // Timestamps in the one write form (UTC, milliseconds, "Z").
    JsonWriter& date(QLatin1StringView key, const QDateTime& value);
    JsonWriter& optionalDate(QLatin1StringView key, const std::optional<QDateTime>& value);

    // A calendar day as date-only text "yyyy-MM-dd".
    JsonWriter& optionalDay(QLatin1StringView key, const std::optional<QDate>& value);

    JsonWriter& uuidList(QLatin1StringView key, const QList<QUuid>& value);

    template <typename E> JsonWriter& enumeration(QLatin1StringView key, E value) {
        return string(key, rawValue(value));
    }

    QJsonObject take() { return std::move(m_object); }

private:
    QJsonObject m_object;
};

namespace json {

// Text form of an id in bodies, filters and storage paths: upper-case, no braces.
QString uuidText(const QUuid& id);

} // namespace json
