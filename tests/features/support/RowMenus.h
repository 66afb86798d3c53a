#pragma once

#include "components/records/RecordScreen.h"
#include "components/records/RecordTableModel.h"
#include "components/records/RecordTableView.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>

#include <optional>

namespace tw::test {

// The table row (view position) whose cells show `text` in some column.
inline std::optional<int> tableRowShowing(RecordScreen* screen, const QString& text) {
    const RecordTableModel* model = screen->table()->recordModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->index(row, column).data(Qt::DisplayRole).toString() == text)
                return row;
        }
    }
    return std::nullopt;
}

// Clicks the menu cell of the row showing `text`, as the user opens its menu;
// the menu left open, or none.
inline QMenu* openRowMenu(RecordScreen* screen, const QString& text) {
    const std::optional<int> row = tableRowShowing(screen, text);
    if (!row)
        return nullptr;
    RecordTableView* table = screen->table();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->menuCellRect(*row).center());
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Clicks an item of an open menu; false when it has none with that text.
// The closed menu hands the window back before the next click, as it does
// between two clicks of a user; a popup opened before that would be closed.
inline bool pickFromMenu(QMenu* menu, const QString& text) {
    if (!menu)
        return false;
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            return true;
        }
    }
    return false;
}

} // namespace tw::test
