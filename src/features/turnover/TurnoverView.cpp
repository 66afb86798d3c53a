#include "features/turnover/TurnoverView.h"

TurnoverView::TurnoverView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TurnoverView"));
}
