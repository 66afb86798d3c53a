#pragma once

#include <QStyledItemDelegate>

struct CellNote;

// Draws the record tables' cells by their column's style: weighted, fixed-width
// or dimmed text, status pills, and the row menu's ellipsis button. Pills and
// the button are painted, not widgets, so a table of any length costs only
// the rows in view.
class RecordTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    // The cell's text with a caption line under it.
    void paintWithNote(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index, const CellNote& note) const;
};
