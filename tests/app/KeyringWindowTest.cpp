/*
 * Runs the real main window over the keyring-backed session store, with a keyring the test answers
 * by hand and timers it advances itself. The launch screen is checked before and after the prompt
 * grace. The sign-in screen is then checked for each answer: no keyring line after an unlock, and
 * after a refusal a line giving the keyring's reason, which counts as said once the user submits.
 */
#include "Fakes.h"

#include "app/AppServices.h"
#include "app/LaunchView.h"
#include "app/MainWindow.h"
#include "app/RootView.h"
#include "app/UrlOpener.h"
#include "app/WindowFactory.h"
#include "auth/AccountGateway.h"
#include "auth/AuthView.h"
#include "backend/BackendClient.h"
#include "backend/KeychainSessionStore.h"
#include "backend/support/HandAnsweredKeyring.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tw::test;

namespace {

// The program's own start-up over the real auth client, whose session store
// asks a keyring the test answers as the user would.
struct KeyringApp {
    TempSettings temp;
    HandAnsweredKeyring keyring;
    ManualTimers timers;
    // Built after the keyring and timers it takes, just as the client comes after the store and
    // the state after the client.
    KeychainSessionStore store{keyring, timers};
    // Nothing listens there: the start-up only reads the store.
    BackendClient client{QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("key"), &store};
    FakeLoader loader;
    AppState state{client.auth(), loader, *temp.settings};
    NoAccounts accounts;
    RecordingUrlOpener opener;
    AppServices services;
    WindowFactory windows{services, [](QWidget* parent) { return new QLabel(parent); }};

    // Services are filled in once every member exists and before the test asks the factory for a
    // window; the keyring entry points into the store's status.
    KeyringApp() {
        services.state = &state;
        services.opener = &opener;
        services.accountGateway = &accounts;
        services.keyring = &store.status();
    }
};

// Empty both when the label is missing and when it would stay hidden with the window shown.
QString shownText(const QWidget* window, const char* label) {
    const auto* found = window->findChild<QLabel*>(QString::fromLatin1(label));
    return found && found->isVisibleTo(window) ? found->text() : QString();
}

// Whether a label left ink in what the window painted, not only text in a
// widget that might sit hidden or outside the window.
bool paintsInk(QWidget* window, const char* label) {
    const auto* found = window->findChild<QLabel*>(QString::fromLatin1(label));
    if (!found || !found->isVisibleTo(window))
        return false;
    const QImage image = window->grab().toImage();
    // The label's rectangle in window coordinates, so it can be looked up in the grabbed image.
    const QRect area(found->mapTo(window, QPoint(0, 0)), found->size());
    const QColor ground = window->palette().color(QPalette::Window);
    int ink = 0;
    // Counts pixels whose lightness differs from the window background by more than 60 and skips
    // any outside the image; more than 20 such pixels count as ink, so a few stray edge pixels do
    // not pass.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.rect().contains(x, y) &&
                std::abs(image.pixelColor(x, y).lightness() - ground.lightness()) > 60)
                ++ink;
    return ink > 20;
}

TEST(KeyringWindow, TheLaunchScreenWaitsForTheKeyringThenTheSignInScreenSaysWhatCameOfIt) {
    enum class Answer { Unlocked, Dismissed };
    for (const Answer answer : {Answer::Unlocked, Answer::Dismissed}) {
        SCOPED_TRACE(answer == Answer::Unlocked ? "unlocked" : "dismissed");
        KeyringApp app;
        std::unique_ptr<MainWindow> window(app.windows.newMainWindow());
        window->show();
        // The start-up opens the keyring exactly once before anything is answered.
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.keyring.openRequests() == 1; }));
        ASSERT_NE(qobject_cast<LaunchView*>(window->rootView()->currentScreen()), nullptr);
        EXPECT_EQ(shownText(window.get(), "launchLabel"),
                  QStringLiteral("Loading Ternwhistle\u2026"));
        EXPECT_EQ(shownText(window.get(), "launchHint"), QString());

        // Advancing the hand-driven timers by the grace alone changes the text; no real time
        // passes.
        app.timers.advance(KeychainSessionStore::kPromptGrace);
        EXPECT_EQ(shownText(window.get(), "launchLabel"),
                  QStringLiteral("Waiting for the keyring\u2026"));
        EXPECT_TRUE(paintsInk(window.get(), "launchHint"));

        if (answer == Answer::Unlocked)
            app.keyring.unlock();
        else
            app.keyring.refuse(QStringLiteral("The user dismissed the unlock prompt"));
        // Both answers end signed out.
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.state.phase() == Phase::SignedOut; }));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QWidget* screen = window->rootView()->currentScreen();
            // Once it has faded in, so that what is painted can be read.
            return qobject_cast<AuthView*>(screen) && !screen->graphicsEffect();
        }));

        if (answer == Answer::Unlocked) {
            EXPECT_EQ(shownText(window.get(), "keyringLine"), QString());
            continue;
        }
        EXPECT_EQ(shownText(window.get(), "keyringLine"),
                  QStringLiteral("Your sign-in will not be remembered on this computer: the "
                                 "keyring is not available (The user dismissed the unlock "
                                 "prompt)."));
        EXPECT_TRUE(paintsInk(window.get(), "keyringLine"));
        // Signing in with the notice in view: the shell need not say it again.
        EXPECT_FALSE(app.store.status().isNoticeSaid());
        auto* email = window->findChild<QLineEdit*>(QStringLiteral("email"));
        auto* password = window->findChild<QLineEdit*>(QStringLiteral("password"));
        QTest::keyClicks(email, QStringLiteral("lee@example.com"));
        QTest::keyClicks(password, QStringLiteral("secret-pw"));
        window->findChild<QPushButton*>(QStringLiteral("primary"))->click();
        // Clicking the main button is what marks the notice as said.
        EXPECT_TRUE(app.store.status().isNoticeSaid());
    }
}

} // namespace
