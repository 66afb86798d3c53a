/*
 * Checks JSON strictly, byte by byte, and records where each value sits in the text as a
 * ScannedValue, without building a document. Scanner::object collects the members of one row,
 * while container only checks nested values and skips over them. toQString, toInteger and
 * arrayItems convert those spans later, when a field is read. RowStream drives one Scanner over a
 * reply that must be a top-level array: each next() call yields one object, and MalformedJson is
 * turned into the not-valid-JSON DecodingError. checkRest checks the text that remains, so
 * malformed text is reported ahead of any row's decoding failure.
 */
#include "models/JsonScanner.h"

#include "errors/DecodingError.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace json {

namespace {

// Deeper nesting than a parsed document accepts is refused, which also bounds
// the recursion.
constexpr int kNestingLimit = 1024;

// Raw control characters inside strings are taken as they stand, as a parsed
// document takes them: the text they carry is unambiguous.
enum ByteClass : unsigned char { Plain, Quote, Backslash, NonAscii };

// Entries left at zero are Plain, so ASCII control characters pass the fast loop in string().
// Bytes from 0x80 up go to utf8Sequence to be checked.
constexpr std::array<unsigned char, 256> kStringBytes = [] {
    std::array<unsigned char, 256> t{};
    t['"'] = Quote;
    t['\\'] = Backslash;
    for (int c = 0x80; c < 0x100; ++c)
        t[c] = NonAscii;
    return t;
}();

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Continuation bytes have the form 10xxxxxx, which is 0x80 through 0xBF.
bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// A number's digits as a double: too large gives infinity, too small zero,
// as strtod has it.
double parseDouble(std::string_view text) {
    double out = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    // On out of range, from_chars leaves `out` unchanged, so strtod supplies infinity or zero. The
    // copy is needed because the view is not NUL-terminated and strtod would read past it.
    if (result.ec == std::errc::result_out_of_range) {
        const std::string copy(text);
        return std::strtod(copy.c_str(), nullptr);
    }
    return out;
}

// Four hex digits at `p` (already checked by the scanner).
char16_t hex4(const char* p) {
    // Hex digits are shifted in one nibble at a time, so "00e9" gives 0x00E9.
    int value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 4 | hexDigitValue(char16_t(static_cast<unsigned char>(p[i])));
    return char16_t(value);
}

} // namespace

const ScannedMember* ScannedObject::find(std::string_view key) const {
    // Searching from the back makes the last of duplicate keys win.
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        if (it->key == key)
            return &*it;
    }
    return nullptr;
}

char Scanner::peek() {
    while (m_pos < m_end && (*m_pos == ' ' || *m_pos == '\n' || *m_pos == '\r' || *m_pos == '\t'))
        ++m_pos;
    // A NUL byte in the text also reads as 0 here, which is why atEnd also compares m_pos with
    // m_end.
    return m_pos < m_end ? *m_pos : 0;
}

void Scanner::skipByteOrderMark() {
    if (m_end - m_pos >= 3 && std::memcmp(m_pos, "\xEF\xBB\xBF", 3) == 0)
        m_pos += 3;
}

void Scanner::expect(char c) {
    if (peek() != c || m_pos == m_end)
        fail();
    ++m_pos;
}

bool Scanner::accept(char c) {
    if (peek() != c || m_pos == m_end)
        return false;
    ++m_pos;
    return true;
}

// Strings and numbers set their own span; for the other kinds the span runs from the first
// non-space byte to just past the value's end.
ScannedValue Scanner::value(int depth) {
    ScannedValue out;
    const char next = peek();
    const char* start = m_pos;
    switch (next) {
    case '"':
        string(out);
        return out;
    case '{':
    case '[':
        out.type = next == '{' ? QJsonValue::Object : QJsonValue::Array;
        // The nesting depth counts this container's level, and nothing is kept of its contents.
        container(depth + 1);
        break;
    case 't':
        out.type = QJsonValue::Bool;
        literal("true");
        break;
    case 'f':
        out.type = QJsonValue::Bool;
        literal("false");
        break;
    case 'n':
        out.type = QJsonValue::Null;
        literal("null");
        break;
    default:
        // Any unexpected byte, including the 0 that peek gives at the end, lands here and fails
        // inside number().
        number(out);
        return out;
    }
    // For an object or array the span includes the brackets, which arrayItems relies on when it
    // scans the span again.
    out.text = std::string_view(start, size_t(m_pos - start));
    return out;
}

