#pragma once

#include "Http.h"

#include <QByteArray>

namespace lb {

// What an upload may store for the headers its downloads will carry. Stored
// values go back out verbatim, so anything that could end a header line or
// smuggle another one is refused at the door.

// "type/subtype" with optional "; name=value" parameters, in token characters
// (or a quoted string for a value), printable ASCII only, at most 255 bytes.
bool isMediaType(const QByteArray& value);

// The form field of an upload: a cache lifetime in whole seconds, at most ten
// digits (over three centuries).
bool isCacheSeconds(const QByteArray& value);

// What an object's Cache-Control may be stored as: "no-cache", or "max-age="
// and a cache lifetime as above.
bool isCacheControl(const QByteArray& value);

// A header value free of control characters and of bytes outside ASCII.
bool isPlainFieldValue(const QByteArray& value);

// Uploaded files are the users' own bytes, served from the same address as the
// account pages: a browser must neither guess their type nor run them.
void addObjectSafetyHeaders(HttpResponse& response);

} // namespace lb
