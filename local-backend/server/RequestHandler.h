#pragma once

#include "Http.h"

#include <optional>

namespace lb {

// What answers requests. Each worker thread has one of its own, so an
// implementation needs no locks for what it keeps (a database connection).
class RequestHandler {
public:
    virtual ~RequestHandler() = default;

    // Looks at a request's head before its body is read: an answer refuses
    // the request (no key, no such route) without taking the body.
    virtual std::optional<HttpResponse> screen(const HttpRequest& head) = 0;
    virtual HttpResponse handle(const HttpRequest& request) = 0;
};

} // namespace lb
