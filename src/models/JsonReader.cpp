/*
 * Decodes JSON rows into typed values, reading either from a pre-scanned row (m_row) or from a
 * QJsonObject. Failures are reported as DecodingError with the coding path of the failing key.
 * Each public reader goes from find to required or optional and then to a typed converter.
 * required turns a missing key into KeyNotFound and a null into ValueNotFound; optional treats
 * both as none. Converters reject a wrong JSON type with TypeMismatch and bad content with
 * DataCorrupted. Scanned values are read from their raw text where possible, and the json
 * namespace adds whole-body parsing and a strict UUID parser.
 */
#include "models/JsonReader.h"

#include "models/SupabaseDateFormatters.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <array>
#include <cmath>
#include <limits>
#include <type_traits>

namespace {

// A non-negative index marks an array element and prints as "[i]"; any other node prints its key.
QString nodeText(const CodingPathNode& node) {
    if (node.index >= 0)
        return QStringLiteral("[%1]").arg(node.index);
    return QString(node.key);
}

} // namespace

// Walks parent links up to the root, prepending each node, so the list reads root first; item 2
// under key "ids" gives ["ids", "[2]"].
QStringList CodingPathNode::toList() const {
    QStringList out;
    for (const CodingPathNode* n = this; n; n = n->parent)
        out.prepend(nodeText(*n));
    return out;
}

namespace {

// A reader with no path node is at the top level and reports an empty path.
QStringList pathOf(const CodingPathNode* node) {
    return node ? node->toList() : QStringList{};
}

} // namespace

const QJsonObject& JsonReader::emptyObject() {
    static const QJsonObject empty;
    return empty;
}

// When a scanned row is present, only it is searched. The returned Value carries the JSON type
// plus either the QJsonValue reference or a pointer to the scanned value, never both.
std::optional<JsonReader::Value> JsonReader::find(QLatin1StringView key) const {
    if (m_row) {
        const json::ScannedMember* member =
            m_row->find(std::string_view(key.data(), size_t(key.size())));
        if (!member)
            return std::nullopt;
        return Value{member->value.type, std::nullopt, &member->value};
    }
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd())
        return std::nullopt;
    return Value{(*it).type(), *it, nullptr};
}

// A missing key is reported at the reader's own path with the key given separately, while a null
// is reported at the path that includes the key.
JsonReader::Value JsonReader::required(QLatin1StringView key, const char* typeName) const {
    const auto v = find(key);
    if (!v) {
        throw DecodingError(DecodingError::Kind::KeyNotFound, pathOf(m_path),
                            QStringLiteral("No value associated with key \"%1\".").arg(key),
                            QString(key));
    }
    if (v->type == QJsonValue::Null)
        throw valueNotFound(nodeOf(key), typeName);
    return *v;
}

std::optional<JsonReader::Value> JsonReader::optional(QLatin1StringView key) const {
    auto v = find(key);
    if (!v || v->type == QJsonValue::Null)
        return std::nullopt;
    return v;
}

DecodingError JsonReader::valueNotFound(const CodingPathNode& at, const char* typeName) {
    return DecodingError(DecodingError::Kind::ValueNotFound, at.toList(),
                         QStringLiteral("Expected %1 value but found null instead.")
                             .arg(QLatin1StringView(typeName)),
                         QString(), QString::fromLatin1(typeName));
}

DecodingError JsonReader::typeMismatch(const CodingPathNode& at, const char* typeName,
                                       QJsonValue::Type found) {
    return DecodingError(
        DecodingError::Kind::TypeMismatch, at.toList(),
        QStringLiteral("Expected to decode %1 but found %2 instead.")
            .arg(QLatin1StringView(typeName), QLatin1StringView(json::jsonTypeName(found))),
        QString(), QString::fromLatin1(typeName));
}

DecodingError JsonReader::corrupted(const CodingPathNode& at, const QString& description) {
    return DecodingError(DecodingError::Kind::DataCorrupted, at.toList(), description);
}

DecodingError JsonReader::typeMismatch(QLatin1StringView key, const char* typeName,
                                       QJsonValue::Type found) const {
    return typeMismatch(nodeOf(key), typeName, found);
}

DecodingError JsonReader::corrupted(QLatin1StringView key, const QString& description) const {
    return corrupted(nodeOf(key), description);
}

DecodingError JsonReader::unknownEnum(QLatin1StringView key, const QString& text,
                                      const char* typeName) const {
    return corrupted(key, QStringLiteral("Cannot initialize %1 from invalid String value %2")
                              .arg(QLatin1StringView(typeName), text));
}

QString JsonReader::text(const Value& v) {
    return v.scanned ? json::toQString(*v.scanned) : v.at->toString();
}

