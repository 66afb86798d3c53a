#pragma once

#include "components/records/RecordColumn.h"

#include <QPoint>
#include <QTableView>

class RecordTableModel;

// A record screen's table: its columns' titles and widths (fixed, or sharing
// what is left), no selection, no sorting, fixed row heights so a hundred
// thousand rows lay out at once. A click on a row's menu cell asks for that
// row's menu.
class RecordTableView : public QTableView {
    Q_OBJECT
public:
    explicit RecordTableView(QList<RecordColumn> columns, QWidget* parent = nullptr);

    RecordTableModel* recordModel() const { return m_model; }

    // The rectangle of a row's menu cell, in the viewport's coordinates; empty
    // when the table has no menu column.
    QRect menuCellRect(int row) const;

Q_SIGNALS:
    // `row` is the position in the screen's main list.
    void rowMenuRequested(qsizetype row, QPoint globalPosition);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutColumns();

    RecordTableModel* m_model;
    int m_menuColumn = -1;
};
