/*
 * Checks header values that uploads store and downloads send back. A small byte scanner does the
 * work: `readToken`, `readQuoted` and `skipSpaces` each start at `pos`, move it past what they
 * read, and report whether anything fit. `isMediaType` chains them as type, slash, subtype and
 * then any number of parameters.
 */
#include "storage/ObjectHeaders.h"

#include <cstring>

namespace lb {

namespace {

constexpr qsizetype kMaxMediaTypeBytes = 255;
constexpr qsizetype kMaxCacheSecondsDigits = 10;

bool isTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // The '\0' test is needed because `strchr` also finds the string's terminator, which would
    // otherwise make a zero byte a token character.
    return c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

// Reads a run of token characters at pos; false when there is none.
bool readToken(const QByteArray& s, qsizetype& pos) {
    const qsizetype start = pos;
    while (pos < s.size() && isTokenChar(s[pos]))
        ++pos;
    return pos > start;
}

// Reads a quoted string from its opening quote and leaves `pos` after the closing one. A backslash
// makes the next byte literal, but that byte must still be printable, and a missing closing quote
// fails. In "a\"b" the escaped quote does not end the string.
bool readQuoted(const QByteArray& s, qsizetype& pos) {
    if (pos >= s.size() || s[pos] != '"')
        return false;
    for (++pos; pos < s.size(); ++pos) {
        const char c = s[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\' && ++pos >= s.size())
            return false;
        if (s[pos] < 0x20 || s[pos] > 0x7e)
            return false;
    }
    return false;
}

void skipSpaces(const QByteArray& s, qsizetype& pos) {
    // Only spaces are skipped, so a tab around a parameter makes the whole value fail.
    while (pos < s.size() && s[pos] == ' ')
        ++pos;
}

} // namespace

bool isMediaType(const QByteArray& value) {
    // The longest a registered type and subtype may be together (127 each and
    // the slash); parameters do not make a legitimate one longer.
    if (value.size() > kMaxMediaTypeBytes)
        return false;
    qsizetype pos = 0;
    if (!readToken(value, pos) || pos >= value.size() || value[pos] != '/')
        return false;
    ++pos;
    if (!readToken(value, pos))
        return false;
    // For "text/plain; charset=utf-8" the loop skips the space, takes ';', reads charset and '=',
    // reads utf-8, and returns true at the end. A trailing ';' fails, since a parameter name must
    // follow it.
    while (true) {
        skipSpaces(value, pos);
        if (pos == value.size())
            return true;
        if (value[pos] != ';')
            return false;
        ++pos;
        skipSpaces(value, pos);
        if (!readToken(value, pos) || pos >= value.size() || value[pos] != '=')
            return false;
        ++pos;
        if (!readToken(value, pos) && !readQuoted(value, pos))
            return false;
    }
}

bool isCacheSeconds(const QByteArray& value) {
    // Leading zeros are allowed, so "0" and "0000000000" both pass. Ten digits keep the value at
    // most 9999999999.
    if (value.isEmpty() || value.size() > kMaxCacheSecondsDigits)
        return false;
    for (const char c : value) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

bool isCacheControl(const QByteArray& value) {
    const QByteArray maxAge = "max-age=";
    // "max-age=" with no digits fails, because `isCacheSeconds` refuses an empty string.
    return value == "no-cache" ||
           (value.startsWith(maxAge) && isCacheSeconds(value.mid(maxAge.size())));
}

bool isPlainFieldValue(const QByteArray& value) {
    for (const char c : value) {
        // Tab is below 0x20, so it is refused too; an empty value passes.
        if (c < 0x20 || c > 0x7e)
            return false;
    }
    return true;
}

void addObjectSafetyHeaders(HttpResponse& response) {
    response.withHeader("X-Content-Type-Options", "nosniff");
    response.withHeader("Content-Security-Policy", "sandbox; default-src 'none'");
}

} // namespace lb
