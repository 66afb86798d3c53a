/*
 * Turns a table request's query string into SQL fragments, and turns refusals and PostgreSQL
 * errors into PostgREST-shaped JSON replies. parseRestQuery walks the query pairs once, in the
 * order they arrive. It checks each column name against the table's catalog column set and quotes
 * it. Each value is sent as a parameter appended to out.params, so placeholders count up in
 * arrival order. restFault renders a RestFault as a code/message/details/hint body, and
 * restPgError first maps the SQLSTATE to an HTTP status through statusFor.
 */
#include "RestQuery.h"

#include "Catalog.h"

#include <QJsonObject>

namespace lb {

namespace {

QJsonValue textOrNull(const QString& s) {
    // An empty details or hint goes out as JSON null rather than as an empty string.
    return s.isEmpty() ? QJsonValue() : QJsonValue(s);
}

RestFault unknownColumn(const TableInfo& table, const QString& column) {
    return {400,
            "42703",
            QStringLiteral("column %1.%2 does not exist").arg(table.name, column),
            {},
            {}};
}

RestFault parseFault(const QString& message, const QString& details) {
    return {400, "PGRST100", message, details, {}};
}

// Names a write takes as options rather than filters; everything else names a
// column. Reads handle their own options before asking.
bool isWriteOption(const QString& name, bool readsRows) {
    return !readsRows && (name == QLatin1String("columns") || name == QLatin1String("on_conflict"));
}

// Exact SQLSTATEs are tried before their two-character class, so 23505 gives 409 even though class
// 23 would give 400. Any state that matches nothing falls to 400. An insufficient-privilege
// refusal is 401 for an anonymous caller and 403 for any other.
int statusFor(const QByteArray& state, bool anonymous) {
    if (state == "42501")
        return anonymous ? 401 : 403;
    if (state == "23505" || state == "23503")
        return 409;
    if (state == "42P01" || state == "42883")
        return 404;
    if (state == "P0001")
        return 400;
    if (state == "25006")
        return 405;
    const QByteArray cls = state.left(2);
    if (cls == "08" || cls == "53")
        return 503;
    if (cls == "54")
        return 413;
    if (cls == "0L" || cls == "0P" || cls == "28")
        return 403;
    if (cls == "22" || cls == "23" || cls == "42")
        return 400;
    if (cls == "P0" || cls == "XX" || cls == "09" || cls == "25" || cls == "2D" || cls == "38" ||
        cls == "39" || cls == "3B" || cls == "40" || cls == "55" || cls == "57" || cls == "58" ||
        cls == "F0" || cls == "HV")
        return 500;
    return 400;
}

} // namespace

std::optional<RestFault> parseRestQuery(const HttpRequest& request, const TableInfo& table,
                                        const QByteArray& alias, bool readsRows, RestQuery& out) {
    QList<QByteArray> conditions;
    for (const auto& [name, value] : request.query) {
        // A later select pair replaces an earlier one, since both the SQL list and selectedColumns
        // start over.
        if (name == QLatin1String("select")) {
            // Spaces are dropped, so "id, name" names the columns id and name.
            const QString list = QString(value).remove(' ');
            if (list.isEmpty() || list == QLatin1String("*")) {
                out.selectList = "*";
                out.selectedColumns.clear();
                continue;
            }
            QList<QByteArray> columns;
            out.selectedColumns.clear();
            for (const QString& column : list.split(',')) {
                if (!table.columnSet.contains(column))
                    return unknownColumn(table, column);
                // A key twice in one JSON object reads as once, so a repeat
                // adds nothing a client sees; sent, it would multiply the
                // row's size by the count.
                if (out.selectedColumns.contains(column))
                    continue;
                columns.append(PgConnection::quoteIdent(column));
                out.selectedColumns.append(column);
            }
            out.selectList = columns.join(", ");
        } else if (readsRows && name == QLatin1String("order")) {
            QList<QByteArray> terms;
            // Each term is column[.asc|.desc][.nullsfirst|.nullslast]: a direction only in second
            // place, a nulls placement only last. With alias _t, "created.desc.nullslast" gives
            // the quoted _t column followed by desc nulls last. "created.nullslast.desc" is
            // refused at "nullslast" because it is not last.
            for (const QString& term : value.split(',')) {
                const QStringList parts = term.split('.');
                if (!table.columnSet.contains(parts[0]))
                    return unknownColumn(table, parts[0]);
                QByteArray sql = alias + '.' + PgConnection::quoteIdent(parts[0]);
                for (int i = 1; i < parts.size(); ++i) {
                    const QString& p = parts[i];
                    if (i == 1 && p == QLatin1String("asc"))
                        sql += " asc";
                    else if (i == 1 && p == QLatin1String("desc"))
                        sql += " desc";
                    else if (p == QLatin1String("nullsfirst") && i == parts.size() - 1)
                        sql += " nulls first";
                    else if (p == QLatin1String("nullslast") && i == parts.size() - 1)
                        sql += " nulls last";
                    else
                        return parseFault(
                            QStringLiteral("\"failed to parse order (%1)\"").arg(term),
                            QStringLiteral("unexpected \"%1\"").arg(p));
                }
                terms.append(sql);
            }
            // A later order pair replaces an earlier one.
            out.orderBy = " order by " + terms.join(", ");
        } else if (readsRows && name == QLatin1String("limit")) {
            bool ok = false;
            const qlonglong n = value.toLongLong(&ok);
            if (!ok || n < 0)
                return parseFault(QStringLiteral("\"failed to parse limit (%1)\"").arg(value), {});
            // The limit travels as an int8 parameter and its placeholder is its position in
            // params, so with one filter before it the clause reads " limit $2".
            out.params.append(PgParam::typed(QByteArray::number(n), 20 /* int8 */));
            out.limit = " limit $" + QByteArray::number(out.params.size());
        } else if (isWriteOption(name, readsRows)) {
            continue;
        } else if (readsRows || request.method != "POST") {
            if (!table.columnSet.contains(name))
                return unknownColumn(table, name);
            if (!value.startsWith(QLatin1String("eq.")))
                return parseFault(QStringLiteral("\"failed to parse filter (%1)\"").arg(value),
                                  QStringLiteral("only the eq operator is supported"));
            // PostgreSQL ends text at a NUL, so the value would match as its
            // part before it; PostgreSQL's own refusal of one is the answer.
            if (value.contains(QChar(0)))
                return RestFault{
                    400,
                    "22021",
                    QStringLiteral("invalid byte sequence for encoding \"UTF8\": 0x00"),
                    {},
                    {}};
            // The "eq." prefix is stripped: for name=eq.ann the bound text is "ann", and the
            // condition compares the alias-qualified column to $n, where n is its position in
            // params.
            out.params.append(PgParam::text(value.mid(3)));
            conditions.append(alias + '.' + PgConnection::quoteIdent(name) + " = $" +
                              QByteArray::number(out.params.size()));
        }
    }
    // Filters are joined with and; with none, where stays empty and no row is filtered out.
    if (!conditions.isEmpty())
        out.where = " where " + conditions.join(" and ");
    return std::nullopt;
}

// The body always has all four keys; the status goes on the response, not in the body.
HttpResponse restFault(const RestFault& fault) {
    QJsonObject body;
    body["code"] = fault.code;
    body["message"] = fault.message;
    body["details"] = textOrNull(fault.details);
    body["hint"] = textOrNull(fault.hint);
    return HttpResponse::json(fault.status, body);
}

HttpResponse restPgError(const PgError& error, bool anonymous) {
    return restFault({statusFor(error.sqlState, anonymous), QString::fromLatin1(error.sqlState),
                      error.message, error.detail, error.hint});
}

} // namespace lb
