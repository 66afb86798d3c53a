/*
 * Serves a PostgREST-style interface over the database: table requests under one path segment, and
 * function calls under "rpc". Each request becomes one parameterised SQL statement whose
 * identifiers are quoted after a catalog lookup. It is run through runAsCaller or
 * runAsCallerStreaming, and the caller's statement result is taken at index 1. Reads stream their
 * rows into a JsonArrayReply as they arrive, while writes and calls have PostgreSQL build the
 * whole JSON answer. handle turns database errors into REST faults unless a read has already begun
 * sending.
 */
#include "RestApi.h"

#include "Backend.h"
#include "JsonArrayReply.h"
#include "RestQuery.h"
#include "RowJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QtGlobal>

#include <algorithm>
#include <optional>

namespace lb {

namespace {

// A read's reply smaller than this goes out whole, with its length; a larger
// one is sent on in pieces of about this size as its rows come.
constexpr qsizetype kReadPieceBytes = 64 * 1024;

// Only the exact token counts, so "return=minimal" or a missing header means the reply carries no
// rows.
bool wantsRepresentation(const HttpRequest& request) {
    for (const QByteArray& token : request.header("prefer").split(',')) {
        if (token.trimmed() == "return=representation")
            return true;
    }
    return false;
}

RestFault invalidBody(const QString& message) {
    return {400, "PGRST102", message, {}, {}};
}

// Names the parameter appended last: with two parameters this is "$2". Call it only after
// appending.
QByteArray paramRef(const QVector<PgParam>& params) {
    return "$" + QByteArray::number(params.size());
}

// What a JSON argument becomes as a text parameter: strings as they are,
// everything else in its JSON spelling (so json/jsonb arguments get JSON).
PgParam argumentParam(const QJsonValue& value, Oid type) {
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        // A JSON null or a missing value is bound as SQL NULL, with no type.
        return PgParam::null();
    case QJsonValue::String:
        return PgParam::typed(value.toString().toUtf8(), type);
    case QJsonValue::Bool:
        return PgParam::typed(value.toBool() ? "true" : "false", type);
    case QJsonValue::Double:
        // A bare number is serialised by wrapping it in a one-element array and stripping the
        // brackets: 1.5 becomes "[1.5]", then "1.5".
        return PgParam::typed(
            QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1),
            type);
    case QJsonValue::Array:
        return PgParam::typed(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact), type);
    case QJsonValue::Object:
        return PgParam::typed(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact), type);
    }
    return PgParam::null();
}

} // namespace

HttpResponse RestApi::handle(const HttpRequest& request, const QStringList& segments,
                             const Caller& caller) {
    try {
        // ["rpc", name] is a function call, and a single non-empty segment is a table. Anything
        // else gets 404.
        if (segments.size() == 2 && segments[0] == QLatin1String("rpc")) {
            if (request.method != "POST")
                return restFault({405, "PGRST101", "Only POST is supported for functions", {}, {}});
            return rpc(request, segments[1], caller);
        }
        if (segments.size() != 1 || segments[0].isEmpty())
            return restFault({404, "PGRST125", "Invalid path specified in request URL", {}, {}});
        const TableInfo* table = backend_.catalog().table(segments[0]);
        if (!table)
            return restFault(
                {404,
                 "PGRST205",
                 QStringLiteral("Could not find the table 'public.%1' in the schema cache")
                     .arg(segments[0]),
                 {},
                 {}});
        return tableRequest(request, *table, caller);
    } catch (const PgError& e) {
        return restPgError(e, caller.isAnonymous());
    }
}

