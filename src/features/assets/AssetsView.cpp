#include "features/assets/AssetsView.h"

AssetsView::AssetsView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AssetsView"));
}
