#pragma once

#include "pages/FormPage.h"

namespace lb {

// The page a recovery mail links to: shows a form for a new password and
// sets it once, ending the account's other sessions.
class ResetPasswordPage : public FormPage {
public:
    static constexpr const char* kPath = "/account/reset-password";

    ResetPasswordPage(Backend& backend, const FormGuard& guard) : FormPage(backend, guard, kPath) {}

protected:
    HttpResponse show(const HttpRequest& request) override;
    HttpResponse submit(const QString& token, const QMap<QString, QString>& fields) override;

private:
    HttpResponse form(const QString& token, const QString& email, const QString& error);
};

} // namespace lb