HttpResponse RestApi::tableRequest(const HttpRequest& request, const TableInfo& table,
                                   const Caller& caller) {
    const QByteArray method = request.method;
    // HEAD is handled as a read; the JsonArrayReply is told to leave out the body.
    const bool isRead = method == "GET" || method == "HEAD";
    if (!isRead && method != "POST" && method != "PATCH" && method != "DELETE")
        return restFault({405, "PGRST117", "Unsupported HTTP method: " + QString(method), {}, {}});

    RestQuery q;
    // Fills q with the where, order, limit and select fragments against the alias _t, together
    // with the parameters they bind.
    if (auto fault = parseRestQuery(request, table, "_t", isRead, q))
        return restFault(*fault);
    const QByteArray target = "public." + PgConnection::quoteIdent(table.name);
    const bool represent = isRead || wantsRepresentation(request);
    // json_agg over no rows gives null, so coalesce makes an empty result the array "[]".
    const QByteArray wrap =
        "select coalesce(json_agg(_r), '[]')::text from (select " + q.selectList + " from _w) _r";

    QByteArray sql;
    int successStatus = 200;
    if (isRead) {
        // Every statement has this shape: a CTE _w that yields the affected rows, followed by a
        // select over it.
        const QByteArray rows = "with _w as (select _t.* from " + target + " as _t" + q.where +
                                q.orderBy + q.limit + ") ";
        // Reads are the hot path: render their rows here when every column's
        // type allows, else let PostgreSQL render each row.
        bool renderHere = true;
        // No selected columns means all of the table's columns. A single column type the renderer
        // does not support sends the whole read to row_to_json.
        for (const QString& column :
             q.selectedColumns.isEmpty() ? table.columns : q.selectedColumns)
            renderHere = renderHere && rowJsonSupports(table.columnTypes.value(column));
        return streamRead(request, rows, q, renderHere, caller);
    } else if (method == "POST" || method == "PATCH") {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(request.body, &error);
        // PATCH takes one object; POST takes an object or an array of objects.
        if (error.error != QJsonParseError::NoError ||
            (method == "PATCH" ? !doc.isObject() : !(doc.isObject() || doc.isArray())))
            return restFault(invalidBody(QStringLiteral("Empty or invalid json")));
        QJsonArray rows = doc.isArray() ? doc.array() : QJsonArray{doc.object()};
        QStringList keys;
        // Keys are compared as sorted lists, so {a,b} followed by {b,a} passes, while {a} followed
        // by {a,b} is refused.
        for (int i = 0; i < rows.size(); ++i) {
            if (!rows[i].isObject())
                return restFault(invalidBody(QStringLiteral("Empty or invalid json")));
            QStringList rowKeys = rows[i].toObject().keys();
            std::sort(rowKeys.begin(), rowKeys.end());
            if (i == 0)
                keys = rowKeys;
            else if (rowKeys != keys)
                return restFault(invalidBody(QStringLiteral("All object keys must match")));
        }
        QList<QByteArray> columns;
        // Each key must be a catalog column before it is quoted into SQL. The values themselves
        // travel only inside one JSON parameter.
        for (const QString& key : keys) {
            if (!table.columnSet.contains(key))
                return restFault({400,
                                  "PGRST204",
                                  QStringLiteral("Could not find the '%1' column of '%2' in the "
                                                 "schema cache")
                                      .arg(key, table.name),
                                  {},
                                  {}});
            columns.append(PgConnection::quoteIdent(key));
        }
        if (method == "POST") {
            successStatus = 201;
            // An empty array inserts nothing and is answered without running a statement.
            if (rows.isEmpty())
                return represent ? HttpResponse::rawJson(201, "[]") : HttpResponse::empty(201);
            q.params.append(PgParam::utf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)));
            // Only the keys sent become columns of the insert, so every other
            // column takes its default.
            const QByteArray list = columns.join(", ");
            // With keys a and b, this inserts the quoted columns a and b, selected from
            // json_populate_recordset over the JSON parameter just appended, and returns the
            // inserted rows into _w.
            sql = "with _w as (insert into " + target +
                  (columns.isEmpty() ? QByteArray() : " (" + list + ")") + " select " + list +
                  " from json_populate_recordset(null::" + target + ", " + paramRef(q.params) +
                  "::json) returning *) ";
        } else {
            // An empty object changes nothing and is answered at once: 200 with "[]", or 204.
            if (columns.isEmpty())
                return represent ? HttpResponse::rawJson(200, "[]") : HttpResponse::empty(204);
            q.params.append(
                PgParam::utf8(QJsonDocument(rows[0].toObject()).toJson(QJsonDocument::Compact)));
            QList<QByteArray> assignments;
            // Each sent column is set from the same-named field of the record decoded from the
            // JSON, on every row that q.where matches.
            for (const QByteArray& c : columns)
                assignments.append(c + " = _p." + c);
            sql = "with _w as (update " + target + " as _t set " + assignments.join(", ") +
                  " from json_populate_record(null::" + target + ", " + paramRef(q.params) +
                  "::json) as _p" + q.where + " returning _t.*) ";
        }
        // Without a representation the final select yields a placeholder, and its value is never
        // read.
        sql += represent ? wrap : QByteArray("select null");
    } else {
        sql = "with _w as (delete from " + target + " as _t" + q.where + " returning _t.*) " +
              (represent ? wrap : QByteArray("select null"));
    }

    const PgResult result = runAsCaller(backend_.db(), caller, sql, q.params).at(1);
    // POST answers 201 and the others 204 when no rows are returned; with rows, POST gets 201 and
    // the others 200.
    if (!represent)
        return HttpResponse::empty(method == "POST" ? 201 : 204);
    return HttpResponse::rawJson(successStatus, result.bytes(0, 0));
}

