/*
 * Each builder makes a button with an icon and connects its click to the window's address opener
 * for the URL fixed at creation.
 */
#include "components/WebPageButtons.h"

#include "app/UrlOpener.h"
#include "components/ProminentButton.h"
#include "theme/Brand.h"
#include "theme/Icons.h"

#include <QPushButton>

namespace {

void opensOnClick(QPushButton* button, const QUrl& url) {
    // The button is the connection's context, so the connection ends with it; the URL is captured
    // by value.
    QObject::connect(button, &QPushButton::clicked, button,
                     [button, url] { UrlOpener::openFrom(button, url); });
}

} // namespace

namespace WebPageButtons {

QPushButton* prominent(const QString& text, const QString& icon, const QUrl& url,
                       QWidget* parent) {
    auto* button = new ProminentButton(text, parent);
    button->setIcon(Icons::get(icon, DynamicColor::fixed(Qt::white)));
    button->setTint(Brand::primary);
    opensOnClick(button, url);
    return button;
}

QPushButton* bordered(const QString& text, const QString& icon, const QUrl& url,
                      QWidget* parent) {
    auto* button = new QPushButton(Icons::get(icon), text, parent);
    button->setCursor(Qt::PointingHandCursor);
    opensOnClick(button, url);
    return button;
}

} // namespace WebPageButtons
