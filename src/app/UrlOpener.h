#pragma once

#include <QList>
#include <QUrl>

class QObject;

// Opens web pages and mail links. The program hands pages to the desktop;
// tests record what would have been opened.
class UrlOpener {
public:
    virtual ~UrlOpener();
    virtual void open(const QUrl& url) = 0;

    // Opens `url` through the opener of the window that holds `widget`;
    // nothing happens when that window has none.
    static void openFrom(const QObject* widget, const QUrl& url);
};

class DesktopUrlOpener final : public UrlOpener {
public:
    void open(const QUrl& url) override;
};

class RecordingUrlOpener final : public UrlOpener {
public:
    void open(const QUrl& url) override { opened.append(url); }
    QList<QUrl> opened;
};
