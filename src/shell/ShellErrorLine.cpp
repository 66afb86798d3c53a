#include "shell/ShellErrorLine.h"

#include "components/SymbolView.h"
#include "theme/Brand.h"
#include "theme/BrandLabel.h"
#include "theme/Icons.h"

#include <QHBoxLayout>
#include <QToolButton>

ShellErrorLine::ShellErrorLine(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("shellErrorLine"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 10, 16, 6);
    row->setSpacing(8);

    auto* icon = new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 14, this);
    icon->setColor(Brand::danger);
    row->addWidget(icon, 0, Qt::AlignTop);

    m_text = new BrandLabel(QString(), Brand::danger, this);
    m_text->setObjectName(QStringLiteral("shellErrorText"));
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_text, 1);

    m_dismiss = new QToolButton(this);
    m_dismiss->setObjectName(QStringLiteral("shellErrorDismiss"));
    m_dismiss->setIcon(Icons::get(QStringLiteral("xmark.circle.fill")));
    m_dismiss->setAutoRaise(true);
    m_dismiss->setToolTip(QStringLiteral("Dismiss"));
    m_dismiss->setAccessibleName(QStringLiteral("Dismiss"));
    row->addWidget(m_dismiss, 0, Qt::AlignTop);
    connect(m_dismiss, &QToolButton::clicked, this, [this] {
        m_text->clear();
        hide();
    });

    hide();
}

QString ShellErrorLine::text() const {
    return m_text->text();
}

void ShellErrorLine::showMessage(const QString& message) {
    m_text->setText(message);
    show();
}