void Scanner::literal(std::string_view word) {
    if (size_t(m_end - m_pos) < word.size() || std::memcmp(m_pos, word.data(), word.size()) != 0)
        fail();
    m_pos += word.size();
}

void Scanner::string(ScannedValue& out) {
    out.type = QJsonValue::String;
    // The span starts after the opening quote and stops before the closing one.
    const char* start = ++m_pos;
    for (;;) {
        while (m_pos < m_end && kStringBytes[static_cast<unsigned char>(*m_pos)] == Plain)
            ++m_pos;
        if (m_pos >= m_end)
            fail();
        switch (kStringBytes[static_cast<unsigned char>(*m_pos)]) {
        case Quote:
            out.text = std::string_view(start, size_t(m_pos - start));
            ++m_pos;
            return;
        case Backslash:
            // The backslashes stay in the span; this flag tells toQString to resolve them.
            out.escaped = true;
            if (++m_pos >= m_end)
                fail();
            switch (*m_pos) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                ++m_pos;
                break;
            case 'u':
                // The 'u' plus four hex digits need five bytes from m_pos.
                if (m_end - m_pos < 5)
                    fail();
                for (int i = 1; i <= 4; ++i) {
                    if (hexDigitValue(char16_t(static_cast<unsigned char>(m_pos[i]))) < 0)
                        fail();
                }
                m_pos += 5;
                break;
            default:
                fail();
            }
            break;
        default:
            // Clearing this makes toQString decode the text as UTF-8 rather than Latin-1.
            out.ascii = false;
            utf8Sequence();
            break;
        }
    }
}

// One well-formed UTF-8 sequence: no overlong forms, no surrogates, nothing
// past U+10FFFF.
void Scanner::utf8Sequence() {
    const auto* p = reinterpret_cast<const unsigned char*>(m_pos);
    const auto* end = reinterpret_cast<const unsigned char*>(m_end);
    const unsigned char lead = p[0];
    int length = 0;
    // The second byte's range is narrowed for E0 (overlong), ED (surrogates), F0 (overlong) and F4
    // (past U+10FFFF). For example, ED A0 80 would encode U+D800 and fails because A0 is above 9F.
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        // This covers C0 and C1, whose two-byte forms would be overlong, stray continuation bytes,
        // and F5 and above.
        fail();
    }
    // The length check comes first, so p[1] is only read when all bytes of the sequence are
    // present.
    if (end - p < length || p[1] < low || p[1] > high)
        fail();
    for (int i = 2; i < length; ++i) {
        if (!isContinuation(p[i]))
            fail();
    }
    m_pos += length;
}

void Scanner::number(ScannedValue& out) {
    out.type = QJsonValue::Double;
    const char* start = m_pos;
    if (m_pos < m_end && *m_pos == '-')
        ++m_pos;
    if (m_pos >= m_end)
        fail();
    // A leading zero ends the integer part, so in "01" the scan stops after "0" and the caller
    // fails on the "1".
    if (*m_pos == '0') {
        ++m_pos;
    } else if (*m_pos >= '1' && *m_pos <= '9') {
        while (m_pos < m_end && isDigit(*m_pos))
            ++m_pos;
    } else {
        fail();
    }
    // toInteger parses exactly only when this is set; "1.0" and "1e2" leave it false.
    out.integral = true;
    if (m_pos < m_end && *m_pos == '.') {
        out.integral = false;
        ++m_pos;
        if (m_pos >= m_end || !isDigit(*m_pos))
            fail();
        while (m_pos < m_end && isDigit(*m_pos))
            ++m_pos;
    }
    if (m_pos < m_end && (*m_pos == 'e' || *m_pos == 'E')) {
        out.integral = false;
        ++m_pos;
        if (m_pos < m_end && (*m_pos == '+' || *m_pos == '-'))
            ++m_pos;
        if (m_pos >= m_end || !isDigit(*m_pos))
            fail();
        while (m_pos < m_end && isDigit(*m_pos))
            ++m_pos;
    }
    out.text = std::string_view(start, size_t(m_pos - start));
    // A number beyond a double's range either way is refused, as a parsed
    // document refuses it, rather than read as infinity or zero.
    const double value = parseDouble(out.text);
    out.number = value;
    if (!std::isfinite(value))
        fail();
    // A zero result with a nonzero digit before the exponent means underflow. "1e-400" is refused,
    // while "0.0e5" and "-0" pass.
    if (value == 0) {
        const std::string_view digits = out.text.substr(0, out.text.find_first_of("eE"));
        if (digits.find_first_of("123456789") != std::string_view::npos)
            fail();
    }
}

