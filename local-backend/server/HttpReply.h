#pragma once

#include "Http.h"

#include <optional>

namespace lb {

// The status line and header block of an answer. The body's length and the
// connection's fate are the intake's to state, not the handler's; no value
// when a field would break the block (a line break or NUL in it).
std::optional<QByteArray> replyHead(const HttpResponse& response, bool closing);
// The same for a body sent as it is made: in chunks (HTTP/1.1), or else
// ended by closing the connection.
std::optional<QByteArray> streamedReplyHead(const HttpResponse& response, bool chunked,
                                            bool closing);

// An answer the intake gives itself, in the JSON form clients read errors in.
HttpResponse errorReply(int status, const QByteArray& message);

} // namespace lb