HttpResponse RestApi::streamRead(const HttpRequest& request, const QByteArray& rows,
                                 const RestQuery& q, bool renderHere, const Caller& caller) {
    // Rendered here, the selected columns arrive as they are. Otherwise each row arrives as one
    // JSON text in column 0.
    const QByteArray sql = renderHere ? rows + "select " + q.selectList + " from _w"
                                      : rows + "select row_to_json(_r)::text from (select " +
                                            q.selectList + " from _w) _r";
    const qint64 rowLimit = backend_.settings().rowLimit;
    JsonArrayReply reply(request.replyStream.get(), kReadPieceBytes, request.method == "HEAD");
    std::optional<RowJsonWriter> writer;
    enum class Stop { None, ClientGone, RowTooLarge, Unrenderable };
    Stop stop = Stop::None;
    qsizetype tooLarge = 0;
    // Called inside the database round trip: it reports by returning false,
    // never by throwing, so the connection is drained before anything else.
    const auto sink = [&](const PgResult& result) {
        for (int row = 0; row < result.rows(); ++row) {
            // The size is checked before the row is appended, so a row over rowLimit stops the
            // read before any of its bytes are queued.
            const qsizetype bytes = RowJsonWriter::valueBytes(result, row);
            if (bytes > rowLimit) {
                stop = Stop::RowTooLarge;
                tooLarge = bytes;
                return false;
            }
            QByteArray& out = reply.nextElement();
            if (renderHere) {
                try {
                    // The writer is built once, from the first batch of rows, and reused for all
                    // later batches.
                    if (!writer)
                        writer.emplace(result);
                    writer->appendRow(out, result, row);
                } catch (const UnrenderableValue&) {
                    stop = Stop::Unrenderable;
                    return false;
                }
            } else {
                out.append(PQgetvalue(result.raw(), row, 0), PQgetlength(result.raw(), row, 0));
            }
            // A false from elementDone is taken to mean the client has gone, and the sink stops
            // the statement.
            if (!reply.elementDone()) {
                stop = Stop::ClientGone;
                return false;
            }
        }
        return true;
    };
    // Once rows have gone out, a failure can only cut the reply short; the
    // answer returned then goes nowhere.
    const HttpResponse cut = HttpResponse::empty(500);
    try {
        runAsCallerStreaming(backend_.db(), caller, sql, q.params, sink);
    } catch (const PgError& e) {
        // An error with no stop and nothing sent is rethrown, so handle can answer with the usual
        // fault. With a stop set, the stop decides the answer below.
        if (stop == Stop::None && !reply.streaming())
            throw;
        if (stop == Stop::None)
            qWarning("a read failed after its first rows were sent: %s", e.what());
    }
    switch (stop) {
    case Stop::None:
        return reply.finish();
    case Stop::ClientGone:
        return cut;
    case Stop::RowTooLarge:
        // After streaming has begun, a row that is too large can only cut the reply short; before
        // that, the client gets 413 with a hint.
        if (reply.streaming())
            return cut;
        return restFault({413,
                          "54000",
                          QStringLiteral("A row of the reply holds %1 bytes; rows of at most %2 "
                                         "bytes are sent")
                              .arg(tooLarge)
                              .arg(rowLimit),
                          {},
                          QStringLiteral("Select fewer columns, or the rows' smaller ones")});
    case Stop::Unrenderable:
        // Values this renderer does not know, met before any row went out.
        if (reply.streaming())
            return cut;
        // Retries once with PostgreSQL rendering the rows. With renderHere false the sink never
        // meets UnrenderableValue, so this case cannot recur.
        return streamRead(request, rows, q, false, caller);
    }
    return cut;
}

