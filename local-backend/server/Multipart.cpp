/*
 * Splits a multipart/form-data body into its parts. The boundary comes from the content type. Each
 * part runs from a "--boundary" line, through its header lines up to a blank line, to its data,
 * which ends just before the CRLF and the next delimiter. Parsing stops at the closing
 * "--boundary--". A missing delimiter or a broken layout gives no result at all, never a partial
 * one.
 */
#include "Multipart.h"

namespace lb {

namespace {

QByteArray parameter(const QByteArray& header, const QByteArray& key) {
    for (const QByteArray& piece : header.split(';')) {
        const QByteArray p = piece.trimmed();
        const qsizetype eq = p.indexOf('=');
        // The key is matched against the lowercased name, so callers must pass it in lowercase.
        // One pair of surrounding quotes is stripped.
        if (eq < 0 || p.left(eq).trimmed().toLower() != key)
            continue;
        QByteArray v = p.mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.mid(1, v.size() - 2);
        return v;
    }
    return {};
}

// This tells filename="" apart from a part with no filename at all, which parameter alone cannot
// do.
bool hasParameter(const QByteArray& header, const QByteArray& key) {
    for (const QByteArray& piece : header.split(';')) {
        const QByteArray p = piece.trimmed();
        const qsizetype eq = p.indexOf('=');
        if (eq >= 0 && p.left(eq).trimmed().toLower() == key)
            return true;
    }
    return false;
}

} // namespace

std::optional<QList<FormPart>> parseMultipart(const QByteArray& contentType,
                                              const QByteArray& body) {
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        return std::nullopt;
    const QByteArray boundary = parameter(contentType, "boundary");
    if (boundary.isEmpty())
        return std::nullopt;
    const QByteArray delimiter = "--" + boundary;

    QList<FormPart> parts;
    // Any preamble before the first delimiter is skipped.
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0)
        return std::nullopt;
    while (true) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            return parts; // closing delimiter
        // After a delimiter comes either "--", which ends the body, or CRLF, which starts a part.
        // Anything else is malformed.
        if (body.mid(pos, 2) != "\r\n")
            return std::nullopt;
        pos += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
        if (headersEnd < 0)
            return std::nullopt;
        FormPart part;
        for (const QByteArray& line : body.mid(pos, headersEnd - pos).split('\n')) {
            // Lines are split on LF and trimmed, which also removes the CR. Lines with no colon
            // are ignored.
            const QByteArray l = line.trimmed();
            const qsizetype colon = l.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = l.left(colon).trimmed().toLower();
            const QByteArray value = l.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = parameter(value, "name");
                part.hasFileName = hasParameter(value, "filename");
                part.fileName = parameter(value, "filename");
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        const qsizetype dataStart = headersEnd + 4;
        // With boundary "b", the body "--b\r\nContent-Disposition: form-data;
        // name=\"x\"\r\n\r\nhi\r\n--b--" gives one part, x, with data "hi".
        const qsizetype next = body.indexOf("\r\n" + delimiter, dataStart);
        if (next < 0)
            return std::nullopt;
        part.data = body.mid(dataStart, next - dataStart);
        parts.append(part);
        // The new position lands on the next delimiter itself, so the loop's first step moves past
        // it.
        pos = next + 2;
    }
}

} // namespace lb
