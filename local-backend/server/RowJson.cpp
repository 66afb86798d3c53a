/*
 * Renders PostgreSQL text-format result values as JSON without asking the database to do it.
 * RowJsonWriter's constructor reads a result's column names and type OIDs once, refuses any type
 * rowJsonSupports rejects, and stores each key already quoted with its colon. appendRow then walks
 * a row's values, writing null for SQL NULL, sending arrays through appendArray and everything
 * else through appendScalar. Anything rendered as a JSON string ends in appendString. rowsToJson
 * wraps this for a whole result, and valueBytes gives a row's raw value size.
 */
#include "RowJson.h"

#include <cstring>

namespace lb {

namespace {

// OIDs of PostgreSQL built-in types, as listed in its pg_type catalog.
enum : Oid {
    kBool = 16,
    kName = 19,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kJson = 114,
    kFloat4 = 700,
    kFloat8 = 701,
    kBoolArray = 1000,
    kInt2Array = 1005,
    kInt4Array = 1007,
    kTextArray = 1009,
    kVarcharArray = 1015,
    kInt8Array = 1016,
    kFloat8Array = 1022,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestamptz = 1184,
    kNumeric = 1700,
    kUuid = 2950,
    kUuidArray = 2951,
    kJsonb = 3802,
};

// Maps the eight supported array types to their element type; 0 means the type is not one of these
// arrays, and callers then treat it as a scalar.
Oid elementType(Oid arrayType) {
    switch (arrayType) {
    case kBoolArray:
        return kBool;
    case kInt2Array:
        return kInt2;
    case kInt4Array:
        return kInt4;
    case kInt8Array:
        return kInt8;
    case kFloat8Array:
        return kFloat8;
    case kTextArray:
        return kText;
    case kVarcharArray:
        return kVarchar;
    case kUuidArray:
        return kUuid;
    default:
        return 0;
    }
}

void appendString(QByteArray& out, const char* s, qsizetype n) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    qsizetype plain = 0; // start of the run of bytes that need no escape
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(s + plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    out.append(s + plain, n - plain);
    out += '"';
}

void appendString(QByteArray& out, const QByteArray& s) {
    appendString(out, s.constData(), s.size());
}

// JSON has no literal for these values, so they are rendered as strings.
bool isSpecialNumber(const QByteArray& v) {
    return v == "NaN" || v == "Infinity" || v == "-Infinity";
}

void appendScalar(QByteArray& out, Oid type, const QByteArray& v) {
    switch (type) {
    case kBool:
        // PostgreSQL's text form of a boolean is "t" or "f"; anything other than "t" gives false.
        out += v == "t" ? "true" : "false";
        return;
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        out += v;
        return;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        if (isSpecialNumber(v))
            appendString(out, v);
        else
            out += v;
        return;
    // The text is already JSON, so it goes in as is.
    case kJson:
    case kJsonb:
        out += v;
        return;
    case kTimestamp:
    case kTimestamptz: {
        // Text form "2024-05-01 12:30:45.123456+00"; JSON form puts a "T"
        // between date and time and writes the offset with minutes.
        QByteArray t = v;
        if (t.size() > 10 && t[10] == ' ')
            t[10] = 'T';
        const qsizetype n = t.size();
        // Only a bare hour offset gets minutes: "+00" becomes "+00:00", while "+05:30" has ':' at
        // n-3 and is left alone.
        if (type == kTimestamptz && n > 3 && (t[n - 3] == '+' || t[n - 3] == '-'))
            t += ":00";
        appendString(out, t);
        return;
    }
    // Everything else, including name, text, bpchar, varchar, date, time and uuid, becomes a JSON
    // string.
    default:
        appendString(out, v);
    }
}

// One-dimensional array literals only, as the public tables hold.
void appendArray(QByteArray& out, Oid element, const QByteArray& v) {
    // A nested array starts with "{{" and is refused, as is anything that does not start with "{".
    if (v.isEmpty() || v[0] != '{' || v.size() < 2 || v[1] == '{')
        throw UnrenderableValue("array literal");
    out += '[';
    qsizetype i = 1;
    bool first = true;
    // The literal "{}" gives [].
    if (v[i] == '}') {
        out += ']';
        return;
    }
    while (i < v.size()) {
        if (!first)
            out += ',';
        first = false;
        // A quoted item drops the backslash before each escaped character, and a quoted "NULL"
        // stays the string "NULL" rather than becoming null.
        if (v[i] == '"') {
            QByteArray item;
            ++i;
            while (i < v.size() && v[i] != '"') {
                if (v[i] == '\\' && i + 1 < v.size())
                    ++i;
                item += v[i++];
            }
            if (i >= v.size())
                throw UnrenderableValue("array literal");
            ++i; // closing quote
            appendScalar(out, element, item);
        } else {
            qsizetype end = i;
            while (end < v.size() && v[end] != ',' && v[end] != '}')
                ++end;
            const QByteArray item = v.mid(i, end - i);
            // Only an unquoted NULL, in any letter case, is SQL null; for example, int4
            // "{1,NULL,3}" becomes [1,null,3].
            if (item.compare("NULL", Qt::CaseInsensitive) == 0)
                out += "null";
            else
                appendScalar(out, element, item);
            i = end;
        }
        if (i >= v.size())
            throw UnrenderableValue("array literal");
        // The closing brace must be the literal's last byte; anything after it gets the literal
        // refused.
        if (v[i] == '}') {
            out += ']';
            if (i + 1 != v.size())
                throw UnrenderableValue("array literal");
            return;
        }
        ++i; // the comma
    }
    // Reached when the text runs out right after a comma, as in "{1,", without a closing brace.
    throw UnrenderableValue("array literal");
}

} // namespace

bool rowJsonSupports(Oid type) {
    switch (type) {
    case kBool:
    case kName:
    case kInt8:
    case kInt2:
    case kInt4:
    case kText:
    case kOid:
    case kJson:
    case kFloat4:
    case kFloat8:
    case kBpchar:
    case kVarchar:
    case kDate:
    case kTime:
    case kTimestamp:
    case kTimestamptz:
    case kNumeric:
    case kUuid:
    case kJsonb:
        return true;
    default:
        return elementType(type) != 0;
    }
}

// The shape's columns define every later row: appendRow assumes a result with the same columns in
// the same order.
RowJsonWriter::RowJsonWriter(const PgResult& shape) {
    PGresult* r = shape.raw();
    const int columns = PQnfields(r);
    keys_.resize(columns);
    types_.resize(columns);
    for (int c = 0; c < columns; ++c) {
        types_[c] = PQftype(r, c);
        if (!rowJsonSupports(types_[c]))
            throw UnrenderableValue("column type");
        appendString(keys_[c], PQfname(r, c), qsizetype(strlen(PQfname(r, c))));
        keys_[c] += ':';
    }
}

void RowJsonWriter::appendRow(QByteArray& out, const PgResult& result, int row) const {
    PGresult* r = result.raw();
    out += '{';
    for (qsizetype c = 0; c < keys_.size(); ++c) {
        if (c > 0)
            out += ',';
        out += keys_[c];
        if (PQgetisnull(r, row, int(c))) {
            out += "null";
            continue;
        }
        // fromRawData wraps libpq's buffer without copying, so v is valid only while the result
        // lives.
        const QByteArray v =
            QByteArray::fromRawData(PQgetvalue(r, row, int(c)), PQgetlength(r, row, int(c)));
        if (const Oid element = elementType(types_[c]))
            appendArray(out, element, v);
        else
            appendScalar(out, types_[c], v);
    }
    out += '}';
}

qsizetype RowJsonWriter::valueBytes(const PgResult& result, int row) {
    PGresult* r = result.raw();
    qsizetype total = 0;
    for (int c = 0; c < PQnfields(r); ++c)
        total += qsizetype(PQgetlength(r, row, c));
    return total;
}

QByteArray rowsToJson(const PgResult& result) {
    const RowJsonWriter writer(result);
    const qsizetype rows = result.rows();
    const qsizetype columns = PQnfields(result.raw());
    QByteArray out;
    // Sized in qsizetype: rows times columns alone can pass what an int holds.
    out.reserve(rows * columns * 24 + 2);
    out += '[';
    for (int row = 0; row < result.rows(); ++row) {
        if (row > 0)
            out += ',';
        writer.appendRow(out, result, row);
    }
    out += ']';
    return out;
}

} // namespace lb
