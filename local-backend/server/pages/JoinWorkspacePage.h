#pragma once

#include "Http.h"

namespace lb {

class Backend;
class FormGuard;
struct InvitationLookup;

// The page an invitation mail links to: the invitee signs in, or creates an
// account, with the invited address and joins the workspace in the invited
// role; the invitation then reads "accepted".
class JoinWorkspacePage {
public:
    static constexpr const char* kPath = "/account/join";

    JoinWorkspacePage(Backend& backend, const FormGuard& guard)
        : backend_(backend), guard_(guard) {}

    HttpResponse handle(const HttpRequest& request);

private:
    HttpResponse form(const QString& token, const InvitationLookup& invitation,
                      const QString& typedEmail, const QString& error);
    HttpResponse submit(const HttpRequest& request);

    Backend& backend_;
    const FormGuard& guard_;
};

} // namespace lb
