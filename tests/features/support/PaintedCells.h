#pragma once

#include "components/records/RecordColumn.h"
#include "components/records/RecordTableModel.h"

#include <QAbstractItemView>
#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTest>

#include <optional>
#include <utility>

namespace tw::test {

// Sits between a table and its own delegate and notes, for each cell the
// view paints, the text the delegate draws there (a pill's label for a pill).
// Only cells the view repaints by itself are noted: nothing forces a paint.
class PaintedCells : public QStyledItemDelegate {
public:
    explicit PaintedCells(QAbstractItemView* view)
        : QStyledItemDelegate(view), m_inner(view->itemDelegate()) {
        view->setItemDelegate(this);
    }

    // The text last painted in a cell; none when it was never painted.
    std::optional<QString> at(int row, int column) const {
        const auto found = m_painted.constFind({row, column});
        if (found == m_painted.constEnd())
            return std::nullopt;
        return *found;
    }
    void clear() { m_painted.clear(); }
    // Waits until the window has finished the paints it still owes (a screen
    // just laid out, a popup just closed), then forgets them all.
    void settle() {
        for (int round = 0; round < 50; ++round) {
            m_painted.clear();
            QTest::qWait(20);
            if (m_painted.isEmpty())
                return;
        }
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool pill =
            CellStyle(index.data(RecordTableModel::StyleRole).toInt()) == CellStyle::pill;
        m_painted.insert({index.row(), index.column()},
                         pill ? index.data(RecordTableModel::PillRole).value<PillCell>().label
                              : index.data(Qt::DisplayRole).toString());
        m_inner->paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return m_inner->sizeHint(option, index);
    }

private:
    QPointer<QAbstractItemDelegate> m_inner;
    mutable QHash<std::pair<int, int>, QString> m_painted;
};

} // namespace tw::test
