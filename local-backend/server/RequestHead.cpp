/*
 * Checks and reads a raw HTTP/1.x request head before its body is read. findHeadEnd finds the
 * blank line across reads, checkHeadLines refuses line shapes the parser would accept, framingOf
 * decides how the body is delimited, and setTarget turns the target into a path and a parsed
 * query. Where a head leaves room for doubt, the answer is a Refusal rather than a guess.
 */
#include "RequestHead.h"

#include <QUrl>

namespace lb {

namespace {

bool headerHasToken(const QByteArray& value, const QByteArray& token) {
    for (const QByteArray& part : value.split(','))
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// "<digits>" only: a sign, blanks or a list would let two readers of the same
// head disagree on where the body ends.
bool parseLength(const QByteArray& text, qint64& length) {
    // Eighteen digits at most keeps the value below the qint64 maximum, which has nineteen digits,
    // so toLongLong cannot overflow.
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (const char c : text)
        if (!isDigit(c))
            return false;
    length = text.toLongLong();
    return true;
}

QList<QByteArray> fieldValues(const HttpRequest& head, const QByteArray& name) {
    QList<QByteArray> values;
    for (const auto& [key, value] : head.headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            values.append(value);
    return values;
}

Refusal badRequest(const char* message) {
    return {400, message};
}

std::optional<Refusal> checkRequestLine(QByteArrayView line) {
    // method SP target SP version, one space each: the target holds none.
    const qsizetype first = line.indexOf(' ');
    const qsizetype last = line.lastIndexOf(' ');
    // first <= 0 refuses an empty method, and last <= first + 1 refuses an empty target or a line
    // with only one space. A space left inside the middle slice refuses a line with three or more
    // spaces.
    if (first <= 0 || last <= first + 1 || line.sliced(first + 1, last - first - 1).contains(' '))
        return badRequest("Malformed request line");
    const QByteArrayView version = line.sliced(last + 1);
    // Any HTTP/d.d passes this shape check, so an unsupported but well-formed version gets 505
    // instead of 400.
    if (version.size() != 8 || !version.startsWith("HTTP/") || !isDigit(version[5]) ||
        version[6] != '.' || !isDigit(version[7]))
        return badRequest("Malformed request line");
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return Refusal{505, "HTTP version not supported"};
    return std::nullopt;
}

} // namespace

HeadEnd findHeadEnd(QByteArrayView buffer, qsizetype& scanned) {
    HeadEnd end;
    // Each LF must follow a CR, and the head ends at the first LF preceded by CR, LF, CR. For "GET
    // / HTTP/1.1\r\n\r\n" the LF at index 17 qualifies, so length is 18.
    for (qsizetype i = scanned; i < buffer.size(); ++i) {
        if (buffer[i] != '\n')
            continue;
        if (i == 0 || buffer[i - 1] != '\r') {
            end.bareLineFeed = true;
            return end;
        }
        if (i >= 3 && buffer[i - 2] == '\n' && buffer[i - 3] == '\r') {
            end.length = i + 1;
            return end;
        }
    }
    // Only a search that finds nothing moves scanned. The look-back reads bytes already present in
    // the buffer, so resuming from the old end misses no line end.
    scanned = buffer.size();
    return end;
}

std::optional<Refusal> checkHeadLines(QByteArrayView head) {
    // Every CR starts a line end; a NUL anywhere is no text at all.
    for (qsizetype i = 0; i < head.size(); ++i) {
        // Refusing a CR at the very end, or a CR before anything but LF, means every later search
        // for CRLF meets only real line ends.
        if (head[i] == '\0' || (head[i] == '\r' && (i + 1 >= head.size() || head[i + 1] != '\n')))
            return badRequest("Malformed request head");
    }
    // Expects the head as findHeadEnd delimits it, ending in its blank line, so these CRLF
    // searches always find a line end.
    qsizetype at = head.indexOf("\r\n");
    if (const auto refused = checkRequestLine(head.first(at)))
        return refused;
    at += 2;
    while (at < head.size()) {
        const qsizetype end = head.indexOf("\r\n", at);
        const QByteArrayView line = head.sliced(at, end - at);
        at = end + 2;
        if (line.isEmpty())
            break;
        // A line that starts blank continues the one before: an obsolete form
        // that readers split differently.
        if (line[0] == ' ' || line[0] == '\t')
            return badRequest("Folded header lines are not accepted");
        const qsizetype colon = line.indexOf(':');
        // Refuses a line with no name before its colon, and whitespace between the name and the
        // colon, as in "Host : x".
        if (colon <= 0 || line[colon - 1] == ' ' || line[colon - 1] == '\t')
            return badRequest("Malformed header line");
    }
    return std::nullopt;
}

std::variant<Framing, Refusal> framingOf(const HttpRequest& head, bool http11) {
    const QList<QByteArray> hosts = fieldValues(head, "host");
    // HTTP/1.0 may leave out Host, but no version may send it twice.
    if (hosts.size() > 1 || (http11 && hosts.isEmpty()))
        return badRequest("A request needs exactly one Host header");

    const QList<QByteArray> lengths = fieldValues(head, "content-length");
    const QList<QByteArray> codings = fieldValues(head, "transfer-encoding");
    if (lengths.size() > 1)
        return badRequest("Repeated Content-Length");
    if (!codings.isEmpty()) {
        // Transfer-Encoding is refused when it is repeated, when it sits beside Content-Length, or
        // when it comes from HTTP/1.0, so the framing never rests on a choice between fields.
        if (codings.size() > 1 || !lengths.isEmpty() || !http11)
            return badRequest("Unsupported transfer encoding");
        QList<QByteArray> list = codings[0].split(',');
        for (QByteArray& coding : list)
            coding = coding.trimmed().toLower();
        // Only a body whose last coding is chunked has an end to find.
        if (list.last() != "chunked" || list.count("chunked") > 1)
            return badRequest("Unsupported transfer encoding");
        if (list.size() > 1)
            return Refusal{501, "Transfer codings other than chunked are not supported"};
        return Framing{BodyFraming::Chunked, 0};
    }
    if (lengths.isEmpty())
        return Framing{};
    qint64 length = 0;
    if (!parseLength(lengths[0], length))
        return badRequest("Malformed Content-Length");
    return Framing{BodyFraming::Length, length};
}

// The last chunk is a size of one or more zeros followed by an extension or CRLF. "\r\n00;x"
// counts, "0" alone is still undecided and returns false, and "10\r\n" is not a last chunk.
bool startsLastChunk(QByteArrayView pending) {
    if (pending.startsWith("\r\n"))
        pending = pending.sliced(2);
    qsizetype zeros = 0;
    while (zeros < pending.size() && pending[zeros] == '0')
        ++zeros;
    return zeros > 0 && zeros < pending.size() &&
           (pending[zeros] == ';' || pending[zeros] == '\r');
}

bool keepsAlive(const HttpRequest& head, bool http11) {
    const QByteArray connection = head.header("connection");
    // HTTP/1.1 keeps the connection open unless Connection lists close; HTTP/1.0 closes it unless
    // Connection lists keep-alive.
    return http11 ? !headerHasToken(connection, "close") : headerHasToken(connection, "keep-alive");
}

bool expectsContinue(const HttpRequest& head, bool http11) {
    return http11 && headerHasToken(head.header("expect"), "100-continue");
}

bool setTarget(HttpRequest& request, QByteArrayView target) {
    if (!target.startsWith('/')) {
        // The absolute form names the server before the path; which server is
        // this one's concern, not the request's, so only the path is kept.
        const QByteArray lower = target.first(std::min<qsizetype>(target.size(), 8)).toByteArray().toLower();
        const qsizetype schemeEnd = lower.startsWith("http://")    ? 7
                                    : lower.startsWith("https://") ? 8
                                                                   : -1;
        if (schemeEnd < 0)
            return false;
        const QByteArrayView rest = target.sliced(schemeEnd);
        qsizetype pathAt = 0;
        while (pathAt < rest.size() && rest[pathAt] != '/' && rest[pathAt] != '?')
            ++pathAt;
        if (pathAt == 0)
            return false;
        const QByteArray path =
            (pathAt < rest.size() && rest[pathAt] == '?' ? QByteArray("/") : QByteArray()) +
            rest.sliced(pathAt).toByteArray();
        return setTarget(request, path.isEmpty() ? QByteArrayView("/") : QByteArrayView(path));
    }
    const qsizetype question = target.indexOf('?');
    QUrl url;
    // Splitting at the first '?' before QUrl sees the text keeps the query apart from the path,
    // and TolerantMode accepts stray characters instead of rejecting them.
    url.setPath(QString::fromUtf8(question < 0 ? target : target.first(question)),
                QUrl::TolerantMode);
    if (question >= 0)
        url.setQuery(QString::fromUtf8(target.sliced(question + 1)), QUrl::TolerantMode);
    request.path = url.path(QUrl::FullyEncoded).toUtf8();
    request.query = HttpRequest::parseQuery(url.query(QUrl::FullyEncoded).toUtf8());
    return true;
}

} // namespace lb
