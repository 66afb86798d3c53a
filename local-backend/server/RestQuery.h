#pragma once

#include "Http.h"
#include "Pg.h"

#include <QVector>

#include <optional>

namespace lb {

struct TableInfo;

// A request's query turned into SQL fragments. Column names come only from the
// catalog, values only as parameters.
struct RestQuery {
    QByteArray selectList = "*";
    QStringList selectedColumns; // empty: every column
    QByteArray where;            // "" or " where ..." (columns qualified with the alias)
    QByteArray orderBy;          // "" or " order by ..."
    QByteArray limit;            // "" or " limit $n"
    QVector<PgParam> params;
};

// A refusal in PostgREST's terms.
struct RestFault {
    int status;
    QString code;
    QString message;
    QString details;
    QString hint;
};

// alias: how filters refer to the table ("_t").
std::optional<RestFault> parseRestQuery(const HttpRequest& request, const TableInfo& table,
                                        const QByteArray& alias, bool readsRows, RestQuery& out);

HttpResponse restFault(const RestFault& fault);
HttpResponse restPgError(const PgError& error, bool anonymous);

} // namespace lb
