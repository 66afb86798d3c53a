#pragma once

// A headless Chromium driven over the WebDriver protocol by Debian's
// chromedriver, for tests that follow a page as a person would.

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace browser_test {

class WebDriver {
public:
    static constexpr const char* kChromium = "/usr/bin/chromium";
    static constexpr const char* kChromeDriver = "/usr/bin/chromedriver";

    // Why no browser can be had here, or nothing when both programs exist.
    static std::optional<QString> missing();

    // Starts chromedriver and a browser session; throws when either fails.
    WebDriver();
    ~WebDriver();
    WebDriver(const WebDriver&) = delete;
    WebDriver& operator=(const WebDriver&) = delete;

    void open(const QString& url);
    QString title();
    QString pageSource();
    // The element's id for later calls; throws when the page has none.
    QString find(const QString& cssSelector);
    void type(const QString& element, const QString& text);
    void click(const QString& element);
    QString text(const QString& element);

private:
    QJsonObject call(const QByteArray& method, const QString& path, const QJsonObject& body = {});

    QTemporaryDir profile_;
    QProcess driver_;
    int port_ = 0;
    QString session_;
};

} // namespace browser_test
