#pragma once

#include "components/records/RecordScreen.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QStringList>

#include <memory>

namespace tw::test {

// A row menu's items as texts, "|" for a separator.
inline QStringList rowMenuItems(RecordScreen* screen, qsizetype row) {
    std::unique_ptr<QMenu> menu(screen->makeRowMenu(row));
    QStringList items;
    for (QAction* action : menu->actions())
        items.append(action->isSeparator() ? QStringLiteral("|") : action->text());
    return items;
}

// Runs a row menu's first item (Edit).
inline void editRow(RecordScreen* screen, qsizetype row) {
    std::unique_ptr<QMenu> menu(screen->makeRowMenu(row));
    menu->actions().first()->trigger();
}

inline QStringList comboChoices(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out.append(combo->itemText(i));
    return out;
}

// Picks a choice as the user does, so `activated` reaches the bindings.
inline bool chooseInCombo(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
    return true;
}

} // namespace tw::test
