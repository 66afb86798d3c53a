#pragma once

#include <QObject>

class QCoreApplication;

// Pickers and date fields take the mouse wheel only while they have the
// focus. Otherwise a wheel turned to scroll a sheet or a page changes
// whatever value passes under the pointer (a priority, a due date) and Save
// keeps it; unfocused, the wheel goes on to what they sit in. The wheel no
// longer gives them the focus either: a click or Tab does.
//
// One filter for the whole program, so no screen or sheet has to remember it.
class WheelNeedsFocus : public QObject {
    Q_OBJECT
public:
    // Once per application; later calls change nothing.
    static void install(QCoreApplication& app);

    // Whether `widget` is one the wheel would change a value of.
    static bool guards(const QObject* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
