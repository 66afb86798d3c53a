#include "app/LaunchView.h"

#include "components/Spinner.h"
#include "theme/Fonts.h"

#include <QLabel>
#include <QVBoxLayout>

LaunchView::LaunchView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->addStretch(1);
    auto* spinner = new Spinner(Spinner::Size::Large, this);
    layout->addWidget(spinner, 0, Qt::AlignHCenter);
    auto* label = new QLabel(QStringLiteral("Loading Ternwhistle\u2026"), this);
    label->setObjectName(QStringLiteral("launchLabel"));
    label->setFont(Fonts::subheadline());
    label->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(label, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}
