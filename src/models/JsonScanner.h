#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <array>
#include <list>
#include <string>
#include <string_view>
#include <vector>

// A strict JSON reader that builds no document: it finds where each value of
// an object sits in the reply and leaves the conversion to whoever reads the
// value. Lists of thousands of rows are decoded straight from the reply's
// bytes this way, without the tree of containers a parsed document allocates
// for every row.
namespace json {

namespace detail {
inline constexpr std::array<signed char, 128> kHexDigits = [] {
    std::array<signed char, 128> t{};
    for (auto& v : t)
        v = -1;
    for (int c = '0'; c <= '9'; ++c)
        t[c] = static_cast<signed char>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        t[c] = static_cast<signed char>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c)
        t[c] = static_cast<signed char>(c - 'A' + 10);
    return t;
}();
} // namespace detail

// The value of an ASCII hex digit; -1 for anything else.
inline int hexDigitValue(char16_t c) {
    return c < 128 ? detail::kHexDigits[c] : -1;
}

// Where one value sits in the text. A string spans the bytes inside its
// quotes, escapes still in place; a number its digits; an array or object
// its brackets.
struct ScannedValue {
    QJsonValue::Type type = QJsonValue::Undefined;
    std::string_view text;
    bool escaped = false;  // a string holding backslash escapes
    bool ascii = true;     // a string of ASCII bytes only
    bool integral = false; // a number written without fraction or exponent
    double number = 0;     // a number's value, read once while scanning
};

struct ScannedMember {
    std::string_view key; // the key's bytes with escapes resolved
    ScannedValue value;
};

// The members of one object in text order.
struct ScannedObject {
    std::vector<ScannedMember> members;
    // Keys written with escapes, resolved; a list keeps their addresses.
    std::list<std::string> resolvedKeys;

    void clear() {
        members.clear();
        resolvedKeys.clear();
    }
    // The last member with this key, as a parsed document keeps the last of
    // duplicate keys.
    const ScannedMember* find(std::string_view key) const;
};

// Thrown for text that is not valid JSON.
struct MalformedJson {};

class Scanner {
public:
    explicit Scanner(std::string_view text)
        : m_pos(text.data()), m_end(text.data() + text.size()) {}

    // A UTF-8 byte order mark at the start of a reply is skipped.
    void skipByteOrderMark();
    // Skips whitespace; the next byte, or 0 at the end of the text.
    char peek();
    bool atEnd() { return peek() == 0 && m_pos == m_end; }
    // Consumes `c` after whitespace, or fails.
    void expect(char c);
    // Consumes `c` after whitespace if it is next.
    bool accept(char c);

    // Any value; nested arrays and objects are checked whole and spanned.
    ScannedValue value(int depth = 0);
    // An object's members, at its opening brace.
    void object(ScannedObject& out, int depth = 0);

    qsizetype offset(const char* start) const { return m_pos - start; }

private:
    [[noreturn]] static void fail() { throw MalformedJson{}; }
    void string(ScannedValue& out);
    void number(ScannedValue& out);
    void literal(std::string_view word);
    void container(int depth);
    void utf8Sequence();

    const char* m_pos;
    const char* m_end;
};

// A string's text with escapes resolved (a string value only).
QString toQString(const ScannedValue& value);
// A number's value (a number value only).
inline double toDouble(const ScannedValue& value) {
    return value.number;
}
// A number written as an integer that fits in 64 bits, exactly; `fallback`
// otherwise.
qint64 toInteger(const ScannedValue& value, qint64 fallback);
// The elements of an array value.
std::vector<ScannedValue> arrayItems(const ScannedValue& array);

// The objects of a reply that must be a JSON array, one at a time. Text that
// is not valid JSON anywhere fails as such even when an earlier row fails to
// decode: `checkRest` looks at what is left before a row's failure is raised.
class RowStream {
public:
    explicit RowStream(const QByteArray& body);

    // The next element into `row`; false at the end of the array. An element
    // that is not an object fails with its position.
    bool next(ScannedObject& row);
    // Throws the not-valid-JSON failure if the text after the current row is
    // malformed.
    void checkRest();
    // Bytes read so far, to size the result after the first row.
    qsizetype consumed() const { return m_scanner.offset(m_start); }
    qsizetype size() const { return m_size; }
    qsizetype index() const { return m_index; }

private:
    const char* m_start;
    qsizetype m_size;
    Scanner m_scanner;
    qsizetype m_index = -1;
    bool m_done = false;
};

// How failures name a JSON type: "a string", "null", ...
const char* jsonTypeName(QJsonValue::Type type);

// The failure for text that is not valid JSON.
[[noreturn]] void throwNotValidJson();
// The failure for a list element at `index` that is not an object.
[[noreturn]] void throwNotAnObjectAt(qsizetype index, QJsonValue::Type type);

} // namespace json
