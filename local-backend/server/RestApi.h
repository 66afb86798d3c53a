#pragma once

#include "Caller.h"
#include "Http.h"

namespace lb {

class Backend;
struct TableInfo;

// The table and procedure interface: a small subset of PostgREST's query
// language, turned into SQL from catalog-checked names and bound values.
class RestApi {
public:
    explicit RestApi(Backend& backend) : backend_(backend) {}

    HttpResponse handle(const HttpRequest& request, const QStringList& segments,
                        const Caller& caller);

private:
    HttpResponse tableRequest(const HttpRequest& request, const TableInfo& table,
                              const Caller& caller);
    HttpResponse rpc(const HttpRequest& request, const QString& name, const Caller& caller);

    Backend& backend_;
};

} // namespace lb
