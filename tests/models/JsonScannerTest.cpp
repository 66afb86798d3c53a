// The reply scanner against Qt's own JSON parser: it must never take text Qt
// refuses, must read every value as Qt reads it, and lists must fail for
// malformed text wherever it sits, even after a row that fails to decode.
#include "models/JsonScanner.h"
#include "errors/DecodingError.h"
#include "models/JsonReader.h"
#include "models/Site.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// What the scanner makes of a whole document, as Qt's value tree, so the two
// readers can be compared value for value.
QJsonValue toQJson(const json::ScannedValue& v) {
    // Scanned values are tagged with Qt's own value types, so each case builds the matching
    // QJsonValue.
    switch (v.type) {
    case QJsonValue::String:
        return json::toQString(v);
    case QJsonValue::Double: {
        // Qt keeps a whole number that fits in 64 bits as an integer, and
        // its arrays compare integers and doubles as different values.
        const double d = json::toDouble(v);
        // This is 2^63. Whole values in [-2^63, 2^63) fit a qint64; the upper bound is exclusive
        // because 2^63 itself does not fit. So "-9223372036854775808" becomes an integer, while
        // "18446744073709551616" stays a double, as in Qt.
        constexpr double limit = 9223372036854775808.0;
        if (d == std::floor(d) && d >= -limit && d < limit)
            return QJsonValue(json::toInteger(v, qint64(d)));
        return d;
    }
    case QJsonValue::Bool:
        // A scanned literal keeps its text, so comparing with "true" gives its value.
        return v.text == "true";
    case QJsonValue::Null:
        return QJsonValue::Null;
    case QJsonValue::Array: {
        QJsonArray out;
        for (const json::ScannedValue& item : json::arrayItems(v))
            out.append(toQJson(item));
        return out;
    }
    case QJsonValue::Object: {
        // An object value is read again from its own text with a fresh scanner to list its
        // members.
        json::Scanner scanner(v.text);
        json::ScannedObject members;
        scanner.object(members);
        QJsonObject out;
        // Members are inserted in order, so with a duplicate key the later insert replaces the
        // earlier one and the last value is kept.
        for (const json::ScannedMember& m : members.members)
            out.insert(QString::fromUtf8(m.key.data(), qsizetype(m.key.size())), toQJson(m.value));
        return out;
    }
    case QJsonValue::Undefined:
        break;
    }
    return QJsonValue::Undefined;
}

// The document the scanner reads, or none where it refuses the text.
std::optional<QJsonValue> scan(const QByteArray& text) {
    // The scanner must skip a leading byte order mark and read exactly one value. Text left after
    // that value, a top-level value that is not an array or object, or any MalformedJson all count
    // as a refusal.
    try {
        json::Scanner scanner(std::string_view(text.constData(), size_t(text.size())));
        scanner.skipByteOrderMark();
        const json::ScannedValue v = scanner.value();
        if (!scanner.atEnd() || (v.type != QJsonValue::Array && v.type != QJsonValue::Object))
            return std::nullopt;
        return toQJson(v);
    } catch (const json::MalformedJson&) {
        return std::nullopt;
    }
}

// Keys are matched as UTF-8 bytes, where a lone surrogate has no form (and
// no column name holds one), so Qt's keys are compared in that form too.
QJsonValue keysAsUtf8(const QJsonValue& v) {
    // Walks arrays and objects recursively; only object keys change, and values, including
    // strings, come back unchanged.
    if (v.isArray()) {
        QJsonArray out;
        for (const QJsonValue item : v.toArray())
            out.append(keysAsUtf8(item));
        return out;
    }
    if (v.isObject()) {
        const QJsonObject object = v.toObject();
        QJsonObject out;
        for (auto it = object.begin(); it != object.end(); ++it)
            out.insert(QString::fromUtf8(it.key().toUtf8()), keysAsUtf8(it.value()));
        return out;
    }
    return v;
}

// Any Qt parse error counts as a refusal; otherwise the top-level array or object is returned with
// its keys passed through UTF-8 like the scanner's.
std::optional<QJsonValue> qtParse(const QByteArray& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return keysAsUtf8(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()));
}

