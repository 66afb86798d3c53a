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
    // Judges a page request from its head, as every route is judged before
    // its body is read: a page needs no key, so its method and the form's
    // origin are what can be judged.
    static std::optional<HttpResponse> screen(const HttpRequest& head);
    HttpResponse handle(const HttpRequest& request);

private:
    FormGuard guard_;
    ConfirmationPage confirmation_;
    ResetPasswordPage resetPassword_;
    JoinWorkspacePage joinWorkspace_;
};

} // namespace lb
