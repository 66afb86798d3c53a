#include "features/settings/SettingsView.h"

SettingsView::SettingsView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SettingsView"));
}
