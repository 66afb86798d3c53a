#include "models/JsonReader.h"

#include "models/SupabaseDateFormatters.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

namespace {

QString nodeText(const CodingPathNode& node) {
    if (node.index >= 0)
        return QStringLiteral("[%1]").arg(node.index);
    return QString(node.key);
}

const char* jsonTypeName(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Null:
        return "null";
    case QJsonValue::Bool:
        return "a bool";
    case QJsonValue::Double:
        return "a number";
    case QJsonValue::String:
        return "a string";
    case QJsonValue::Array:
        return "an array";
    case QJsonValue::Object:
        return "a dictionary";
    case QJsonValue::Undefined:
        break;
    }
    return "nothing";
}

} // namespace

QStringList CodingPathNode::toList() const {
    QStringList out;
    for (const CodingPathNode* n = this; n; n = n->parent)
        out.prepend(nodeText(*n));
    return out;
}

QStringList CodingPathNode::toListWith(QLatin1StringView key) const {
    QStringList out = toList();
    out.append(QString(key));
    return out;
}

namespace {

QStringList pathOf(const CodingPathNode* node) {
    return node ? node->toList() : QStringList{};
}

QStringList pathWith(const CodingPathNode* node, QLatin1StringView key) {
    return node ? node->toListWith(key) : QStringList{QString(key)};
}

} // namespace

QJsonValue JsonReader::required(QLatin1StringView key, const char* typeName) const {
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd()) {
        throw DecodingError(DecodingError::Kind::KeyNotFound, pathOf(m_path),
                            QStringLiteral("No value associated with key \"%1\".").arg(key),
                            QString(key));
    }
    const QJsonValue v = it.value();
    if (v.isNull()) {
        throw DecodingError(DecodingError::Kind::ValueNotFound, pathWith(m_path, key),
                            QStringLiteral("Expected %1 value but found null instead.")
                                .arg(QLatin1StringView(typeName)),
                            QString(), QString::fromLatin1(typeName));
    }
    return v;
}

std::optional<QJsonValue> JsonReader::optional(QLatin1StringView key) const {
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd())
        return std::nullopt;
    const QJsonValue v = it.value();
    if (v.isNull())
        return std::nullopt;
    return v;
}

DecodingError JsonReader::typeMismatch(QLatin1StringView key, const char* typeName,
                                       const QJsonValue& found) const {
    return DecodingError(
        DecodingError::Kind::TypeMismatch, pathWith(m_path, key),
        QStringLiteral("Expected to decode %1 but found %2 instead.")
            .arg(QLatin1StringView(typeName), QLatin1StringView(jsonTypeName(found))),
        QString(), QString::fromLatin1(typeName));
}

DecodingError JsonReader::corrupted(QLatin1StringView key, const QString& description) const {
    return DecodingError(DecodingError::Kind::DataCorrupted, pathWith(m_path, key), description);
}

DecodingError JsonReader::unknownEnum(QLatin1StringView key, const QString& text,
                                      const char* typeName) const {
    return corrupted(key, QStringLiteral("Cannot initialize %1 from invalid String value %2")
                              .arg(QLatin1StringView(typeName), text));
}

QString JsonReader::stringValue(QLatin1StringView key, const QJsonValue& v) const {
    if (!v.isString())
        throw typeMismatch(key, "String", v);
    return v.toString();
}

QUuid JsonReader::uuidValue(QLatin1StringView key, const QJsonValue& v) const {
    if (!v.isString())
        throw typeMismatch(key, "UUID", v);
    const QString text = v.toString();
    // Only the canonical 36-character form is a UUID; QUuid would also take braces.
    const QUuid id = text.size() == 36 ? QUuid::fromString(text) : QUuid();
    if (id.isNull() && text != QLatin1StringView("00000000-0000-0000-0000-000000000000"))
        throw corrupted(key, QStringLiteral("Attempted to decode UUID from invalid UUID string."));
    return id;
}

double JsonReader::numberValue(QLatin1StringView key, const QJsonValue& v) const {
    if (!v.isDouble())
        throw typeMismatch(key, "Double", v);
    return v.toDouble();
}

int JsonReader::integerValue(QLatin1StringView key, const QJsonValue& v) const {
    if (!v.isDouble())
        throw typeMismatch(key, "Int", v);
    const double d = v.toDouble();
    if (d != std::floor(d) || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max()) {
        throw corrupted(key, QStringLiteral("Parsed JSON number <%1> does not fit in Int.").arg(d));
    }
    return static_cast<int>(d);
}

qint64 JsonReader::integer64Value(QLatin1StringView key, const QJsonValue& v) const {
    if (!v.isDouble())
        throw typeMismatch(key, "Int64", v);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    const double d = v.toDouble();
    if (d != std::floor(d) || d < -limit || d >= limit) {
        throw corrupted(key,
                        QStringLiteral("Parsed JSON number <%1> does not fit in Int64.").arg(d));
    }
    // toInteger keeps integers the parser read exactly, beyond double precision.
    return v.toInteger(static_cast<qint64>(d));
}

bool JsonReader::booleanValue(QLatin1StringView key, const QJsonValue& v) const {
    if (!v.isBool())
        throw typeMismatch(key, "Bool", v);
    return v.toBool();
}

