#pragma once

#include "Pg.h"

#include <stdexcept>

namespace lb {

// A value whose text form the renderer does not know how to turn into JSON.
class UnrenderableValue : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether rows holding this column type can be rendered here.
bool rowJsonSupports(Oid type);

// Renders rows of one shape as JSON objects, one row at a time, so a result
// that arrives row by row is rendered as it comes.
class RowJsonWriter {
public:
    // Takes the column names and types from any result of the shape; throws
    // UnrenderableValue for a column type it does not know.
    explicit RowJsonWriter(const PgResult& shape);

    void appendRow(QByteArray& out, const PgResult& result, int row) const;
    // The bytes of the row's values as the database sent them.
    static qsizetype valueBytes(const PgResult& result, int row);

private:
    QVector<QByteArray> keys_; // quoted, with the colon
    QVector<Oid> types_;
};

// Renders a result as a JSON array of objects, exactly as PostgreSQL's own
// json_agg would (timestamps as "2024-05-01T12:30:45.123456+00:00"). Doing it
// here keeps that work off the database, which every request shares.
QByteArray rowsToJson(const PgResult& result);

} // namespace lb
