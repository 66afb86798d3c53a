#pragma once

#include "Http.h"

namespace lb {

class Backend;
class FormGuard;

// The page a recovery mail links to: shows a form for a new password and
// sets it once, ending the account's other sessions.
class ResetPasswordPage {
public:
    static constexpr const char* kPath = "/account/reset-password";

    ResetPasswordPage(Backend& backend, const FormGuard& guard)
        : backend_(backend), guard_(guard) {}

    HttpResponse handle(const HttpRequest& request);

private:
    HttpResponse form(const QString& token, const QString& email, const QString& error);
    HttpResponse submit(const HttpRequest& request);

    Backend& backend_;
    const FormGuard& guard_;
};

} // namespace lb
