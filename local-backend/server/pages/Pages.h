#pragma once

#include "Http.h"
#include "pages/ConfirmationPage.h"
#include "pages/FormGuard.h"
#include "pages/JoinWorkspacePage.h"
#include "pages/ResetPasswordPage.h"

namespace lb {

class Backend;

// The small pages that mailed links open in a browser. They take no key or
// bearer: the link's own token is the proof.
class Pages {
public:
    explicit Pages(Backend& backend);

    static bool serves(const QByteArray& path);
    HttpResponse handle(const HttpRequest& request);

private:
    FormGuard guard_;
    ConfirmationPage confirmation_;
    ResetPasswordPage resetPassword_;
    JoinWorkspacePage joinWorkspace_;
};

} // namespace lb
