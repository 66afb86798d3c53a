#include "features/floorplans/FloorPlansView.h"

FloorPlansView::FloorPlansView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FloorPlansView"));
}
