#pragma once

#include <QWidget>

// The floor-plan destination: editing lives in the web application, so the
// screen says so and opens its floor-plan page. It holds no state and looks
// the same for every role and workspace.
class FloorPlansView : public QWidget {
    Q_OBJECT
public:
    explicit FloorPlansView(QWidget* parent = nullptr);
};
