/*
 * Maps view rows to positions in a screen's main list through m_rows. A cell's text, pill, tint or
 * note is read from its RecordColumn's callbacks only when a view asks for it. setRows resets the
 * model when the filtered rows change, while cellsChanged repaints every cell when values change
 * but positions stay the same. The extra roles carry the style, pill, source row, tint and note to
 * the delegate.
 */
#include "components/records/RecordTableModel.h"

RecordTableModel::RecordTableModel(QList<RecordColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)) {}

void RecordTableModel::setRows(QList<qsizetype> rows) {
    // A full reset, because the new list may share no rows with the old one; views drop and
    // re-read everything.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void RecordTableModel::cellsChanged() {
    // Without rows or columns, index(-1, ...) would be invalid, so no signal is sent.
    if (m_rows.isEmpty() || m_columns.isEmpty())
        return;
    // One signal covers the whole table: 3 rows by 5 columns gives (0,0) to (2,4).
    Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, int(m_columns.size()) - 1));
}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    // An out-of-range index gives an empty value instead of reaching at().
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const RecordColumn& column = m_columns.at(index.column());
    const qsizetype row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // A pill column shows its pill's label as display text and has no tooltip.
        if (column.style == CellStyle::pill && column.pill)
            return role == Qt::DisplayRole ? QVariant(column.pill(row).label) : QVariant();
        return column.text ? QVariant(column.text(row)) : QVariant();
    case StyleRole:
        return int(column.style);
    case PillRole:
        return column.pill ? QVariant::fromValue(column.pill(row)) : QVariant();
    case SourceRowRole:
        // The position in the screen's main list, not the row in the view.
        return QVariant::fromValue(row);
    case TintRole:
        // An empty value, when the column has no callback or the callback returns none, leaves the
        // delegate's default colour.
        if (column.tint) {
            if (const std::optional<DynamicColor> tint = column.tint(row))
                return QVariant::fromValue(*tint);
        }
        return {};
    case NoteRole:
        if (column.note) {
            if (const std::optional<CellNote> note = column.note(row))
                return QVariant::fromValue(*note);
        }
        return {};
    default:
        return {};
    }
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display titles are given; there is no vertical header text.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= m_columns.size())
        return {};
    return m_columns.at(section).title;
}

Qt::ItemFlags RecordTableModel::flags(const QModelIndex& index) const {
    // Rows are not selectable: actions live in each row's menu.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}