void Scanner::container(int depth) {
    if (depth > kNestingLimit)
        fail();
    // This is entered at the opening bracket that value() peeked.
    const char close = *m_pos == '{' ? '}' : ']';
    const bool isObject = close == '}';
    ++m_pos;
    // With a trailing comma, as in "[1,]", value() finds ']' after the comma and fails in
    // number().
    if (accept(close))
        return;
    do {
        if (isObject) {
            // Keys of nested objects are checked but not kept.
            if (peek() != '"')
                fail();
            ScannedValue key;
            string(key);
            expect(':');
        }
        (void)value(depth);
    } while (accept(','));
    expect(close);
}

void Scanner::object(ScannedObject& out, int depth) {
    // Clearing rather than rebuilding lets each row reuse the previous row's storage.
    out.clear();
    // This applies the same limit as container, counting the row's own level.
    if (depth + 1 > kNestingLimit)
        fail();
    expect('{');
    if (accept('}'))
        return;
    do {
        if (peek() != '"')
            fail();
        ScannedValue key;
        string(key);
        std::string_view name = key.text;
        if (key.escaped) {
            const QByteArray resolved = toQString(key).toUtf8();
            name = out.resolvedKeys.emplace_back(resolved.constData(), size_t(resolved.size()));
        }
        expect(':');
        // Member values are scanned one level deeper, so containers inside them are bounded by the
        // limit.
        out.members.push_back({name, value(depth + 1)});
    } while (accept(','));
    expect('}');
}

QString toQString(const ScannedValue& value) {
    const std::string_view text = value.text;
    if (!value.escaped) {
        if (value.ascii)
            return QString::fromLatin1(text.data(), qsizetype(text.size()));
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    QString out;
    // Resolved text never has more UTF-16 units than the span has bytes, since each escape shrinks
    // and UTF-8 takes at least as many bytes as units.
    out.reserve(qsizetype(text.size()));
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* run = p;
        while (p < end && *p != '\\')
            ++p;
        if (p > run)
            out += QString::fromUtf8(run, p - run);
        if (p >= end)
            break;
        ++p; // the backslash; the scanner checked what follows
        switch (*p) {
        case 'b':
            out += QChar(u'\b');
            break;
        case 'f':
            out += QChar(u'\f');
            break;
        case 'n':
            out += QChar(u'\n');
            break;
        case 'r':
            out += QChar(u'\r');
            break;
        case 't':
            out += QChar(u'\t');
            break;
        case 'u':
            out += QChar(hex4(p + 1));
            // Together with the ++p below, this moves past the 'u' and its four digits.
            p += 4;
            break;
        default: // '"', '\\' and '/' stand for themselves
            out += QLatin1Char(*p);
            break;
        }
        ++p;
    }
    return out;
}

qint64 toInteger(const ScannedValue& value, qint64 fallback) {
    if (!value.integral)
        return fallback;
    qint64 out = 0;
    // Text beyond 64 bits, such as "9223372036854775808", gives result_out_of_range, so the
    // fallback is returned.
    const auto result =
        std::from_chars(value.text.data(), value.text.data() + value.text.size(), out);
    return result.ec == std::errc() ? out : fallback;
}

std::vector<ScannedValue> arrayItems(const ScannedValue& array) {
    std::vector<ScannedValue> out;
    // This scans again the span value() recorded and checked; nested elements come back as spans
    // in turn.
    Scanner scanner(array.text);
    scanner.expect('[');
    if (scanner.accept(']'))
        return out;
    do {
        out.push_back(scanner.value());
    } while (scanner.accept(','));
    return out;
}

