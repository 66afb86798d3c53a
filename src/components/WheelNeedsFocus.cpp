#include "components/WheelNeedsFocus.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>

void WheelNeedsFocus::install(QCoreApplication& app) {
    if (app.findChild<WheelNeedsFocus*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app.installEventFilter(new WheelNeedsFocus(&app));
}

bool WheelNeedsFocus::guards(const QObject* widget) {
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

bool WheelNeedsFocus::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Polish:
        if (guards(watched)) {
            auto* widget = static_cast<QWidget*>(watched);
            // The platform would hand them the focus on the first notch.
            if (widget->focusPolicy() == Qt::WheelFocus)
                widget->setFocusPolicy(Qt::StrongFocus);
        }
        break;
    case QEvent::Wheel:
        if (guards(watched) && !static_cast<QWidget*>(watched)->hasFocus()) {
            // Ignored, so the application hands it on up to the scrolling
            // area around the widget.
            event->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
