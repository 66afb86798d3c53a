#include "app/AboutBox.h"

#include "config/Config.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// What a desktop's title bar spends beside the title: the window icon, the
// minimise, maximise and close buttons and the gaps between them.
constexpr int kTitleBarControls = 160;

// The box sizes itself to its two short lines, which leaves the title bar too
// narrow for "About Ternwhistle": window managers then elide it. Room for the
// title in a bold title-bar font is asked for by an empty row across the box,
// since the box fixes its own size from its contents when shown.
int widthForTitle(const QString& title) {
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    return QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarControls;
}

} // namespace

QMessageBox* showAboutBox(QWidget* window) {
    const QString title = QStringLiteral("About Ternwhistle");
    auto* box = new QMessageBox(QMessageBox::Information, title,
                                QStringLiteral("Ternwhistle\nVersion %1").arg(Config::version()),
                                QMessageBox::Ok, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    const QIcon icon = box->windowIcon();
    if (!icon.isNull())
        box->setIconPixmap(icon.pixmap(icon.actualSize(QSize(64, 64))));
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        grid->addItem(new QSpacerItem(widthForTitle(title), 0, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box->open();
    return box;
}
