#pragma once

#include "Http.h"

#include <QMap>
#include <QString>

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