// Fast path: unescaped ASCII scanned text that fits the caller's buffer is widened byte by byte
// into it, building no QString. Anything else is decoded into owned. The returned view points into
// one of the two, so both must outlive it.
QStringView JsonReader::textView(QLatin1StringView key, const Value& v, TextBuffer& buffer,
                                 QString& owned) const {
    if (v.type != QJsonValue::String)
        throw typeMismatch(key, "String", v.type);
    if (v.scanned && !v.scanned->escaped && v.scanned->ascii &&
        v.scanned->text.size() <= size_t(buffer.capacity())) {
        const std::string_view text = v.scanned->text;
        buffer.resize(qsizetype(text.size()));
        for (size_t i = 0; i < text.size(); ++i)
            buffer[qsizetype(i)] = char16_t(static_cast<unsigned char>(text[i]));
        return QStringView(buffer.constData(), buffer.size());
    }
    owned = text(v);
    return owned;
}

QString JsonReader::stringValue(QLatin1StringView key, Value v) const {
    if (v.type != QJsonValue::String)
        throw typeMismatch(key, "String", v.type);
    return text(v);
}

QUuid JsonReader::uuidValue(QLatin1StringView key, Value v) const {
    return uuidAt(nodeOf(key), v);
}

// Element values reach here without going through required, so null is checked again here.
// Unescaped scanned text is parsed from its raw bytes; escaped text is decoded first.
QUuid JsonReader::uuidAt(const CodingPathNode& at, const Value& v) {
    if (v.type == QJsonValue::Null)
        throw valueNotFound(at, "UUID");
    if (v.type != QJsonValue::String)
        throw typeMismatch(at, "UUID", v.type);
    const std::optional<QUuid> id = v.scanned && !v.scanned->escaped
                                        ? json::parseUuid(v.scanned->text)
                                        : json::parseUuid(text(v));
    if (id)
        return *id;
    throw corrupted(at, QStringLiteral("Attempted to decode UUID from invalid UUID string."));
}

namespace {

double doubleOf(const std::optional<QJsonValueConstRef>& at, const json::ScannedValue* scanned) {
    return scanned ? json::toDouble(*scanned) : at->toDouble();
}

} // namespace

double JsonReader::numberValue(QLatin1StringView key, Value v) const {
    if (v.type != QJsonValue::Double)
        throw typeMismatch(key, "Double", v.type);
    return doubleOf(v.at, v.scanned);
}

// A fraction fails the floor test, and so does NaN, since NaN never equals itself; an infinity
// passes floor but fails the range test. For example, 2.5 and 2147483648 fail, while -2147483648
// passes.
int JsonReader::integerValue(QLatin1StringView key, Value v) const {
    if (v.type != QJsonValue::Double)
        throw typeMismatch(key, "Int", v.type);
    const double d = doubleOf(v.at, v.scanned);
    if (d != std::floor(d) || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max()) {
        throw corrupted(key, QStringLiteral("Parsed JSON number <%1> does not fit in Int.").arg(d));
    }
    return static_cast<int>(d);
}

qint64 JsonReader::integer64Value(QLatin1StringView key, Value v) const {
    if (v.type != QJsonValue::Double)
        throw typeMismatch(key, "Int64", v.type);
    // Integers written out are read exactly first: beyond double precision,
    // and up to the top of the range, where the nearest double is 2^63 and
    // out of range itself.
    constexpr qint64 notExact = std::numeric_limits<qint64>::min();
    // The minimum value doubles as the "not an exact integer" answer, which is why the bottom of
    // the range is checked again below as a double.
    const qint64 exact =
        v.scanned ? json::toInteger(*v.scanned, notExact) : v.at->toInteger(notExact);
    if (exact != notExact)
        return exact;
    // The rest (the bottom of the range included, which is exact as a double)
    // must be a whole number in range. 2^63 is exactly representable; anything
    // at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    const double d = doubleOf(v.at, v.scanned);
    if (d != std::floor(d) || d < -limit || d >= limit) {
        throw corrupted(key,
                        QStringLiteral("Parsed JSON number <%1> does not fit in Int64.").arg(d));
    }
    return static_cast<qint64>(d);
}

bool JsonReader::booleanValue(QLatin1StringView key, Value v) const {
    if (v.type != QJsonValue::Bool)
        throw typeMismatch(key, "Bool", v.type);
    // The type is already known to be Bool, so scanned text other than "true" can only be "false".
    return v.scanned ? v.scanned->text == "true" : v.at->toBool();
}

// The buffer and the owned string live on this frame because the view into them is used only
// within this call, including in the error text.
QDateTime JsonReader::dateValue(QLatin1StringView key, Value v) const {
    TextBuffer buffer;
    QString owned;
    const QStringView text = textView(key, v, buffer, owned);
    if (auto date = SupabaseDateFormatters::parse(text))
        return *date;
    throw corrupted(key, QStringLiteral("Unrecognized date format: ") + text.toString());
}

// Takes the calendar day of the parsed instant in UTC, not in the local zone, so the day read does
// not shift with the user's time zone.
QDate JsonReader::dayValue(QLatin1StringView key, Value v) const {
    return dateValue(key, v).toUTC().date();
}

