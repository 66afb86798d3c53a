/*
 * Reads the public schema from the system catalogs. Table columns and their type oids are loaded
 * in one query and cached; a missing name reloads the cache at most about once a second. Function
 * overloads are queried on every call and matched against the argument names a request supplies.
 */
#include "Catalog.h"

#include "Pg.h"

namespace lb {

namespace {

// Parses a text array literal such as {a,"b c"} into "a" and "b c". Quotes toggle comma splitting
// and a backslash takes the next byte as is. Bytes are gathered as Latin-1 and decoded as UTF-8 at
// the end, so multibyte names survive; "{}" yields an empty list.
QStringList parseTextArray(const QByteArray& literal) {
    // Only names from pg_proc reach here; they are quoted when they hold
    // anything beyond plain identifier characters.
    QStringList out;
    QByteArray body = literal.mid(1, literal.size() - 2);
    QString current;
    bool quoted = false;
    bool escaped = false;
    for (char c : body) {
        if (escaped) {
            current += QChar::fromLatin1(c);
            escaped = false;
        } else if (c == '\\') {
            escaped = true;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            out.append(current);
            current.clear();
        } else {
            current += QChar::fromLatin1(c);
        }
    }
    if (!body.isEmpty())
        out.append(current);
    for (QString& s : out)
        s = QString::fromUtf8(s.toLatin1());
    return out;
}

} // namespace

void Catalog::reload() {
    // The relkinds cover ordinary, partitioned and foreign tables plus views and materialized
    // views. attnum > 0 drops system columns, and the ordering keeps columns in table order.
    const PgResult rows = db_.exec(
        "select c.relname, a.attname, a.atttypid from pg_class c "
        "join pg_namespace n on n.oid = c.relnamespace "
        "join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped "
        "where n.nspname = 'public' and c.relkind in ('r', 'v', 'm', 'p', 'f') "
        "order by c.relname, a.attnum");
    QHash<QString, TableInfo> tables;
    for (int r = 0; r < rows.rows(); ++r) {
        TableInfo& t = tables[rows.text(r, 0)];
        t.name = rows.text(r, 0);
        t.columns.append(rows.text(r, 1));
        t.columnSet.insert(rows.text(r, 1));
        t.columnTypes.insert(rows.text(r, 1), Oid(rows.bytes(r, 2).toUInt()));
    }
    // The whole map is replaced, so a TableInfo pointer from an earlier table() call does not
    // outlive a later reload.
    tables_ = std::move(tables);
    sinceReload_.start();
}

const TableInfo* Catalog::table(const QString& name) {
    auto it = tables_.constFind(name);
    // A miss may mean a migration ran after start; look again, but not on every
    // request for a name that does not exist.
    if (it == tables_.constEnd() && (!sinceReload_.isValid() || sinceReload_.elapsed() > 1000)) {
        reload();
        it = tables_.constFind(name);
    }
    return it == tables_.constEnd() ? nullptr : &it.value();
}

std::optional<FunctionInfo> Catalog::function(const QString& name, const QSet<QString>& argNames) {
    // A function without argument names gets an empty array here, so it is only matched when it
    // takes no arguments.
    const PgResult rows =
        db_.exec("select coalesce(p.proargnames, '{}'::text[]), "
                 "array_to_string(p.proargtypes::oid[], ','), p.pronargs, p.pronargdefaults, "
                 "p.prorettype = 'void'::regtype, p.proretset, p.proargmodes is null "
                 "from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                 "where n.nspname = 'public' and p.proname = $1 and p.prokind = 'f'",
                 {PgParam::text(name)});
    for (int r = 0; r < rows.rows(); ++r) {
        if (!rows.boolean(r, 6))
            continue; // out/inout/variadic arguments are not offered
        const QStringList names = parseTextArray(rows.bytes(r, 0));
        const QList<QByteArray> types = rows.bytes(r, 1).split(',');
        const int nargs = rows.text(r, 2).toInt();
        const int defaults = rows.text(r, 3).toInt();
        // Splitting an empty type list still yields one element, so the type count is checked only
        // when there are arguments.
        if (names.size() != nargs || (nargs > 0 && types.size() != nargs))
            continue;
        FunctionInfo info;
        info.name = name;
        // The defaults belong to the last arguments, so the first nargs - defaults are required.
        info.requiredArgs = nargs - defaults;
        info.returnsVoid = rows.boolean(r, 4);
        info.returnsSet = rows.boolean(r, 5);
        QSet<QString> all;
        for (int i = 0; i < nargs; ++i) {
            info.args.append({names[i], Oid(types[i].toUInt())});
            all.insert(names[i]);
        }
        // Every given key must be an argument, and every required argument must be given. For f(a,
        // b default), {a} and {a, b} fit, but {b} and {a, c} do not. The first fitting row wins.
        bool fits = argNames.size() <= all.size();
        for (const QString& key : argNames)
            fits = fits && all.contains(key);
        for (int i = 0; i < info.requiredArgs && fits; ++i)
            fits = argNames.contains(names[i]);
        if (fits)
            return info;
    }
    return std::nullopt;
}

} // namespace lb