QDateTime JsonReader::dateValue(QLatin1StringView key, const QJsonValue& v) const {
    if (!v.isString())
        throw typeMismatch(key, "String", v);
    const QString text = v.toString();
    if (auto date = SupabaseDateFormatters::parse(text))
        return *date;
    throw corrupted(key, QStringLiteral("Unrecognized date format: ") + text);
}

QDate JsonReader::dayValue(QLatin1StringView key, const QJsonValue& v) const {
    return dateValue(key, v).toUTC().date();
}

QList<QUuid> JsonReader::uuidListValue(QLatin1StringView key, const QJsonValue& v) const {
    if (!v.isArray())
        throw typeMismatch(key, "Array<UUID>", v);
    const QJsonArray array = v.toArray();
    QList<QUuid> out;
    out.reserve(array.size());
    const CodingPathNode listNode{m_path, key, -1};
    for (qsizetype i = 0; i < array.size(); ++i) {
        const CodingPathNode itemNode{&listNode, {}, i};
        const QJsonValue item = array.at(i);
        // Report element failures at "key.[i]" by reading through a one-off object.
        if (!item.isString()) {
            throw DecodingError(
                item.isNull() ? DecodingError::Kind::ValueNotFound
                              : DecodingError::Kind::TypeMismatch,
                itemNode.toList(),
                item.isNull() ? QStringLiteral("Expected UUID value but found null instead.")
                              : QStringLiteral("Expected to decode UUID but found %1 instead.")
                                    .arg(QLatin1StringView(jsonTypeName(item))),
                QString(), QStringLiteral("UUID"));
        }
        const QString text = item.toString();
        const QUuid id = text.size() == 36 ? QUuid::fromString(text) : QUuid();
        if (id.isNull())
            throw DecodingError(
                DecodingError::Kind::DataCorrupted, itemNode.toList(),
                QStringLiteral("Attempted to decode UUID from invalid UUID string."));
        out.append(id);
    }
    return out;
}

#define TW_REQUIRED(name, type, typeName, conv)                                                    \
    type JsonReader::name(QLatin1StringView key) const {                                           \
        return conv(key, required(key, typeName));                                                 \
    }
#define TW_OPTIONAL(name, type, conv)                                                              \
    std::optional<type> JsonReader::name(QLatin1StringView key) const {                            \
        if (auto v = optional(key))                                                                \
            return conv(key, *v);                                                                  \
        return std::nullopt;                                                                       \
    }

TW_REQUIRED(string, QString, "String", stringValue)
TW_OPTIONAL(optionalString, QString, stringValue)
TW_REQUIRED(uuid, QUuid, "UUID", uuidValue)
TW_OPTIONAL(optionalUuid, QUuid, uuidValue)
TW_REQUIRED(number, double, "Double", numberValue)
TW_OPTIONAL(optionalNumber, double, numberValue)
TW_REQUIRED(integer, int, "Int", integerValue)
TW_OPTIONAL(optionalInteger, int, integerValue)
TW_REQUIRED(integer64, qint64, "Int64", integer64Value)
TW_OPTIONAL(optionalInteger64, qint64, integer64Value)
TW_REQUIRED(boolean, bool, "Bool", booleanValue)
TW_OPTIONAL(optionalBoolean, bool, booleanValue)
TW_REQUIRED(date, QDateTime, "Date", dateValue)
TW_OPTIONAL(optionalDate, QDateTime, dateValue)
TW_REQUIRED(day, QDate, "Date", dayValue)
TW_OPTIONAL(optionalDay, QDate, dayValue)
TW_REQUIRED(uuidList, QList<QUuid>, "Array<UUID>", uuidListValue)
TW_OPTIONAL(optionalUuidList, QList<QUuid>, uuidListValue)

#undef TW_REQUIRED
#undef TW_OPTIONAL

namespace json {

QJsonDocument parse(const QByteArray& body) {
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        throw DecodingError(DecodingError::Kind::DataCorrupted, {},
                            QStringLiteral("The given data was not valid JSON."));
    }
    return doc;
}

QJsonArray parseArray(const QByteArray& body) {
    const QJsonDocument doc = parse(body);
    if (!doc.isArray()) {
        throw DecodingError(
            DecodingError::Kind::TypeMismatch, {},
            QStringLiteral("Expected to decode Array<Any> but found a dictionary instead."),
            QString(), QStringLiteral("Array<Any>"));
    }
    return doc.array();
}

QJsonObject parseObject(const QByteArray& body) {
    const QJsonDocument doc = parse(body);
    if (!doc.isObject()) {
        throw DecodingError(
            DecodingError::Kind::TypeMismatch, {},
            QStringLiteral(
                "Expected to decode Dictionary<String, Any> but found an array instead."),
            QString(), QStringLiteral("Dictionary<String, Any>"));
    }
    return doc.object();
}

void throwNotAnObjectAt(qsizetype index, const QJsonValue& value) {
    const CodingPathNode node{nullptr, {}, index};
    if (value.isNull()) {
        throw DecodingError(
            DecodingError::Kind::ValueNotFound, node.toList(),
            QStringLiteral("Expected Dictionary<String, Any> value but found null instead."),
            QString(), QStringLiteral("Dictionary<String, Any>"));
    }
    throw DecodingError(
        DecodingError::Kind::TypeMismatch, node.toList(),
        QStringLiteral("Expected to decode Dictionary<String, Any> but found %1 instead.")
            .arg(QLatin1StringView(jsonTypeName(value))),
        QString(), QStringLiteral("Dictionary<String, Any>"));
}

} // namespace json