QList<QUuid> JsonReader::uuidListValue(QLatin1StringView key, Value v) const {
    if (v.type != QJsonValue::Array)
        throw typeMismatch(key, "Array<UUID>", v.type);
    // Element failures are reported at "key.[i]".
    const CodingPathNode listNode = nodeOf(key);
    QList<QUuid> out;
    if (v.scanned) {
        const std::vector<json::ScannedValue> items = json::arrayItems(*v.scanned);
        out.reserve(qsizetype(items.size()));
        for (const json::ScannedValue& item : items) {
            // out.size() equals the element's index, because a bad element throws before anything
            // is appended.
            const CodingPathNode itemNode{&listNode, {}, out.size()};
            out.append(uuidAt(itemNode, Value{item.type, std::nullopt, &item}));
        }
    } else {
        // The non-scanned branch reads elements from the QJsonValue's array, again building each
        // element's node from the current count.
        const QJsonArray items = v.at->toArray();
        out.reserve(items.size());
        for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
            const CodingPathNode itemNode{&listNode, {}, out.size()};
            out.append(uuidAt(itemNode, Value{(*it).type(), *it, nullptr}));
        }
    }
    return out;
}

// A scanned object is re-parsed from its raw text, viewed without a copy; parse errors are not
// checked here because the scanner already checked the text.
QJsonObject JsonReader::nestedObjectValue(QLatin1StringView key, Value v) const {
    if (v.type != QJsonValue::Object)
        throw typeMismatch(key, "Dictionary<String, Any>", v.type);
    if (!v.scanned)
        return v.at->toObject();
    // The scanner has already checked the object's text.
    return QJsonDocument::fromJson(
               QByteArray::fromRawData(v.scanned->text.data(), qsizetype(v.scanned->text.size())))
        .object();
}

// Each required reader passes its type name, which appears in the ValueNotFound message when the
// key holds null.
#define TW_REQUIRED(name, type, typeName, conv)                                                    \
    type JsonReader::name(QLatin1StringView key) const {                                           \
        return conv(key, required(key, typeName));                                                 \
    }
// Optional readers return none for both a missing key and a null, and convert anything else
// through the same converter, so a wrong type still fails.
#define TW_OPTIONAL(name, type, conv)                                                              \
    std::optional<type> JsonReader::name(QLatin1StringView key) const {                            \
        if (auto v = optional(key))                                                                \
            return conv(key, *v);                                                                  \
        return std::nullopt;                                                                       \
    }

// Every reader has a required and an optional form, except nestedObject, which is required only.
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
TW_REQUIRED(nestedObject, QJsonObject, "Dictionary<String, Any>", nestedObjectValue)

#undef TW_REQUIRED
#undef TW_OPTIONAL

namespace json {

// Invalid JSON is reported through throwNotValidJson. Valid JSON that is not an object fails with
// TypeMismatch at the empty path.
QJsonObject parseObject(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throwNotValidJson();
    if (!doc.isObject()) {
        throw DecodingError(
            DecodingError::Kind::TypeMismatch, {},
            QStringLiteral(
                "Expected to decode Dictionary<String, Any> but found an array instead."),
            QString(), QStringLiteral("Dictionary<String, Any>"));
    }
    return doc.object();
}

namespace {

// 8-4-4-4-12 hex digits; QUuid::fromString would also take braces and gives
// the null id for garbage, which is itself a valid id.
template <typename Char> std::optional<QUuid> parseUuidChars(const Char* c, qsizetype size) {
    // Only the exact 36-character hyphenated form is accepted; braces, missing hyphens and other
    // lengths give none.
    if (size != 36)
        return std::nullopt;
    if (c[8] != '-' || c[13] != '-' || c[18] != '-' || c[23] != '-')
        return std::nullopt;
    // Start of each byte's two digits; OR-ing all digit values lets one test
    // catch any non-hex character.
    static constexpr std::array<unsigned char, 16> starts = {0,  2,  4,  6,  9,  11, 14, 16,
                                                             19, 21, 24, 26, 28, 30, 32, 34};
    // Bytes are filled even when a digit is bad; the single check after the loop discards them.
    uchar bytes[16];
    int bad = 0;
    for (int n = 0; n < 16; ++n) {
        const int hi = hexDigitValue(char16_t(std::make_unsigned_t<Char>(c[starts[n]])));
        const int lo = hexDigitValue(char16_t(std::make_unsigned_t<Char>(c[starts[n] + 1])));
        bad |= hi | lo;
        bytes[n] = static_cast<uchar>(hi << 4 | lo);
    }
    if (bad < 0)
        return std::nullopt;
    // Bytes are packed in text order: the first four become the 32-bit field, the next two pairs
    // the 16-bit fields, and the last eight are passed through, so "01234567-…" gives 0x01234567
    // as the first field.
    return QUuid(uint(bytes[0]) << 24 | uint(bytes[1]) << 16 | uint(bytes[2]) << 8 | bytes[3],
                 ushort(bytes[4] << 8 | bytes[5]), ushort(bytes[6] << 8 | bytes[7]), bytes[8],
                 bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
}

} // namespace

std::optional<QUuid> parseUuid(QStringView text) {
    return parseUuidChars(text.utf16(), text.size());
}

// Byte characters are made unsigned before widening, so a byte of 0x80 or above cannot become a
// negative value.
std::optional<QUuid> parseUuid(std::string_view text) {
    return parseUuidChars(text.data(), qsizetype(text.size()));
}

} // namespace json
