/*
 * Patches the text maps of a finished PDF so that glyph codes read back as corrected characters,
 * by appending an incremental update instead of editing the original bytes. corrected finds the
 * newest classic cross-reference table, gathers the objects named as /ToUnicode maps, reads each
 * stream as stored or after Flate decoding, and parses its bfchar and bfrange entries into one
 * code-to-text table. correctedMap passes each text through the corrections and, if any changed,
 * writes the map again as bfchar blocks; each changed map goes out as a new object under its old
 * number and generation. A new table and trailer list those objects and point back to the old
 * table through /Prev. Whatever cannot be read is left as it was, and when nothing changes the
 * input comes back unchanged.
 */
#include "features/turnover/PdfTextMapPatch.h"

#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <utility>

namespace {

// ---- The maps -------------------------------------------------------------

constexpr int kEntriesPerBlock = 100; // the most a block may hold

// The six white-space bytes of PDF syntax, NUL among them.
bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// A bare word ends at any of these, so "/F1<00>" reads as a name followed by a hex string.
bool isDelimiter(char c) {
    return isSpace(c) || c == '<' || c == '>' || c == '[' || c == ']' || c == '(' || c == ')' ||
           c == '/' || c == '%' || c == '{' || c == '}';
}

struct Token {
    enum Kind { Hex, ArrayOpen, ArrayClose, Word, Other };
    Kind kind = Other;
    QByteArray text;
};

// The map's tokens; strings, names and dictionaries are passed over as Other.
QList<Token> tokens(const QByteArray& text) {
    QList<Token> out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Walks the map byte by byte; a comment runs to the end of its line and is dropped.
    while (i < n) {
        const char c = text.at(i);
        if (isSpace(c)) {
            ++i;
        } else if (c == '%') {
            while (i < n && text.at(i) != '\n' && text.at(i) != '\r')
                ++i;
        } else if (c == '<' && i + 1 < n && text.at(i + 1) == '<') {
            out.append({Token::Other, "<<"});
            i += 2;
        } else if (c == '>' && i + 1 < n && text.at(i + 1) == '>') {
            out.append({Token::Other, ">>"});
            i += 2;
        } else if (c == '<') {
            // A hex string ends at the first '>' with inner white space dropped, so "<00 41>"
            // gives "0041"; an unclosed one empties the whole result, which leaves a map with
            // nothing to correct.
            const qsizetype end = text.indexOf('>', i);
            if (end < 0)
                return {};
            QByteArray hex;
            for (qsizetype j = i + 1; j < end; ++j) {
                if (!isSpace(text.at(j)))
                    hex.append(text.at(j));
            }
            out.append({Token::Hex, hex});
            i = end + 1;
        } else if (c == '[' || c == ']') {
            out.append({c == '[' ? Token::ArrayOpen : Token::ArrayClose, QByteArray(1, c)});
            ++i;
        } else if (c == '(') {
            // A backslash skips the next byte and depth follows nested parentheses, so "(a\)b)" is
            // one token; only the placeholder "()" is kept.
            int depth = 0;
            for (; i < n; ++i) {
                if (text.at(i) == '\\')
                    ++i;
                else if (text.at(i) == '(')
                    ++depth;
                else if (text.at(i) == ')' && --depth == 0)
                    break;
            }
            ++i;
            out.append({Token::Other, "()"});
        } else {
            const qsizetype start = i;
            ++i;
            while (i < n && !isDelimiter(text.at(i)))
                ++i;
            // A token starting with '/' becomes Other, so a name such as /CMapName is never
            // matched as a keyword; numbers and keywords become Word.
            out.append({c == '/' ? Token::Other : Token::Word, text.mid(start, i - start)});
        }
    }
    return out;
}

bool isHexDigits(const QByteArray& hex) {
    return std::all_of(hex.begin(), hex.end(),
                       [](char c) { return QByteArrayView("0123456789abcdefABCDEF").contains(c); });
}

// A map value: UTF-16 code units written big-endian, four hex digits each.
std::optional<QString> valueOf(const QByteArray& hex) {
    // Four digits per unit: "00660069" gives the two units f and i, "004" fails, and an empty
    // string gives an empty text.
    if (hex.size() % 4 != 0 || !isHexDigits(hex))
        return std::nullopt;
    QString value;
    for (qsizetype i = 0; i < hex.size(); i += 4)
        value.append(QChar(char16_t(hex.mid(i, 4).toUInt(nullptr, 16))));
    return value;
}

QByteArray hexOf(const QString& value) {
    QByteArray hex;
    // The inverse of valueOf: each UTF-16 unit as four upper-case digits, so a character outside
    // the first plane is written as its surrogate pair.
    for (const QChar unit : value)
        hex.append(QByteArray::number(unit.unicode(), 16).toUpper().rightJustified(4, '0'));
    return hex;
}

// The digit count is part of the key, so <41> and <0041> stay distinct codes, and every one-byte
// code sorts before every two-byte one.
struct Code {
    quint32 value = 0;
    int digits = 0;
    bool operator<(const Code& other) const {
        return std::pair(digits, value) < std::pair(other.digits, other.value);
    }
};

std::optional<Code> codeOf(const QByteArray& hex) {
    // Accepts one to four whole bytes, which always fit a quint32.
    if (hex.isEmpty() || hex.size() > 8 || hex.size() % 2 != 0 || !isHexDigits(hex))
        return std::nullopt;
    return Code{hex.toUInt(nullptr, 16), int(hex.size())};
}

// Every code the map names with the text it stands for; none when the map
// holds something this reading does not know.
std::optional<QMap<Code, QString>> entries(const QByteArray& map) {
    const QList<Token> all = tokens(map);
    QMap<Code, QString> out;
    qsizetype i = 0;
    // Null past the end or on any token that is not hex, so a cut-off pair fails the whole read.
    const auto hexAt = [&](qsizetype at) -> const QByteArray* {
        return at < all.size() && all.at(at).kind == Token::Hex ? &all.at(at).text : nullptr;
    };
    while (i < all.size()) {
        const Token& token = all.at(i++);
        if (token.kind != Token::Word)
            continue;
        // The entry count written before the keyword is a Word the outer loop passes over; only
        // the pairs up to endbfchar are read.
        if (token.text == "beginbfchar") {
            while (i < all.size() && all.at(i).text != "endbfchar") {
                const QByteArray* code = hexAt(i);
                const QByteArray* value = hexAt(i + 1);
                if (!code || !value)
                    return std::nullopt;
                const std::optional<Code> c = codeOf(*code);
                const std::optional<QString> v = valueOf(*value);
                if (!c || !v)
                    return std::nullopt;
                out.insert(*c, *v);
                i += 2;
            }
            ++i;
        } else if (token.text == "beginbfrange") {
            while (i < all.size() && all.at(i).text != "endbfrange") {
                const QByteArray* low = hexAt(i);
                const QByteArray* high = hexAt(i + 1);
                if (!low || !high)
                    return std::nullopt;
                const std::optional<Code> first = codeOf(*low);
                const std::optional<Code> last = codeOf(*high);
                // Both ends must have the same width and run upward; otherwise the whole map
                // counts as unreadable.
                if (!first || !last || last->digits != first->digits || last->value < first->value)
                    return std::nullopt;
                i += 2;
                if (i < all.size() && all.at(i).kind == Token::ArrayOpen) {
                    ++i;
                    // One value per code: <01> <03> [<0041> <0042> <0043>] maps 01, 02 and 03 to
                    // A, B and C; too few values or a missing ']' fail.
                    for (quint32 c = first->value; c <= last->value; ++c, ++i) {
                        const QByteArray* value = hexAt(i);
                        const std::optional<QString> v = value ? valueOf(*value) : std::nullopt;
                        if (!v)
                            return std::nullopt;
                        out.insert(Code{c, first->digits}, *v);
                    }
                    if (i >= all.size() || all.at(i).kind != Token::ArrayClose)
                        return std::nullopt;
                    ++i;
                } else {
                    // A run of consecutive codes standing for consecutive
                    // texts: the last unit of the first text counts up.
                    const QByteArray* value = hexAt(i++);
                    std::optional<QString> v = value ? valueOf(*value) : std::nullopt;
                    if (!v || v->isEmpty())
                        return std::nullopt;
                    // For <10> <12> <0041> this yields 10 to A, 11 to B and 12 to C.
                    for (quint32 c = first->value; c <= last->value; ++c) {
                        out.insert(Code{c, first->digits}, *v);
                        QChar& unit = (*v)[v->size() - 1];
                        unit = QChar(char16_t(unit.unicode() + 1));
                    }
                }
            }
            ++i;
        }
    }
    return out;
}

QString correctedText(const QString& text, const QHash<char32_t, QString>& corrections) {
    QString out;
    // Works per code point, so a surrogate pair in a map value is looked up as one character;
    // anything without a correction is kept.
    for (const uint c : text.toUcs4()) {
        const auto found = corrections.constFind(char32_t(c));
        if (found != corrections.constEnd()) {
            out.append(*found);
        } else {
            const char32_t kept = c;
            out.append(QString::fromUcs4(&kept, 1));
        }
    }
    return out;
}

// ---- The file ---------------------------------------------------------------

// Reads the classic file structure: numbers, keywords and the extent of a
// dictionary, from a position on.
class Cursor {
public:
    // Keeps a reference to the bytes, which must outlive the cursor.
    Cursor(const QByteArray& bytes, qsizetype at) : m_bytes(bytes), m_at(at) {}