TEST(ReplyScanner, TakesWhatQtTakesAndRefusesWhatItRefuses) {
    struct Case {
        const char* name;
        QByteArray text;
        bool taken;
    };
    // A taken flag of true means the scanner must accept the text. The two long bracket runs show
    // that 1024 levels of nesting are accepted and the 1025th is refused.
    const Case cases[] = {
        {"empty array", "[]", true},
        {"whitespace around", " \t\r\n[ ]\n", true},
        {"byte order mark", "\xEF\xBB\xBF[1]", true},
        {"nested", R"({"a":[1,{"b":[]}],"c":{}})", true},
        {"literals", "[true,false,null]", true},
        {"numbers", "[0,-0,12,-3.25,1e5,1E+5,2.5e-3]", true},
        {"escapes", R"(["\" \\ \/ \b \f \n \r \t \u00e9 \ud83d\ude00"])", true},
        {"lone surrogate escape", R"(["\ud800"])", true},
        {"raw control character", "[\"a\tb\x01\"]", true},
        {"raw NUL", QByteArray("[\"a\0b\"]", 7), true},
        {"largest code point", "[\"\xF4\x8F\xBF\xBF\"]", true},
        {"integer beyond 64 bits", "[123456789012345678901234567890]", true},
        {"duplicate keys", R"({"a":1,"a":2})", true},
        {"nothing", "", false},
        {"only whitespace", " ", false},
        {"a bare number", "5", false},
        {"a bare string", R"("x")", false},
        {"unterminated", "[", false},
        {"unterminated string", R"([")", false},
        {"trailing comma in array", "[1,]", false},
        {"trailing comma in object", R"({"a":1,})", false},
        {"missing comma", "[1 2]", false},
        {"missing colon", R"({"a" 1})", false},
        {"unquoted key", "{1:2}", false},
        {"missing value", R"({"a":})", false},
        {"text after the document", "[] x", false},
        {"second document", "[1]]", false},
        {"leading zero", "[01]", false},
        {"plus sign", "[+1]", false},
        {"hex number", "[0x1]", false},
        {"bare exponent", "[1e]", false},
        {"signed bare exponent", "[1e+]", false},
        {"number past a double", "[1e400]", false},
        {"negative number past a double", "[-1e309]", false},
        {"number below a double", "[1e-400]", false},
        {"NaN", "[NaN]", false},
        {"Infinity", "[Infinity]", false},
        {"cut literal", "[tru]", false},
        {"short unicode escape", R"(["\u12"])", false},
        {"overlong UTF-8", "[\"\xC0\x80\"]", false},
        {"UTF-8 surrogate", "[\"\xED\xA0\x80\"]", false},
        {"past U+10FFFF", "[\"\xF4\x90\x80\x80\"]", false},
        {"stray byte", "[\"\xFF\"]", false},
        {"cut sequence", "[\"\xE2\x82\"]", false},
        {"form feed as whitespace", "[\x0c]", false},
        {"1024 levels", QByteArray(1024, '[') + QByteArray(1024, ']'), true},
        {"1025 levels", QByteArray(1025, '[') + QByteArray(1025, ']'), false},
        // Refused although Qt takes them: none of these means one thing.
        {"fraction without digits", "[1.]", false},
        {"fraction without integer part", "[.5]", false},
        {"unknown escape", R"(["\x"])", false},
    };
    // Three checks per case: the scanner accepts exactly as the table says; where both readers
    // accept, their values are equal; and whatever the scanner accepts, Qt must accept too. Texts
    // that only Qt accepts, like the last three cases, are not checked further.
    for (const Case& c : cases) {
        const auto scanned = scan(c.text);
        EXPECT_EQ(scanned.has_value(), c.taken) << c.name;
        const auto parsed = qtParse(c.text);
        if (scanned && parsed) {
            EXPECT_EQ(*scanned, *parsed) << c.name;
        }
        if (scanned) {
            EXPECT_TRUE(parsed.has_value()) << c.name << ": Qt refuses it";
        }
    }
}

// Random documents of every kind of value, written with random spacing and
// escapes; then each with one byte changed, put in or taken out.
class DocumentWriter {
public:
    // Seeded mt19937, so a given seed writes the same documents on every run and a failure can be
    // repeated.
    explicit DocumentWriter(unsigned seed) : m_random(seed) {}

    // The top level is an object or an array with equal chance, since the scanner refuses any
    // other top-level value.
    QByteArray document() {
        QByteArray out;
        if (pick(2))
            object(out, 0);
        else
            array(out, 0);
        return out;
    }

