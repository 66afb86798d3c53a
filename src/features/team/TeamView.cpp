#include "features/team/TeamView.h"

TeamView::TeamView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TeamView"));
}