    qsizetype at() const { return m_at; }
    void skipSpace() {
        while (m_at < m_bytes.size() && isSpace(m_bytes.at(m_at)))
            ++m_at;
    }
    std::optional<qint64> number() {
        skipSpace();
        const qsizetype start = m_at;
        while (m_at < m_bytes.size() && m_bytes.at(m_at) >= '0' && m_bytes.at(m_at) <= '9')
            ++m_at;
        // Unsigned digits only, at most 18 of them so the value fits a qint64; on failure the
        // position stays past the skipped spaces.
        if (m_at == start || m_at - start > 18)
            return std::nullopt;
        return m_bytes.mid(start, m_at - start).toLongLong();
    }
    bool keyword(QByteArrayView word) {
        skipSpace();
        // On a mismatch the position stays after the skipped spaces, so the caller may try another
        // keyword from there, as the table reading does with n and f.
        if (!QByteArrayView(m_bytes).sliced(m_at).startsWith(word))
            return false;
        m_at += word.size();
        return true;
    }
    // The text of the dictionary that starts here, nested ones included.
    std::optional<QByteArray> dictionary() {
        skipSpace();
        if (!QByteArrayView(m_bytes).sliced(m_at).startsWith("<<"))
            return std::nullopt;
        const qsizetype start = m_at;
        int depth = 0;
        // Counts only the << and >> pairs: for "<< /A << /B 1 >> >>" depth goes 1, 2, 1, 0 and the
        // whole text is returned; an unclosed one gives nothing.
        while (m_at + 1 < m_bytes.size()) {
            if (m_bytes.at(m_at) == '<' && m_bytes.at(m_at + 1) == '<') {
                ++depth;
                m_at += 2;
            } else if (m_bytes.at(m_at) == '>' && m_bytes.at(m_at + 1) == '>') {
                m_at += 2;
                if (--depth == 0)
                    return m_bytes.mid(start, m_at - start);
            } else {
                ++m_at;
            }
        }
        return std::nullopt;
    }
    // Steps over the one end of line that follows "stream".
    bool streamStart() {
        if (!keyword("stream"))
            return false;
        // CR LF or a single LF is accepted; a lone CR fails.
        if (QByteArrayView(m_bytes).sliced(m_at).startsWith("\r\n"))
            m_at += 2;
        else if (m_at < m_bytes.size() && m_bytes.at(m_at) == '\n')
            ++m_at;
        else
            return false;
        return true;
    }

private:
    const QByteArray& m_bytes;
    qsizetype m_at;
};

struct CrossReference {
    qsizetype offset = 0;
    QHash<qint64, std::pair<qsizetype, qint64>> objects; // number → (offset, generation)
    QByteArray trailer;
};

std::optional<CrossReference> lastCrossReference(const QByteArray& pdf) {
    // The last startxref names the newest section; only a classic xref table is accepted, so a
    // file indexed by a cross-reference stream makes corrected return its input.
    const qsizetype marker = pdf.lastIndexOf("startxref");
    if (marker < 0)
        return std::nullopt;
    Cursor tail(pdf, marker + qsizetype(qstrlen("startxref")));
    const std::optional<qint64> offset = tail.number();
    if (!offset || *offset >= pdf.size())
        return std::nullopt;
    CrossReference xref;
    xref.offset = qsizetype(*offset);
    Cursor cursor(pdf, xref.offset);
    if (!cursor.keyword("xref"))
        return std::nullopt;
    // Each subsection is a first number and a count, then that many offset and generation pairs
    // marked n for in use or f for free; free ones are left out. Only this section is read, so
    // objects listed only in earlier sections are not found later.
    while (!cursor.keyword("trailer")) {
        const std::optional<qint64> first = cursor.number();
        const std::optional<qint64> count = cursor.number();
        if (!first || !count)
            return std::nullopt;
        for (qint64 k = 0; k < *count; ++k) {
            const std::optional<qint64> at = cursor.number();
            const std::optional<qint64> generation = cursor.number();
            if (!at || !generation)
                return std::nullopt;
            if (cursor.keyword("n"))
                xref.objects.insert(*first + k, {qsizetype(*at), *generation});
            else if (!cursor.keyword("f"))
                return std::nullopt;
        }
    }
    // The trailer's text ends exactly at its closing >>, which corrected relies on when it cuts
    // two bytes.
    std::optional<QByteArray> trailer = cursor.dictionary();
    if (!trailer)
        return std::nullopt;
    xref.trailer = *trailer;
    return xref;
}

// Where the body of object `number` starts, just past "number gen obj".
std::optional<qsizetype> objectBody(const QByteArray& pdf, const CrossReference& xref,
                                    qint64 number) {
    const auto entry = xref.objects.constFind(number);
    if (entry == xref.objects.constEnd() || entry->first >= pdf.size())
        return std::nullopt;
    Cursor cursor(pdf, entry->first);
    // The header at the listed offset must repeat the number and generation from the table.
    if (cursor.number() != number || cursor.number() != entry->second || !cursor.keyword("obj"))
        return std::nullopt;
    return cursor.at();
}

struct MapObject {
    qint64 number = 0;
    qint64 generation = 0;
    QByteArray map;
};

std::optional<MapObject> mapObject(const QByteArray& pdf, const CrossReference& xref,
                                   qint64 number) {
    const std::optional<qsizetype> body = objectBody(pdf, xref, number);
    if (!body)
        return std::nullopt;
    Cursor cursor(pdf, *body);
    const std::optional<QByteArray> dictionary = cursor.dictionary();
    if (!dictionary || !cursor.streamStart())
        return std::nullopt;
    const QString text = QString::fromLatin1(*dictionary);

    // The length is written directly or as an indirect reference such as /Length 12 0 R; the
    // second capture marks the latter, whose object then holds the number.
    static const QRegularExpression lengthEntry(
        QStringLiteral("/Length(?![0-9A-Za-z])\\s*(\\d+)(?:\\s+(\\d+)\\s+R)?"));
    const QRegularExpressionMatch length = lengthEntry.match(text);
    if (!length.hasMatch())
        return std::nullopt;
    qint64 size = length.captured(1).toLongLong();
    if (length.hasCaptured(2)) {
        const std::optional<qsizetype> held = objectBody(pdf, xref, size);
        if (!held)
            return std::nullopt;
        Cursor value(pdf, *held);
        const std::optional<qint64> heldSize = value.number();
        if (!heldSize)
            return std::nullopt;
        size = *heldSize;
    }
    // The stream must fit inside the file and be followed by endstream, after optional white
    // space.
    if (size < 0 || cursor.at() + size > pdf.size())
        return std::nullopt;
    QByteArray data = pdf.mid(cursor.at(), qsizetype(size));
    Cursor after(pdf, cursor.at() + qsizetype(size));
    if (!after.keyword("endstream"))
        return std::nullopt;

    static const QRegularExpression filterEntry(QStringLiteral("/Filter(?![0-9A-Za-z])"));
    static const QRegularExpression flate(
        QStringLiteral("/Filter\\s*(?:/FlateDecode|\\[\\s*/FlateDecode\\s*\\])"));
    // Only an unfiltered stream or a lone FlateDecode filter is read; decode parameters or any
    // other filter leave the map alone.
    if (text.contains(QStringLiteral("/DecodeParms")))
        return std::nullopt;
    if (text.contains(flate)) {
        // qUncompress wants the size up front; it grows a guess too small.
        QByteArray sized(4, '\0');
        // qUncompress expects a 4-byte big-endian size before the zlib data; eight times the
        // compressed size, capped at 16 MiB, is written there, e.g. 4000 for a 500-byte stream.
        const quint32 guess = quint32(std::min<qsizetype>(data.size() * 8, 1 << 24));
        for (int k = 0; k < 4; ++k)
            sized[k] = char((guess >> (24 - 8 * k)) & 0xFF);
        data = qUncompress(sized + data);
        if (data.isEmpty())
            return std::nullopt;
    } else if (text.contains(filterEntry)) {
        return std::nullopt;
    }
    // The generation from the table is kept so the replacement object carries the same number and
    // generation.
    return MapObject{number, xref.objects.value(number).second, data};
}

QByteArray withoutPrevious(QByteArray trailer) {
    // The old /Prev is dropped so the new trailer carries a single one, pointing at the table it
    // supersedes.
    static const QRegularExpression previous(QStringLiteral("/Prev\\s+\\d+"));
    QString text = QString::fromLatin1(trailer);
    text.remove(previous);
    return text.toLatin1();
}

} // namespace

