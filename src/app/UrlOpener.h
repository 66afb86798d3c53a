#pragma once

#include <QList>
#include <QUrl>

// Opens web pages and mail links. The program hands pages to the desktop;
// tests record what would have been opened.
class UrlOpener {
public:
    virtual ~UrlOpener();
    virtual void open(const QUrl& url) = 0;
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
