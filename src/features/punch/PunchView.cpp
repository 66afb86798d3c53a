#include "features/punch/PunchView.h"

PunchView::PunchView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PunchView"));
}
