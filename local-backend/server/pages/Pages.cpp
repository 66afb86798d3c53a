/*
 * Routes the three mailed-link paths to their pages. `screen` judges the request head before the
 * body is read; `handle` passes the full request to the matching page.
 */
#include "pages/Pages.h"

#include "Backend.h"
#include "pages/Html.h"

namespace lb {

// `guard_` is declared before the two form pages, so it is built first and their references point
// at a constructed guard.
Pages::Pages(Backend& backend)
    : guard_(backend.jwtSecret()), confirmation_(backend), resetPassword_(backend, guard_),
      joinWorkspace_(backend, guard_) {}

bool Pages::serves(const QByteArray& path) {
    return path == ConfirmationPage::kPath || path == ResetPasswordPage::kPath ||
           path == JoinWorkspacePage::kPath;
}

std::optional<HttpResponse> Pages::screen(const HttpRequest& head) {
    if (head.path == ConfirmationPage::kPath)
        return ConfirmationPage::refuseHead(head);
    // Any path other than the confirmation page gets the shared form-page screening.
    return FormPage::refuseHead(head);
}

HttpResponse Pages::handle(const HttpRequest& request) {
    if (request.path == ConfirmationPage::kPath)
        return confirmation_.handle(request);
    if (request.path == ResetPasswordPage::kPath)
        return resetPassword_.handle(request);
    if (request.path == JoinWorkspacePage::kPath)
        return joinWorkspace_.handle(request);
    return html::message(404, QStringLiteral("Not found"), QStringLiteral("No such page."));
}

} // namespace lb
