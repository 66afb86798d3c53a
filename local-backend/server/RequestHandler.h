#pragma once

#include "Http.h"

#include <optional>

namespace lb {

// What a look at a request's head decides before its body is read.
struct Screening {
    // Set: the answer that refuses the request (no key, no such route)
    // without taking the body.
    std::optional<HttpResponse> refusal;
    // The account the request is verified to come from, which its body is
    // charged to; empty for a request without one.
    QByteArray account;
};

// What answers requests. Each worker thread has one of its own, so an
// implementation needs no locks for what it keeps (a database connection).
class RequestHandler {
public:
    virtual ~RequestHandler() = default;

    virtual Screening screen(const HttpRequest& head) = 0;
    virtual HttpResponse handle(const HttpRequest& request) = 0;
};

} // namespace lb
