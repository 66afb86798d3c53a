#pragma once

#include "pages/FormPage.h"

namespace lb {

struct InvitationLookup;

// The page an invitation mail links to: the invitee signs in, or creates an
// account, with the invited address and joins the workspace in the invited
// role; the invitation then reads "accepted".
class JoinWorkspacePage : public FormPage {
public:
    static constexpr const char* kPath = "/account/join";

    JoinWorkspacePage(Backend& backend, const FormGuard& guard) : FormPage(backend, guard, kPath) {}

protected:
    HttpResponse show(const HttpRequest& request) override;
    HttpResponse submit(const QString& token, const QMap<QString, QString>& fields) override;

private:
    HttpResponse form(const QString& token, const InvitationLookup& invitation,
                      const QString& typedEmail, const QString& error);
};

} // namespace lb
