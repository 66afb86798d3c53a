#pragma once

#include <QList>
#include <QUrl>

class QObject;

// Opens web pages, mail links and written files. The program hands them to
// the desktop; tests record what would have been opened.
class UrlOpener {
public:
    virtual ~UrlOpener();
    // False when nothing could be started to show `url`.
    virtual bool open(const QUrl& url) = 0;

    // Opens `url` through the opener of the window that holds `widget`;
    // nothing happens, and the answer is false, when that window has none.
    static bool openFrom(const QObject* widget, const QUrl& url);
};

class DesktopUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override;
};

class RecordingUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override {
        opened.append(url);
        return opens;
    }
    QList<QUrl> opened;
    // What the desktop answers: false stands for a machine with no viewer.
    bool opens = true;
};
