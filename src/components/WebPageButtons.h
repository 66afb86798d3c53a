#pragma once

#include <QString>
#include <QUrl>

class QPushButton;
class QWidget;

// Buttons that hand a web page to the desktop through the window's address
// opener. The address is fixed when the button is made; each press opens it
// again, and whether the desktop managed is not looked at.
namespace WebPageButtons {

// The screen's main action: filled, tinted Brand.primary, a white icon.
QPushButton* prominent(const QString& text, const QString& icon, const QUrl& url,
                       QWidget* parent = nullptr);
// A secondary action: the desktop's plain bordered button.
QPushButton* bordered(const QString& text, const QString& icon, const QUrl& url,
                      QWidget* parent = nullptr);

} // namespace WebPageButtons
