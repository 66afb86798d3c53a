#pragma once

#include "errors/DecodingError.h"
#include "models/Enumeration.h"

#include <QByteArray>
#include <QCborMap>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// One link of the coding path. Paths are only turned into text when decoding
// fails, so the happy path allocates nothing for them.
struct CodingPathNode {
    const CodingPathNode* parent = nullptr;
    QLatin1StringView key; // member name, or empty for an array position
    qsizetype index = -1;  // array position when >= 0

    QStringList toList() const;
    QStringList toListWith(QLatin1StringView key) const;
};

// Strict reader over one JSON object: a required key missing or null fails, a
// present value of the wrong JSON type fails even for an optional field, and
// unknown keys are ignored. Every failure is a DecodingError with its path.
class JsonReader {
public:
    JsonReader(const QJsonObject& object, const CodingPathNode* path)
        : m_object(object), m_keys(QCborMap::fromJsonObject(object)), m_path(path) {}

    QString string(QLatin1StringView key) const;
    std::optional<QString> optionalString(QLatin1StringView key) const;

    QUuid uuid(QLatin1StringView key) const;
    std::optional<QUuid> optionalUuid(QLatin1StringView key) const;

    double number(QLatin1StringView key) const;
    std::optional<double> optionalNumber(QLatin1StringView key) const;

    int integer(QLatin1StringView key) const;
    std::optional<int> optionalInteger(QLatin1StringView key) const;

    qint64 integer64(QLatin1StringView key) const;
    std::optional<qint64> optionalInteger64(QLatin1StringView key) const;

    bool boolean(QLatin1StringView key) const;
    std::optional<bool> optionalBoolean(QLatin1StringView key) const;

    // Timestamps in any of the backend's read forms.
    QDateTime date(QLatin1StringView key) const;
    std::optional<QDateTime> optionalDate(QLatin1StringView key) const;

    // A calendar day: any of the timestamp read forms, taken as its UTC day, so
    // "2024-05-01" is 1 May wherever the program runs.
    QDate day(QLatin1StringView key) const;
    std::optional<QDate> optionalDay(QLatin1StringView key) const;

    QList<QUuid> uuidList(QLatin1StringView key) const;
    std::optional<QList<QUuid>> optionalUuidList(QLatin1StringView key) const;

    // Enumerations stored as text: `parse` gives no value for unknown text,
    // which fails as data corrupted naming the type.
    template <typename E>
    E enumeration(QLatin1StringView key, std::optional<E> (*parse)(QStringView),
                  const char* typeName) const {
        const QString text = string(key);
        if (auto value = parse(text))
            return *value;
        throw unknownEnum(key, text, typeName);
    }
    template <typename E>
    std::optional<E> optionalEnumeration(QLatin1StringView key,
                                         std::optional<E> (*parse)(QStringView),
                                         const char* typeName) const {
        const auto text = optionalString(key);
        if (!text)
            return std::nullopt;
        if (auto value = parse(*text))
            return value;
        throw unknownEnum(key, *text, typeName);
    }

    // Enumerations with an `EnumCases<E>` table.
    template <typename E> E enumeration(QLatin1StringView key) const {
        return enumeration<E>(key, &fromRaw<E>, enumTypeName<E>());
    }
    template <typename E> std::optional<E> optionalEnumeration(QLatin1StringView key) const {
        return optionalEnumeration<E>(key, &fromRaw<E>, enumTypeName<E>());
    }

    const QJsonObject& object() const { return m_object; }
    const CodingPathNode* path() const { return m_path; }

private:
    // Values are read through references into the object: materialising a
    // QJsonValue per field costs more than the rest of decoding a row. Each
    // type query is an out-of-line call, so the type is read once per field.
    struct Value {
        QJsonValueConstRef ref;
        QJsonValue::Type type;
    };

    // Present, non-null value or a ValueNotFound/KeyNotFound failure.
    Value required(QLatin1StringView key, const char* typeName) const;
    // Present value (null counts as absent), or none.
    std::optional<Value> optional(QLatin1StringView key) const;
    DecodingError typeMismatch(QLatin1StringView key, const char* typeName,
                               QJsonValue::Type found) const;
    DecodingError corrupted(QLatin1StringView key, const QString& description) const;
    DecodingError unknownEnum(QLatin1StringView key, const QString& text,
                              const char* typeName) const;

    QString stringValue(QLatin1StringView key, Value v) const;
    QUuid uuidValue(QLatin1StringView key, Value v) const;
    double numberValue(QLatin1StringView key, Value v) const;
    int integerValue(QLatin1StringView key, Value v) const;
    qint64 integer64Value(QLatin1StringView key, Value v) const;
    bool booleanValue(QLatin1StringView key, Value v) const;
    QDateTime dateValue(QLatin1StringView key, Value v) const;
    QDate dayValue(QLatin1StringView key, Value v) const;
    QList<QUuid> uuidListValue(QLatin1StringView key, Value v) const;

    // Finds where a key sits in the object.
    std::optional<QJsonObject::const_iterator> find(QLatin1StringView key) const;

    const QJsonObject& m_object;
    // The same entries seen as a CBOR map, which shares the object's storage
    // and order: its linear key search compares ASCII keys directly, while
    // the object's sorted search decodes UTF-8 per comparison and costs a
    // third more on a row of a dozen columns.
    QCborMap m_keys;
    const CodingPathNode* m_path;
};

namespace json {

// Parses text as JSON; invalid text fails as data corrupted at the empty path.
QJsonDocument parse(const QByteArray& body);
// The reply must be a JSON array / object; anything else is a type mismatch.
QJsonArray parseArray(const QByteArray& body);
QJsonObject parseObject(const QByteArray& body);

// A record type T provides `static T fromJson(const JsonReader&)`.
template <typename T> T decodeObject(const QJsonObject& object) {
    return T::fromJson(JsonReader(object, nullptr));
}

template <typename T> T decodeObject(const QByteArray& body) {
    return decodeObject<T>(parseObject(body));
}

void throwNotAnObjectAt(qsizetype index, QJsonValue::Type type);

// The canonical 36-character text form of a UUID (either letter case); none
// for anything else, braces included.
std::optional<QUuid> parseUuid(QStringView text);

template <typename T> QList<T> decodeList(const QJsonArray& array) {
    QList<T> out;
    out.reserve(array.size());
    qsizetype i = 0;
    for (auto it = array.begin(); it != array.end(); ++it, ++i) {
        const QJsonValueConstRef value = *it;
        if (!value.isObject())
            throwNotAnObjectAt(i, value.type());
        const CodingPathNode node{nullptr, {}, i};
        const QJsonObject object = value.toObject();
        out.append(T::fromJson(JsonReader(object, &node)));
    }
    return out;
}

template <typename T> QList<T> decodeList(const QByteArray& body) {
    return decodeList<T>(parseArray(body));
}

} // namespace json
