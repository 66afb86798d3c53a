/*
 * Builds its own model and delegate from the columns and turns off selection, focus, editing,
 * sorting and horizontal scrolling. It gives every row one fixed height so rows need no measuring.
 * layoutColumns sets column widths at construction and again on each resize. A click in the menu
 * column is translated to the main-list row and emitted with the cell's bottom-left corner in
 * global coordinates.
 */
#include "components/records/RecordTableView.h"

#include "components/records/RecordTableDelegate.h"
#include "components/records/RecordTableModel.h"

#include <QHeaderView>

#include <algorithm>

namespace {
constexpr int kRowHeight = 32;
// Room for a text and the caption under it.
constexpr int kRowHeightWithNotes = 44;
} // namespace

RecordTableView::RecordTableView(QList<RecordColumn> columns, QWidget* parent)
    : QTableView(parent), m_model(new RecordTableModel(std::move(columns), this)) {
    setModel(m_model);
    setItemDelegate(new RecordTableDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setSortingEnabled(false);
    setShowGrid(false);
    setAlternatingRowColors(true);
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The height is chosen once for all rows: 44 when any column has a note callback, otherwise
    // 32, whether or not a given row returns a note.
    const bool hasNotes = std::any_of(m_model->columns().cbegin(), m_model->columns().cend(),
                                      [](const RecordColumn& column) { return bool(column.note); });
    verticalHeader()->setDefaultSectionSize(hasNotes ? kRowHeightWithNotes : kRowHeight);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setMinimumSectionSize(24);

    const auto& cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c) {
        // If several columns use the menu style, the last one becomes the menu column.
        if (cols.at(c).style == CellStyle::menu)
            m_menuColumn = c;
        // Fixed-width columns cannot be dragged; the other columns can, but each resize sets their
        // widths again.
        horizontalHeader()->setSectionResizeMode(
            c, cols.at(c).fixedWidth ? QHeaderView::Fixed : QHeaderView::Interactive);
    }
    layoutColumns();

    connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // Clicks outside the menu column are ignored; with no menu column, the value -1 matches no
        // column.
        if (!index.isValid() || index.column() != m_menuColumn)
            return;
        const QRect cell = visualRect(index);
        // The view row is mapped to its main-list position so the screen's menu acts on the right
        // record, and the menu opens at the cell's bottom-left corner.
        Q_EMIT rowMenuRequested(m_model->sourceRow(index.row()),
                                viewport()->mapToGlobal(cell.bottomLeft()));
    });
}

QRect RecordTableView::menuCellRect(int row) const {
    if (m_menuColumn < 0)
        return {};
    return visualRect(m_model->index(row, m_menuColumn));
}

void RecordTableView::resizeEvent(QResizeEvent* event) {
    // The base class runs first so the viewport's width is current before the widths are shared
    // out.
    QTableView::resizeEvent(event);
    layoutColumns();
}

void RecordTableView::layoutColumns() {
    // Fixed columns keep their width; the flexible ones share the rest evenly.
    const auto& cols = m_model->columns();
    int fixed = 0;
    int flexible = 0;
    for (const RecordColumn& column : cols) {
        if (column.fixedWidth)
            fixed += *column.fixedWidth;
        else
            ++flexible;
    }
    const int free = std::max(0, viewport()->width() - fixed);
    // Each flexible column gets an equal share of what the fixed columns leave, and never less
    // than 60. A viewport 800 wide with fixed columns of 40 and 120 and 4 flexible columns gives
    // each a share of 160; at a width of 300 the share would be 35 and is raised to 60, so the
    // columns together exceed the viewport.
    const int share = flexible > 0 ? std::max(60, free / flexible) : 0;
    for (int c = 0; c < cols.size(); ++c)
        setColumnWidth(c, cols.at(c).fixedWidth ? *cols.at(c).fixedWidth : share);
}
