#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <libpq-fe.h>

#include <optional>

namespace lb {

class PgConnection;

struct TableInfo {
    QString name;
    QStringList columns; // in table order
    QSet<QString> columnSet;
    QHash<QString, Oid> columnTypes;
};

struct FunctionArg {
    QString name;
    Oid type = 0;
};

struct FunctionInfo {
    QString name;
    QList<FunctionArg> args;
    int requiredArgs = 0; // the first ones; the rest have defaults
    bool returnsVoid = false;
    bool returnsSet = false;
};

// What the public schema exposes. Every table, column and function name in a
// request is looked up here before it may appear (quoted) in SQL.
class Catalog {
public:
    explicit Catalog(PgConnection& db) : db_(db) {}

    const TableInfo* table(const QString& name);
    // Picks the overload whose argument names match the given keys.
    std::optional<FunctionInfo> function(const QString& name, const QSet<QString>& argNames);

private:
    void reload();

    PgConnection& db_;
    QHash<QString, TableInfo> tables_;
    QElapsedTimer sinceReload_;
};

} // namespace lb
