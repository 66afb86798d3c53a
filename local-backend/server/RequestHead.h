#pragma once

#include "Http.h"

#include <QByteArrayView>

#include <optional>
#include <variant>

namespace lb {

// An answer that ends the connection: the request cannot be read safely, so
// nothing after it on the connection can be either.
struct Refusal {
    int status = 400;
    QByteArray message;
};

// Where the head at the start of a buffer ends, just past its blank line.
struct HeadEnd {
    qsizetype length = -1;     // -1 while incomplete
    bool bareLineFeed = false; // a line ended in LF alone
};

// `scanned` carries how far earlier calls looked, so a head trickling in is
// not searched again from its start on every read.
HeadEnd findHeadEnd(QByteArrayView buffer, qsizetype& scanned);

// The checks on a head's lines that the HTTP parser leaves to us: line
// endings, folded lines, the request line's shape and its version.
std::optional<Refusal> checkHeadLines(QByteArrayView head);

enum class BodyFraming { None, Length, Chunked };

struct Framing {
    BodyFraming kind = BodyFraming::None;
    qint64 length = 0;
};

// How the body is delimited, or why the fields leave that in doubt: two
// readers of the same head must never disagree on where the request ends.
std::variant<Framing, Refusal> framingOf(const HttpRequest& head, bool http11);

// Whether the unread part of a chunked body starts with its last chunk, the
// one its trailer follows; the CRLF that ends the chunk before may lead.
bool startsLastChunk(QByteArrayView pending);

bool keepsAlive(const HttpRequest& head, bool http11);
// HTTP/1.0 clients know no interim answers.
bool expectsContinue(const HttpRequest& head, bool http11);

// Sets the path and query from an origin-form ("/p?q") or absolute-form
// ("http://host/p?q") target; false for any other.
bool setTarget(HttpRequest& request, QByteArrayView target);

} // namespace lb
