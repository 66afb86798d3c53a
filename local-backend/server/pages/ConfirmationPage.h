#pragma once

#include "Http.h"

#include <optional>

namespace lb {

class Backend;

// Where a sign-up confirmation mail links to, at the hosted auth server's
// address for it: confirms the address once.
class ConfirmationPage {
public:
    static constexpr const char* kPath = "/auth/v1/verify";

    explicit ConfirmationPage(Backend& backend) : backend_(backend) {}

    HttpResponse handle(const HttpRequest& request);
    // The answer a request gets from its head alone: the link is opened, never posted to.
    static std::optional<HttpResponse> refuseHead(const HttpRequest& head);

private:
    Backend& backend_;
};

} // namespace lb