const char* jsonTypeName(QJsonValue::Type type) {
    switch (type) {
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
    // Undefined, and any value outside the switch, is named "nothing".
    return "nothing";
}

void throwNotValidJson() {
    throw DecodingError(DecodingError::Kind::DataCorrupted, {},
                        QStringLiteral("The given data was not valid JSON."));
}

void throwNotAnObjectAt(qsizetype index, QJsonValue::Type type) {
    const QStringList path{QStringLiteral("[%1]").arg(index)};
    // A null element fails as ValueNotFound; any other non-object type fails as TypeMismatch. Both
    // carry the one-component path "[index]".
    if (type == QJsonValue::Null) {
        throw DecodingError(
            DecodingError::Kind::ValueNotFound, path,
            QStringLiteral("Expected Dictionary<String, Any> value but found null instead."),
            QString(), QStringLiteral("Dictionary<String, Any>"));
    }
    throw DecodingError(
        DecodingError::Kind::TypeMismatch, path,
        QStringLiteral("Expected to decode Dictionary<String, Any> but found %1 instead.")
            .arg(QLatin1StringView(jsonTypeName(type))),
        QString(), QStringLiteral("Dictionary<String, Any>"));
}

RowStream::RowStream(const QByteArray& body)
    : m_start(body.constData()), m_size(body.size()),
      m_scanner(std::string_view(body.constData(), size_t(body.size()))) {
    // The constructor either returns with the scanner just past '[' or throws.
    m_scanner.skipByteOrderMark();
    try {
        const char first = m_scanner.peek();
        if (first == '[') {
            m_scanner.expect('[');
            return;
        }
        // Anything but an array is checked whole first: text that is not
        // JSON fails as such before its shape is judged.
        const ScannedValue whole = m_scanner.value();
        // A string, a number, or an object followed by more text all fail as not valid JSON. Only
        // a single complete object goes on to the mismatch below.
        if (!m_scanner.atEnd() || (whole.type != QJsonValue::Object))
            throwNotValidJson();
    } catch (const MalformedJson&) {
        throwNotValidJson();
    }
    throw DecodingError(
        DecodingError::Kind::TypeMismatch, {},
        QStringLiteral("Expected to decode Array<Any> but found a dictionary instead."), QString(),
        QStringLiteral("Array<Any>"));
}

bool RowStream::next(ScannedObject& row) {
    if (m_done)
        return false;
    try {
        // While m_index is below zero this is the first call, and a ']' means the array is empty.
        // On later calls, a missing comma means the array must close here. For "[{},{}]", calls
        // one and two return rows, and call three finds no comma, expects ']', then checks for the
        // end.
        if (m_index < 0 ? m_scanner.accept(']') : !m_scanner.accept(',')) {
            if (m_index >= 0)
                m_scanner.expect(']');
            // Text after the closing bracket, as in "[] x", is malformed.
            if (!m_scanner.atEnd())
                throw MalformedJson{};
            m_done = true;
            return false;
        }
        ++m_index;
        if (m_scanner.peek() == '{') {
            // The row is read at depth 1 because the array counts as one level.
            m_scanner.object(row, 1);
            return true;
        }
        const ScannedValue element = m_scanner.value(1);
        // The rest is checked first, so malformed text later on is reported instead of this
        // element's type.
        checkRest();
        throwNotAnObjectAt(m_index, element.type);
    } catch (const MalformedJson&) {
        // Setting m_done makes later next() and checkRest calls return at once, without scanning
        // again.
        m_done = true;
        throwNotValidJson();
    }
}

void RowStream::checkRest() {
    if (m_done)
        return;
    try {
        // Scanning resumes after the current row, so after a row fails to decode only the elements
        // that follow it are checked.
        while (m_scanner.accept(','))
            (void)m_scanner.value(1);
        m_scanner.expect(']');
        if (!m_scanner.atEnd())
            throw MalformedJson{};
        m_done = true;
    } catch (const MalformedJson&) {
        m_done = true;
        throwNotValidJson();
    }
}

} // namespace json