    // Uniform over 0 to n-1, so pick(2) gives 0 or 1; n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    std::mt19937& random() { return m_random; }

private:
    void space(QByteArray& out) {
        // Three of the six entries are empty, so half of all spacing slots add nothing.
        static const char* spaces[] = {"", "", "", " ", "\n", "\r\n\t "};
        out += spaces[pick(6)];
    }
    void value(QByteArray& out, int depth) {
        space(out);
        // At depth 3 or more only cases 0 to 4 can come up, so only strings, numbers and literals,
        // which ends the nesting. Strings are twice as likely as the others because both case 0
        // and case 4 write one; below depth 3, cases 5 and 6 nest an array or an object.
        switch (pick(depth >= 3 ? 5 : 7)) {
        case 0:
            string(out);
            break;
        case 1:
            number(out);
            break;
        case 2:
            out += pick(2) ? "true" : "false";
            break;
        case 3:
            out += "null";
            break;
        case 4:
            string(out);
            break;
        case 5:
            array(out, depth + 1);
            break;
        default:
            object(out, depth + 1);
            break;
        }
        space(out);
    }
    void array(QByteArray& out, int depth) {
        out += '[';
        // Zero to four items, so empty arrays occur often.
        const int n = pick(5);
        for (int i = 0; i < n; ++i) {
            if (i)
                out += ',';
            value(out, depth);
        }
        space(out);
        out += ']';
    }
    void object(QByteArray& out, int depth) {
        out += '{';
        // Zero to five members; keys are drawn from a small set of pieces, so duplicate keys
        // occur.
        const int n = pick(6);
        for (int i = 0; i < n; ++i) {
            if (i)
                out += ',';
            space(out);
            string(out, true);
            space(out);
            out += ':';
            value(out, depth);
        }
        space(out);
        out += '}';
    }
    void string(QByteArray& out, bool key = false) {
        static const char* pieces[] = {"a",
                                       "site_id",
                                       "Main St",
                                       "\xC3\xA9",
                                       "\xE2\x82\xAC",
                                       "\xF0\x9F\x98\x80",
                                       "\\\"",
                                       "\\\\",
                                       "\\/",
                                       "\\n",
                                       "\\t",
                                       "\\u00e9",
                                       "\\u20AC",
                                       "\\ud83d\\ude00",
                                       "\\u0000",
                                       "0",
                                       "-"};
        out += '"';
        // Keys take zero to two pieces and values zero to five, so empty strings and empty keys
        // are produced too.
        const int n = pick(key ? 3 : 6);
        for (int i = 0; i < n; ++i)
            out += pieces[pick(int(std::size(pieces)))];
        out += '"';
    }
    void number(QByteArray& out) {
        // The set includes the least 64-bit integer and values beyond the integer range, which
        // exercise the integer-or-double split in toQJson.
        static const char* numbers[] = {"0",
                                        "-0",
                                        "7",
                                        "-42",
                                        "3.25",
                                        "-0.001",
                                        "1e3",
                                        "2E-2",
                                        "6.02e23",
                                        "9007199254740993",
                                        "-9223372036854775808",
                                        "18446744073709551616"};
        out += numbers[pick(int(std::size(numbers)))];
    }

    std::mt19937 m_random;
};

TEST(ReplyScanner, ReadsRandomDocumentsAsQtDoes) {
    // A fixed seed, so every run checks the same 3000 documents and the same mutations.
    DocumentWriter writer(20261214);
    int mutatedTaken = 0;
    for (int i = 0; i < 3000; ++i) {
        const QByteArray text = writer.document();
        const auto scanned = scan(text);
        const auto parsed = qtParse(text);
        // Every unaltered document is valid JSON, so both readers must take it and read it
        // identically.
        ASSERT_TRUE(scanned.has_value()) << text.constData();
        ASSERT_TRUE(parsed.has_value()) << text.constData();
        ASSERT_EQ(*scanned, *parsed) << text.constData();

        for (int m = 0; m < 8; ++m) {
            QByteArray mutated = text;
            // The position lies within the text, which always holds at least its two brackets;
            // inserting there never appends at the end.
            const int at = writer.pick(int(mutated.size()));
            // Bytes chosen to break or reshape structure: brackets, quotes, separators, digits,
            // number letters, literal letters and non-ASCII bytes.
            static const char bytes[] = "[]{}\",:\\ 0123456789.eE+-tfnu\x80\xC3\xFF";
            // The minus one leaves out the terminating NUL of the string, so it is never picked.
            const char byte = bytes[writer.pick(int(sizeof bytes - 1))];
            // Each mutation replaces, inserts or deletes one byte, each with a one-in-three
            // chance.
            switch (writer.pick(3)) {
            case 0:
                mutated[at] = byte;
                break;
            case 1:
                mutated.insert(at, byte);
                break;
            default:
                mutated.remove(at, 1);
                break;
            }
            const auto scannedMutation = scan(mutated);
            // Mutations the scanner refuses are skipped, since Qt may take texts the scanner
            // refuses.
            if (!scannedMutation)
                continue;
            // Counted so the test can show that enough mutations were still read and compared.
            ++mutatedTaken;
            const auto parsedMutation = qtParse(mutated);
            ASSERT_TRUE(parsedMutation.has_value()) << "Qt refuses: " << mutated.constData();
            ASSERT_EQ(*scannedMutation, *parsedMutation)
                << mutated.constData()
                << "\nscanned: " << QJsonDocument(scannedMutation->toArray()).toJson().constData()
                << "\nparsed: " << QJsonDocument(parsedMutation->toArray()).toJson().constData();
        }
    }
    // The mutations must also have produced documents that still read.
    EXPECT_GT(mutatedTaken, 1000);
}

