#include "features/cables/CablesView.h"

CablesView::CablesView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CablesView"));
}
