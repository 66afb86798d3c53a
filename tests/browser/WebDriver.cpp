/*
 * Drives Chromium through a chromedriver child process. The constructor picks a loopback port,
 * starts chromedriver on it, polls /status until it is ready, then opens a session whose id
 * prefixes the path of every later command. Each public method sends one WebDriver command through
 * call(), which sends JSON over a shared network manager, waits for the answer and throws when no
 * HTTP answer comes or the status is 400 or above. The destructor ends the session and stops the
 * process.
 */
#include "WebDriver.h"

#include "support/TestBackend.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QThread>

#include <stdexcept>

namespace browser_test {

namespace {

// WebDriver's key for an element reference.
constexpr const char* kElementKey = "element-6066-11e4-a52e-4f735466cecf";

// Listening on port 0 makes the system pick a free port; the probe closes when it leaves scope,
// freeing the port for chromedriver to bind.
int freeLoopbackPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("no free loopback port for chromedriver");
    return probe.serverPort();
}

} // namespace

std::optional<QString> WebDriver::missing() {
    // Reports the first program of the two whose fixed path is not executable.
    for (const char* program : {kChromium, kChromeDriver}) {
        if (!QFileInfo(QString::fromLatin1(program)).isExecutable())
            return QStringLiteral("%1 is not installed (Debian packages chromium and "
                                  "chromium-driver; scripts/setup installs them)")
                .arg(QString::fromLatin1(program));
    }
    return std::nullopt;
}

WebDriver::WebDriver() {
    port_ = freeLoopbackPort();
    driver_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    driver_.start(QString::fromLatin1(kChromeDriver),
                  {QStringLiteral("--port=%1").arg(port_), QStringLiteral("--silent")});
    if (!driver_.waitForStarted(10000))
        throw std::runtime_error("chromedriver did not start");
    // Up to 100 tries 100 ms apart, about ten seconds. Until chromedriver listens, call throws,
    // which counts as not ready.
    bool ready = false;
    for (int i = 0; i < 100 && !ready; ++i) {
        try {
            ready = call("GET", QStringLiteral("/status"))
                        .value("value")
                        .toObject()
                        .value("ready")
                        .toBool();
        } catch (const std::exception&) {
        }
        if (!ready)
            QThread::msleep(100);
    }
    if (!ready)
        throw std::runtime_error("chromedriver did not become ready");

    // The machine has no network beyond loopback: every background connection
    // Chromium would make is switched off, and root needs --no-sandbox.
    const QJsonArray args{"--headless=new",
                          "--no-sandbox",
                          "--disable-gpu",
                          "--disable-dev-shm-usage",
                          "--disable-quic",
                          "--no-first-run",
                          "--disable-background-networking",
                          "--disable-component-update",
                          "--disable-sync",
                          "--window-size=1000,800",
                          "--user-data-dir=" + profile_.path()};
    // The capabilities go under alwaysMatch, so the new session must meet them all, with this
    // Chromium binary and these arguments.
    const QJsonObject chrome{{"binary", QString::fromLatin1(kChromium)}, {"args", args}};
    const QJsonObject capabilities{
        {"alwaysMatch", QJsonObject{{"browserName", "chrome"}, {"goog:chromeOptions", chrome}}}};
    const QJsonObject created =
        call("POST", QStringLiteral("/session"), {{"capabilities", capabilities}});
    // The session id comes back under value.sessionId; when it is empty the whole answer goes into
    // the error.
    session_ = created.value("value").toObject().value("sessionId").toString();
    if (session_.isEmpty())
        throw std::runtime_error("no browser session: " +
                                 QJsonDocument(created).toJson().toStdString());
    // Finding an element waits for the page that a click or an address led to.
    call("POST", "/session/" + session_ + "/timeouts", {{"implicit", 10000}});
}

WebDriver::~WebDriver() {
    // Destructors must not throw, so a failed session delete is ignored and the process is stopped
    // regardless.
    try {
        if (!session_.isEmpty())
            call("DELETE", "/session/" + session_);
    } catch (const std::exception&) {
    }
    // The process gets five seconds to exit after terminate before it is killed.
    driver_.terminate();
    if (!driver_.waitForFinished(5000)) {
        driver_.kill();
        driver_.waitForFinished(5000);
    }
}

void WebDriver::open(const QString& url) {
    call("POST", "/session/" + session_ + "/url", {{"url", url}});
}

QString WebDriver::title() {
    return call("GET", "/session/" + session_ + "/title").value("value").toString();
}

QString WebDriver::pageSource() {
    return call("GET", "/session/" + session_ + "/source").value("value").toString();
}

QString WebDriver::find(const QString& cssSelector) {
    const QJsonObject found = call("POST", "/session/" + session_ + "/element",
                                   {{"using", "css selector"}, {"value", cssSelector}});
    // The element's id is read from the answer's value object under the WebDriver element key; an
    // empty id means no element came back.
    const QString id = found.value("value").toObject().value(kElementKey).toString();
    if (id.isEmpty())
        throw std::runtime_error("no element " + cssSelector.toStdString() + " on the page: " +
                                 QJsonDocument(found).toJson(QJsonDocument::Compact).toStdString());
    return id;
}

void WebDriver::type(const QString& element, const QString& text) {
    call("POST", "/session/" + session_ + "/element/" + element + "/value", {{"text", text}});
}

void WebDriver::click(const QString& element) {
    call("POST", "/session/" + session_ + "/element/" + element + "/click");
}

QString WebDriver::text(const QString& element) {
    return call("GET", "/session/" + session_ + "/element/" + element + "/text")
        .value("value")
        .toString();
}

QJsonObject WebDriver::call(const QByteArray& method, const QString& path,
                            const QJsonObject& body) {
    // Created once and never deleted, so every WebDriver instance shares it for the whole test
    // run.
    static QNetworkAccessManager* manager = new QNetworkAccessManager();
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // GET carries no body; every other command sends JSON, "{}" when body is empty, as click does.
    const QByteArray payload =
        method == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    QNetworkReply* reply = manager->sendCustomRequest(request, method, payload);
    tw::test::awaitReply(reply, 60000);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->readAll();
    const QString transport = reply->errorString();
    reply->deleteLater();
    // Status 0 means no HTTP answer arrived at all, for instance when chromedriver is not
    // listening.
    if (status == 0)
        throw std::runtime_error("chromedriver unreachable: " + transport.toStdString());
    const QJsonObject object = QJsonDocument::fromJson(answer).object();
    // The error keeps at most 600 bytes of the answer to stay readable.
    if (status >= 400)
        throw std::runtime_error(method.toStdString() + ' ' + path.toStdString() + ": " +
                                 answer.left(600).toStdString());
    return object;
}

} // namespace browser_test