// A complete, valid site row, used as the good row around the failing ones.
const QByteArray kSiteRow =
    R"({"id":"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f","organization_id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","name":"a","status":"active"})";

// Returns the DecodingError that decoding throws; any other exception passes up and fails the
// test. If nothing is thrown, a non-fatal failure is recorded and a placeholder is returned so the
// remaining cases still run.
DecodingError listFailure(const QByteArray& body) {
    try {
        json::decodeList<Site>(body);
    } catch (const DecodingError& e) {
        return e;
    }
    ADD_FAILURE() << "decoded: " << body.constData();
    return DecodingError(DecodingError::Kind::DataCorrupted, {}, {});
}

TEST(ReplyScanner, ListsReportMalformedTextBeforeAnyRowsFailure) {
    using K = DecodingError::Kind;
    const QByteArray badRow = R"({"id":"x"})";
    struct Case {
        const char* name;
        QByteArray body;
        K kind;
        QStringList path;
    };
    // Malformed text anywhere in the body wins over a row that fails to decode: the error is
    // DataCorrupted with an empty path. A bad row in otherwise valid text keeps its path, such as
    // [1].id. left(40) cuts the row partway through.
    const Case cases[] = {
        {"bad row in valid text",
         "[" + kSiteRow + "," + badRow + "]",
         K::DataCorrupted,
         {"[1]", "id"}},
        {"bad row, then malformed text",
         "[" + kSiteRow + "," + badRow + ",{]",
         K::DataCorrupted,
         {}},
        {"bad row, then text after the list", "[" + badRow + "] x", K::DataCorrupted, {}},
        {"not an object", "[" + kSiteRow + ",7]", K::TypeMismatch, {"[1]"}},
        {"null element", "[null]", K::ValueNotFound, {"[0]"}},
        {"not an object, then malformed text", "[7,{]", K::DataCorrupted, {}},
        {"an object, not a list", "{\"message\":\"nope\"}", K::TypeMismatch, {}},
        {"a malformed object", "{\"message\":}", K::DataCorrupted, {}},
        {"a bare string", "\"rows\"", K::DataCorrupted, {}},
        {"a cut reply", "[" + kSiteRow.left(40), K::DataCorrupted, {}},
    };
    for (const Case& c : cases) {
        const DecodingError e = listFailure(c.body);
        EXPECT_EQ(e.kind(), c.kind) << c.name;
        EXPECT_EQ(e.codingPath(), c.path) << c.name;
        // Only failures caused by malformed text are expected to carry this fixed description.
        if (c.path.isEmpty() && c.kind == K::DataCorrupted) {
            EXPECT_EQ(e.debugDescription(), u"The given data was not valid JSON."_s) << c.name;
        }
    }
}

TEST(ReplyScanner, RowsReadEscapedKeysTheLastOfDuplicatesAndEscapedText) {
    // The first key is an escaped spelling of "name", and both name and status appear twice, so
    // the row must use the last value of each: "first" and "planned" are overwritten.
    const QByteArray body =
        R"([{"id":"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f","organization_id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee",)"
        R"("na\u006de":"first","name":"Caf\u00e9 \"North\"\n","status":"planned","status":"active",)"
        R"("address":"Stra\u00dfe 1 \ud83d\ude00 \u20ac"}])";
    const QList<Site> sites = json::decodeList<Site>(body);
    ASSERT_EQ(sites.size(), 1);
    EXPECT_EQ(sites[0].name, u"Café \"North\"\n"_s);
    EXPECT_EQ(sites[0].status, Site::Status::active);
    EXPECT_EQ(sites[0].address, std::optional<QString>(u"Straße 1 😀 €"_s));
    EXPECT_EQ(sites[0].id, QUuid(u"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f"_s));

    // An escaped UUID or enumeration reads like its plain form.
    const QByteArray escaped =
        R"([{"id":"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5\u0066","organization_id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee",)"
        R"("name":"a","status":"activ\u0065"}])";
    const QList<Site> again = json::decodeList<Site>(escaped);
    ASSERT_EQ(again.size(), 1);
    // The escaped id must equal the plain one, so the UUID is parsed from the decoded text.
    EXPECT_EQ(again[0].id, sites[0].id);
    EXPECT_EQ(again[0].status, Site::Status::active);
}

} // namespace