HttpResponse RestApi::rpc(const HttpRequest& request, const QString& name, const Caller& caller) {
    QJsonObject args;
    // An empty or blank body calls the function with no arguments.
    if (!request.body.trimmed().isEmpty()) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(request.body, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return restFault(invalidBody(QStringLiteral("Empty or invalid json")));
        args = doc.object();
    }
    QStringList keys = args.keys();
    std::sort(keys.begin(), keys.end());
    const QSet<QString> keySet(keys.begin(), keys.end());
    // The lookup gets the name and the set of argument names sent. The sorted keys also spell the
    // parameters in the 404 message.
    const std::optional<FunctionInfo> fn = backend_.catalog().function(name, keySet);
    if (!fn) {
        return restFault(
            {404,
             "PGRST202",
             QStringLiteral("Could not find the function public.%1(%2) in the schema cache")
                 .arg(name, keys.join(", ")),
             QStringLiteral("Searched for the function public.%1 with parameters %2 or with a "
                            "single unnamed json/jsonb parameter, but no matches were found in "
                            "the schema cache.")
                 .arg(name, keys.isEmpty() ? QStringLiteral("none") : keys.join(", ")),
             {}});
    }
    QVector<PgParam> params;
    QList<QByteArray> named;
    // Arguments follow the catalog's order and are passed by name. Only those sent are bound, and
    // the rest are left to the function.
    for (const FunctionArg& arg : fn->args) {
        if (!args.contains(arg.name))
            continue;
        params.append(argumentParam(args.value(arg.name), arg.type));
        named.append(PgConnection::quoteIdent(arg.name) + " => " + paramRef(params));
    }
    const QByteArray call =
        "public." + PgConnection::quoteIdent(fn->name) + "(" + named.join(", ") + ")";
    QByteArray sql;
    // The query follows the function's result: nothing for void, a JSON array for a set (an empty
    // set gives "[]"), and otherwise a single JSON value.
    if (fn->returnsVoid)
        sql = "select " + call;
    else if (fn->returnsSet)
        sql = "select coalesce(json_agg(_v), '[]')::text from " + call + " as _v";
    else
        sql = "select to_json(" + call + ")::text";

    PgConnection& db = backend_.db();
    const PgResult result = runAsCaller(db, caller, sql, params).at(1);
    // Procedures may queue mail (invitations); hand it out at once.
    try {
        // Delivery runs after the call, on the same connection.
        backend_.outbox().deliverQueued(db);
    } catch (const std::exception& e) {
        // The call itself succeeded; the mail stays queued for the next try.
        qWarning("mail outbox: %s", e.what());
    }
    if (fn->returnsVoid)
        return HttpResponse::empty(204);
    // A SQL NULL from to_json goes out as the JSON literal null.
    return HttpResponse::rawJson(200,
                                 result.isNull(0, 0) ? QByteArray("null") : result.bytes(0, 0));
}

} // namespace lb
