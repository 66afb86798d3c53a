#include "features/support/ScreenFixture.h"

#include "app/MainWindow.h"
#include "app/WindowFactory.h"
#include "components/records/RecordEditorSheet.h"
#include "components/records/RecordScreen.h"
#include "shell/MainShellView.h"

#include <QApplication>
#include <QTest>

#include <memory>

using namespace tw::test;

namespace {

// Two main windows over one state, made and menued as the program makes them.
class QuickActionWindowsTest : public ScreenFixture {
protected:
    void SetUp() override { start(Role::fieldTech); }

    void TearDown() override {
        // The windows read the state; they go first.
        second.reset();
        first.reset();
        factory.reset();
        ScreenFixture::TearDown();
    }

    std::unique_ptr<MainWindow> openWindow() {
        std::unique_ptr<MainWindow> w(factory->newMainWindow());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        EXPECT_TRUE(waitUntil([&] { return shellOf(w.get()) != nullptr; }));
        return w;
    }

    static MainShellView* shellOf(MainWindow* w) {
        return qobject_cast<MainShellView*>(w->rootView()->currentScreen());
    }

    // Editor sheets the user can see in the window.
    static int shownSheets(MainWindow* w) {
        int shown = 0;
        for (RecordEditorSheet* sheet : w->findChildren<RecordEditorSheet*>())
            shown += sheet->isVisible() ? 1 : 0;
        return shown;
    }

    std::unique_ptr<WindowFactory> factory = std::make_unique<WindowFactory>(
        services, [](QWidget* parent) { return new MainShellView(parent); });
    std::unique_ptr<MainWindow> first;
    std::unique_ptr<MainWindow> second;
};

// The shortcut is pressed in the second window. Before, the first window's
// shell took the command (it listens first): it switched, or its matching
// screen opened the sheet, while the second window stayed as it was.
TEST_F(QuickActionWindowsTest, AShortcutActsInTheWindowItWasPressedIn) {
    const struct {
        const char* name;
        QKeySequence keys;
        Destination firstShows;
        Destination target;
    } cases[] = {
        {"New Site, first on the dashboard", QKeySequence(Qt::CTRL | Qt::Key_N),
         Destination::dashboard, Destination::sites},
        {"New Site, first on Sites", QKeySequence(Qt::CTRL | Qt::Key_N), Destination::sites,
         Destination::sites},
        {"New Asset, first on Assets", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A),
         Destination::assets, Destination::assets},
        {"New Punch Item, first on Sites", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
         Destination::sites, Destination::punch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first window's screen is made before the second window, so it
        // hears of the command first.
        first = openWindow();
        ASSERT_TRUE(shellOf(first.get()));
        shellOf(first.get())->select(c.firstShows);
        drainEvents();
        second = openWindow();
        ASSERT_TRUE(shellOf(second.get()));

        second->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(second.get()));
        const QKeyCombination key = c.keys[0];
        QTest::keyClick(second.get(), key.key(), key.keyboardModifiers());
        drainEvents();

        MainShellView* pressed = shellOf(second.get());
        EXPECT_EQ(pressed->selection(), c.target);
        auto* screen = qobject_cast<RecordScreen*>(pressed->currentScreen());
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->openSheet(), nullptr) << "its empty editor opens";
        EXPECT_TRUE(screen->openSheet()->isVisible());
        EXPECT_EQ(shownSheets(second.get()), 1);

        EXPECT_EQ(shellOf(first.get())->selection(), c.firstShows) << "the other stays";
        EXPECT_EQ(shownSheets(first.get()), 0) << "and opens nothing";
        EXPECT_FALSE(state->pendingQuickAction()) << "answered once";

        screen->openSheet()->close();
        second.reset();
        first.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// An action meant for a window that closes before answering it (one showing
// the sign-in screen, say) must not open an editor later in another window.
TEST_F(QuickActionWindowsTest, AnActionOfAClosedWindowLapses) {
    second = openWindow();
    auto closing = std::make_unique<QWidget>();
    state->setPendingQuickAction(QuickAction::NewAsset, closing.get());
    EXPECT_EQ(shellOf(second.get())->selection(), Destination::dashboard) << "not its action";
    EXPECT_EQ(state->pendingQuickAction(), QuickAction::NewAsset);
    closing.reset();
    EXPECT_FALSE(state->pendingQuickAction());
    shellOf(second.get())->select(Destination::assets);
    drainEvents();
    EXPECT_EQ(shownSheets(second.get()), 0);
}

} // namespace
