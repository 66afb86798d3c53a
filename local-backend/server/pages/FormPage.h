#pragma once

#include "Http.h"

#include <QMap>
#include <QString>

#include <optional>

namespace lb {

class Backend;
class FormGuard;

// A page that a mailed link opens and whose one form posts back to it: GET
// shows it, POST handles the form once the guard admits it.
class FormPage {
public:
    FormPage(Backend& backend, const FormGuard& guard, const char* path)
        : backend_(backend), guard_(guard), path_(QString::fromLatin1(path)) {}
    virtual ~FormPage() = default;

    HttpResponse handle(const HttpRequest& request);
    // The answer a request gets from its head alone, before any body is
    // read: a method no page takes, or a post that is no form of this server.
    static std::optional<HttpResponse> refuseHead(const HttpRequest& head);

protected:
    virtual HttpResponse show(const HttpRequest& request) = 0;
    virtual HttpResponse submit(const QString& token, const QMap<QString, QString>& fields) = 0;

    // The opening form tag with the hidden fields every post must carry back.
    QString formStart(const QString& token) const;

    Backend& backend_;

private:
    const FormGuard& guard_;
    QString path_;
};

} // namespace lb
