#pragma once

#include "Caller.h"
#include "Http.h"

namespace lb {

class Backend;
struct RestQuery;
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
    // Sends the rows of a read as they come; rows: the "with _w as (...)"
    // that picks them.
    HttpResponse streamRead(const HttpRequest& request, const QByteArray& rows, const RestQuery& q,
                            bool renderHere, const Caller& caller);
    HttpResponse rpc(const HttpRequest& request, const QString& name, const Caller& caller);

    Backend& backend_;
};

} // namespace lb
