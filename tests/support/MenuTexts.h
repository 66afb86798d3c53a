#pragma once

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QStringList>

namespace tw::test {

// The texts of a menu's items as they are shown and read aloud, separators
// left out: Qt hides a lone "&" (it marks the shortcut letter, drawn
// underlined or as "_") and shows "&&" as "&".
inline QStringList shownMenuTexts(QMenu* menu) {
    QStringList out;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(menu);
    if (!list)
        return out;
    const QList<QAction*> actions = menu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        if (actions.at(i)->isSeparator())
            continue;
        if (QAccessibleInterface* item = list->child(i))
            out.append(item->text(QAccessible::Name));
    }
    return out;
}

} // namespace tw::test
