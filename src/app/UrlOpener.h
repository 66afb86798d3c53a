#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;

// Why a written file did not open.
struct FileOpenFailure {
    // Nothing on this machine could be asked to open files at all.
    bool noOpener = false;
    // Otherwise: the opener's own words, or how it ended.
    QString reason;
};

// Opens web pages, mail links and written files. The program hands them to
// the desktop; tests record what would have been opened.
class UrlOpener {
public:
    using FailureHandler = std::function<void(const FileOpenFailure&)>;

    virtual ~UrlOpener();
    // False when nothing could be started to show `url`.
    virtual bool open(const QUrl& url) = 0;
    // Hands a written file to the desktop's opener and returns at once. `failed`
    // runs later (or at once), and only while `context` lives, when there is no
    // opener or the opener reports that it could not open the file. An opener
    // that is still running says nothing: some stay until the viewer closes.
    virtual void openFile(const QUrl& file, QObject* context, FailureHandler failed) = 0;

    // Opens `url` through the opener of the window that holds `widget`;
    // nothing happens, and the answer is false, when that window has none.
    static bool openFrom(const QObject* widget, const QUrl& url);
    // The same for a written file; a window without an opener counts as a
    // machine with none.
    static void openFileFrom(const QObject* widget, const QUrl& file, QObject* context,
                             FailureHandler failed);
};

// Pages and mail links go through Qt's desktop services, which pick the
// desktop's own way (a portal, gio, xdg-open) but only say whether it started.
// Files go to the desktop's opener command run as a process, whose exit tells
// whether a viewer took the file.
class DesktopUrlOpener final : public UrlOpener {
public:
    // `fileOpener`: the command that opens files, looked up on PATH when it
    // is a bare name.
    explicit DesktopUrlOpener(QString fileOpener = QStringLiteral("xdg-open"))
        : m_fileOpener(std::move(fileOpener)) {}

    bool open(const QUrl& url) override;
    void openFile(const QUrl& file, QObject* context, FailureHandler failed) override;

private:
    QString m_fileOpener;
};

class RecordingUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override {
        opened.append(url);
        return opens;
    }
    void openFile(const QUrl& file, QObject* context, FailureHandler failed) override;

    QList<QUrl> opened;
    // What the desktop answers: false stands for a machine with no viewer.
    bool opens = true;
    // Set: the opener runs but reports this failure for files.
    std::optional<QString> fileFailure;
};