namespace PdfTextMapPatch {

std::optional<QByteArray> correctedMap(const QByteArray& map,
                                       const QHash<char32_t, QString>& corrections) {
    // Everything up to endcodespacerange, the header and code space, is kept as written; only the
    // entries after it are rebuilt.
    const QByteArray spaceEnd = "endcodespacerange";
    const qsizetype header = map.indexOf(spaceEnd);
    if (header < 0)
        return std::nullopt;
    const std::optional<QMap<Code, QString>> read = entries(map);
    if (!read)
        return std::nullopt;
    QMap<Code, QString> fixed;
    bool changed = false;
    // QMap iterates in Code order, so the rewritten entries come out by width and then value, with
    // every range spelled out one code at a time.
    for (auto it = read->constBegin(); it != read->constEnd(); ++it) {
        QString text = correctedText(it.value(), corrections);
        changed = changed || text != it.value();
        fixed.insert(it.key(), std::move(text));
    }
    // An unchanged map yields nothing, so its object is not rewritten.
    if (!changed)
        return std::nullopt;

    QByteArray out = map.left(header + spaceEnd.size());
    out += '\n';
    QList<std::pair<Code, QString>> all;
    for (auto it = fixed.constBegin(); it != fixed.constEnd(); ++it)
        all.append({it.key(), it.value()});
    // Blocks of at most 100 entries: 250 entries become blocks of 100, 100 and 50.
    for (qsizetype start = 0; start < all.size(); start += kEntriesPerBlock) {
        const qsizetype count = std::min<qsizetype>(kEntriesPerBlock, all.size() - start);
        out += QByteArray::number(count) + " beginbfchar\n";
        for (qsizetype k = start; k < start + count; ++k) {
            const Code& code = all.at(k).first;
            out += '<' +
                   QByteArray::number(code.value, 16).toUpper().rightJustified(code.digits, '0') +
                   "> <" + hexOf(all.at(k).second) + ">\n";
        }
        out += "endbfchar\n";
    }
    // Whatever followed the entries in the old map is replaced by these standard closing lines.
    out += "endcmap\n"
           "CMapName currentdict /CMap defineresource pop\n"
           "end\n"
           "end\n";
    return out;
}

QByteArray corrected(const QByteArray& pdf, const QHash<char32_t, QString>& corrections) {
    // Without corrections there is nothing to patch and the bytes come back as given.
    if (corrections.isEmpty())
        return pdf;
    const std::optional<CrossReference> xref = lastCrossReference(pdf);
    if (!xref)
        return pdf;

    // Only direct references such as /ToUnicode 12 0 R are found; the whole file, stream bytes
    // included, is searched as Latin-1, and each number is kept once and sorted.
    static const QRegularExpression mapReference(QStringLiteral("/ToUnicode\\s+(\\d+)\\s+\\d+\\s+R"));
    QList<qint64> numbers;
    for (const QRegularExpressionMatch& match :
         mapReference.globalMatch(QString::fromLatin1(pdf))) {
        const qint64 number = match.captured(1).toLongLong();
        if (!numbers.contains(number))
            numbers.append(number);
    }
    std::sort(numbers.begin(), numbers.end());

    QByteArray update;
    QList<std::pair<qint64, qsizetype>> written; // object → offset in the whole file
    // The offset where the appended bytes begin, one further when a newline must first end the old
    // file, as added just before returning.
    const qsizetype base = pdf.size() + (pdf.endsWith('\n') ? 0 : 1);
    for (const qint64 number : std::as_const(numbers)) {
        const std::optional<MapObject> object = mapObject(pdf, *xref, number);
        // Objects that fail to read or hold no CMap are skipped, leaving their old map in force.
        if (!object || !object->map.contains("begincmap"))
            continue;
        const std::optional<QByteArray> map = correctedMap(object->map, corrections);
        if (!map)
            continue;
        // The offset of the object's "obj" line, taken before the object is appended.
        written.append({number, base + update.size()});
        update += QByteArray::number(number) + ' ' + QByteArray::number(object->generation) +
                  " obj\n<< /Length " + QByteArray::number(map->size()) + " >>\nstream\n" + *map +
                  "\nendstream\nendobj\n";
    }
    // With no map rewritten no update is appended.
    if (written.isEmpty())
        return pdf;

    const qsizetype xrefAt = base + update.size();
    update += "xref\n";
    for (const auto& [number, offset] : std::as_const(written)) {
        // Each object gets its own one-entry subsection; the 10-digit offset, 5-digit generation
        // and "n" with its space and newline make the 20-byte entry, e.g. object 7 at 1234 with
        // generation 0 writes "7 1" then "0000001234 00000 n ".
        update += QByteArray::number(number) + " 1\n" +
                  QByteArray::number(qint64(offset)).rightJustified(10, '0') + ' ' +
                  QByteArray::number(xref->objects.value(number).second).rightJustified(5, '0') +
                  " n \n";
    }
    QByteArray trailer = withoutPrevious(xref->trailer);
    // Drops the closing >> so /Prev can go inside the dictionary before it is closed again.
    trailer.chop(2);
    // /Prev leads readers to the old table for every object not rewritten, and startxref to the
    // new table.
    update += "trailer\n" + trailer + " /Prev " + QByteArray::number(qint64(xref->offset)) +
              " >>\nstartxref\n" + QByteArray::number(qint64(xrefAt)) + "\n%%EOF\n";

    QByteArray out = pdf;
    // Matches the extra byte counted in base.
    if (!out.endsWith('\n'))
        out += '\n';
    return out + update;
}

} // namespace PdfTextMapPatch
