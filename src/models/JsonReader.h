#pragma once

#include "errors/DecodingError.h"
#include "models/Enumeration.h"
#include "models/JsonScanner.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>
#include <QVarLengthArray>

#include <algorithm>
#include <optional>
#include <string_view>

// One link of the coding path. Paths are only turned into text when decoding
// fails, so the happy path allocates nothing for them.
struct CodingPathNode {
    const CodingPathNode* parent = nullptr;
    QLatin1StringView key; // member name, or empty for an array position
    qsizetype index = -1;  // array position when >= 0

    QStringList toList() const;
};

// Strict reader over one JSON object: a required key missing or null fails, a
// present value of the wrong JSON type fails even for an optional field, and
// unknown keys are ignored. Every failure is a DecodingError with its path.
class JsonReader {
public:
    JsonReader(const QJsonObject& object, const CodingPathNode* path)
        : m_object(object), m_path(path) {}
    // A row read straight from a reply's text (see json::RowStream).
    JsonReader(const json::ScannedObject& row, const CodingPathNode* path)
        : m_object(emptyObject()), m_row(&row), m_path(path) {}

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

    // A nested object, whole, for records that keep what they do not read.
    QJsonObject nestedObject(QLatin1StringView key) const;

    // Enumerations stored as text: `parse` gives no value for unknown text,
    // which fails as data corrupted naming the type.
    template <typename E>
    E enumeration(QLatin1StringView key, std::optional<E> (*parse)(QStringView),
                  const char* typeName) const {
        return enumerationValue(key, required(key, "String"), parse, typeName);
    }
    template <typename E>
    std::optional<E> optionalEnumeration(QLatin1StringView key,
                                         std::optional<E> (*parse)(QStringView),
                                         const char* typeName) const {
        if (const auto v = optional(key))
            return enumerationValue(key, *v, parse, typeName);
        return std::nullopt;
    }

    // Enumerations with an `EnumCases<E>` table.
    template <typename E> E enumeration(QLatin1StringView key) const {
        return enumeration<E>(key, &fromRaw<E>, enumTypeName<E>());
    }
    template <typename E> std::optional<E> optionalEnumeration(QLatin1StringView key) const {
        return optionalEnumeration<E>(key, &fromRaw<E>, enumTypeName<E>());
    }

    // The object read, for records that keep it whole. A row read straight
    // from a reply's text has no such object: its records read their keys.
    const QJsonObject& object() const {
        Q_ASSERT_X(!m_row, "JsonReader::object", "a row read from a reply's text has no object");
        return m_object;
    }
    const CodingPathNode* path() const { return m_path; }

private:
    // Values are read where they sit, in the object or in the reply's text:
    // materialising a QJsonValue per field costs more than the rest of
    // decoding a row. Each type query on the object is an out-of-line call,
    // so the type is read once per field.
    struct Value {
        QJsonValue::Type type;
        std::optional<QJsonValueConstRef> at;        // in the object
        const json::ScannedValue* scanned = nullptr; // in the text
    };

    // Where a key of this object sits, for failures.
    CodingPathNode nodeOf(QLatin1StringView key) const { return {m_path, key, -1}; }

    // A string value's text (its type already checked).
    static QString text(const Value& v);
    // Text short enough to widen on the stack is not copied to the heap.
    using TextBuffer = QVarLengthArray<char16_t, 64>;
    // A string value as UTF-16, in `buffer` or `owned`.
    QStringView textView(QLatin1StringView key, const Value& v, TextBuffer& buffer,
                         QString& owned) const;

    template <typename E>
    E enumerationValue(QLatin1StringView key, const Value& v,
                       std::optional<E> (*parse)(QStringView), const char* typeName) const {
        TextBuffer buffer;
        QString owned;
        const QStringView text = textView(key, v, buffer, owned);
        if (auto value = parse(text))
            return *value;
        throw unknownEnum(key, text.toString(), typeName);
    }

    static const QJsonObject& emptyObject();

    // Present, non-null value or a ValueNotFound/KeyNotFound failure.
    Value required(QLatin1StringView key, const char* typeName) const;
    // Present value (null counts as absent), or none.
    std::optional<Value> optional(QLatin1StringView key) const;
    // Failures at a key of this object, or at any node (an array element).
    static DecodingError valueNotFound(const CodingPathNode& at, const char* typeName);
    static DecodingError typeMismatch(const CodingPathNode& at, const char* typeName,
                                      QJsonValue::Type found);
    static DecodingError corrupted(const CodingPathNode& at, const QString& description);
    DecodingError typeMismatch(QLatin1StringView key, const char* typeName,
                               QJsonValue::Type found) const;
    DecodingError corrupted(QLatin1StringView key, const QString& description) const;
    DecodingError unknownEnum(QLatin1StringView key, const QString& text,
                              const char* typeName) const;

    QString stringValue(QLatin1StringView key, Value v) const;
    QUuid uuidValue(QLatin1StringView key, Value v) const;
    static QUuid uuidAt(const CodingPathNode& at, const Value& v);
    double numberValue(QLatin1StringView key, Value v) const;
    int integerValue(QLatin1StringView key, Value v) const;
    qint64 integer64Value(QLatin1StringView key, Value v) const;
    bool booleanValue(QLatin1StringView key, Value v) const;
    QDateTime dateValue(QLatin1StringView key, Value v) const;
    QDate dayValue(QLatin1StringView key, Value v) const;
    QList<QUuid> uuidListValue(QLatin1StringView key, Value v) const;
    QJsonObject nestedObjectValue(QLatin1StringView key, Value v) const;

    // Finds a key's value; none when the key is absent.
    std::optional<Value> find(QLatin1StringView key) const;

    // Only single-object replies are read from a parsed object; lists are
    // read from their text.
    const QJsonObject& m_object;
    const json::ScannedObject* m_row = nullptr;
    const CodingPathNode* m_path;
};

namespace json {

// The reply must be a JSON object: invalid text fails as data corrupted at
// the empty path, an array as a type mismatch.
QJsonObject parseObject(const QByteArray& body);

// A record type T provides `static T fromJson(const JsonReader&)`.
template <typename T> T decodeObject(const QJsonObject& object) {
    return T::fromJson(JsonReader(object, nullptr));
}

template <typename T> T decodeObject(const QByteArray& body) {
    return decodeObject<T>(parseObject(body));
}

// The canonical 36-character text form of a UUID (either letter case); none
// for anything else, braces included.
std::optional<QUuid> parseUuid(QStringView text);

// The canonical text form of a UUID read from bytes, as above.
std::optional<QUuid> parseUuid(std::string_view text);

// Rows are decoded as they are read from the reply's text, so no parsed
// document of the whole reply is built.
template <typename T> QList<T> decodeList(const QByteArray& body) {
    RowStream rows(body);
    QList<T> out;
    ScannedObject row;
    try {
        while (rows.next(row)) {
            const CodingPathNode node{nullptr, {}, rows.index()};
            out.append(T::fromJson(JsonReader(row, &node)));
            // Rows of one reply are much alike: the first tells how many fit.
            // (No row with the keys a record needs is under 64 bytes.)
            if (out.size() == 1)
                out.reserve(rows.size() / std::max<qsizetype>(rows.consumed(), 64) + 1);
        }
    } catch (const DecodingError&) {
        // Text that is not JSON at all is the failure to report, wherever
        // it sits.
        rows.checkRest();
        throw;
    }
    return out;
}

} // namespace json
