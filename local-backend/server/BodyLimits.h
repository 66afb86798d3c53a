#pragma once

#include "Http.h"

#include <QByteArray>

namespace lb {

// How large a request's body may be, known from its method and path alone so
// that an oversized body is refused before any of it is read.
struct BodyCap {
    qint64 bytes = 0;
    bool upload = false; // an object upload, capped by the storage's file limit
};

BodyCap bodyCapFor(const QByteArray& method, const QByteArray& path, qint64 uploadLimit);

// The 413 answer to a body over its cap, in the storage's error form, whose
// "message" the database's clients read as well.
HttpResponse bodyTooLarge(const BodyCap& cap);

} // namespace lb
