#pragma once

#include "components/records/RecordColumn.h"

#include <QAbstractTableModel>
#include <QList>

// A record table's cells: the rows are positions in a screen's main list (the
// ones its filters let through), the columns are the screen's own. Holds no
// records; each cell asks its column when drawn, so only visible cells cost.
class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { StyleRole = Qt::UserRole + 1, PillRole, SourceRowRole, TintRole, NoteRole };

    explicit RecordTableModel(QList<RecordColumn> columns, QObject* parent = nullptr);

    // Shows other rows: the view is reset.
    void setRows(QList<qsizetype> rows);
    // The rows shown stay, but any of their cells may read differently now.
    void cellsChanged();
    const QList<qsizetype>& rows() const { return m_rows; }
    const QList<RecordColumn>& columns() const { return m_columns; }
    qsizetype sourceRow(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<RecordColumn> m_columns;
    QList<qsizetype> m_rows;
};
