#include "Fakes.h"

#include "app/UrlOpener.h"
#include "support/FakeFileOpener.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace tw::test;

namespace {

// What the opener's run told the program, if anything.
struct OpenerReport {
    bool called = false;
    FileOpenFailure failure;
};

// The desktop's opener is run as a process and followed to its end: a
// failure it reports reaches the caller with its words, an opener that
// succeeds says nothing, and the caller never waits for it.
TEST(DesktopUrlOpener, ReportsWhatTheOpenerCommandSaysWhenItFails) {
    const struct {
        const char* name;
        int exitCode;
        QString errorOutput;
        std::optional<QString> reason; // none: nothing is reported
    } cases[] = {
        {"no viewer for the type", 3,
         QStringLiteral("xdg-open: no method available for opening 'Turnover.pdf'\n"),
         QStringLiteral("xdg-open: no method available for opening 'Turnover.pdf'")},
        {"only the last line counts", 4,
         QStringLiteral("gio: trying evince\n\ngio: Failed to find default application\n\n"),
         QStringLiteral("gio: Failed to find default application")},
        {"silent failure", 4, QString(), QStringLiteral("xdg-open ended with exit status 4")},
        {"a viewer took the file", 0, QStringLiteral("some viewer chatter\n"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFileOpener fake(c.exitCode, c.errorOutput);
        QTemporaryDir files;
        const QString path = files.filePath(QStringLiteral("Turnover-Acme-1700000000.pdf"));
        QObject context;
        auto report = std::make_shared<OpenerReport>();
        DesktopUrlOpener opener;
        {
            PathPrefix onPath(fake.folder());
            opener.openFile(QUrl::fromLocalFile(path), &context,
                            [report](const FileOpenFailure& failure) {
                                report->called = true;
                                report->failure = failure;
                            });
        }
        // Back at once, while the opener still waits at its gate.
        ASSERT_TRUE(QTest::qWaitFor([&] { return fake.givenFile() == path; }, 5000));
        EXPECT_FALSE(fake.hasEnded()) << "the caller waited for the opener";
        EXPECT_FALSE(report->called);

        fake.openGate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return fake.hasEnded(); }, 5000));
        if (c.reason) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return report->called; }, 5000));
            EXPECT_FALSE(report->failure.noOpener);
            EXPECT_EQ(report->failure.reason, *c.reason);
        } else {
            QTest::qWait(200); // the opener's end is seen
            EXPECT_FALSE(report->called);
        }
    }
}

TEST(DesktopUrlOpener, SaysThereIsNoOpenerOnlyWhenNoneExists) {
    QTemporaryDir nothingHere;
    QObject context;
    std::optional<FileOpenFailure> reported;
    DesktopUrlOpener opener;
    PathPrefix onPath(nothingHere.path(), /*only=*/true);
    opener.openFile(QUrl::fromLocalFile(nothingHere.filePath(QStringLiteral("a.pdf"))), &context,
                    [&](const FileOpenFailure& failure) { reported = failure; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported.has_value(); }, 2000));
    EXPECT_TRUE(reported->noOpener);
}

// The screen that asked may be gone by the time the opener fails.
TEST(DesktopUrlOpener, AFailureAfterItsAskerWentIsDropped) {
    FakeFileOpener fake(3, QStringLiteral("no viewer"));
    bool called = false;
    auto context = std::make_unique<QObject>();
    DesktopUrlOpener opener;
    {
        PathPrefix onPath(fake.folder());
        opener.openFile(QUrl::fromLocalFile(QStringLiteral("/tmp/x.pdf")), context.get(),
                        [&](const FileOpenFailure&) { called = true; });
    }
    context.reset();
    fake.openGate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.hasEnded(); }, 5000));
    QTest::qWait(200);
    EXPECT_FALSE(called);
}

} // namespace
