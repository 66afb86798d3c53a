// What the window shows for each answer of a workspace load, at start, on
// Refresh and on a token refresh: read from the widgets that are on screen.

#include "Fakes.h"

#include "app/AppServices.h"
#include "app/MainWindow.h"
#include "app/RootView.h"
#include "app/UrlOpener.h"
#include "app/WindowFactory.h"
#include "app/WorkspaceLoadFailedView.h"
#include "auth/AccountGateway.h"
#include "auth/OrganizationOnboardingView.h"
#include "backend/BackendClient.h"
#include "backend/BackendErrors.h"
#include "backend/SessionStore.h"
#include "components/ElidedLabel.h"
#include "services/OrganizationService.h"
#include "shell/Destination.h"
#include "shell/MainShellView.h"
#include "shell/ShellErrorLine.h"
#include "shell/WorkspaceHeader.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tw::test;

namespace {

// The four answers a scripted workspace load can give: a workspace, no membership, a transport
// failure, or an HTTP error from the server.
enum class Outcome { Workspace, NoMembership, TransportFailure, ServerError };
// How the load under test starts: by the window's first show(), by the Refresh menu action, or by
// a TokenRefreshed auth event.
enum class Trigger { Start, Refresh, TokenRefresh };

const QString kRefused = QStringLiteral("Connection refused");
// The text the window is expected to show for the 503 HttpError built in answerWith, with status
// and body together.
const QString kServerText = QStringLiteral("Status Code: 503 Body: upstream unavailable");

// A window over scripted sign-in and workspace sources, with the real shell.
struct LoadWindow {
    TempSettings temp;
    FakeAuthPort auth;
    FakeLoader loader;
    AppState state{auth, loader, *temp.settings};
    InMemorySessionStore store;
    BackendClient client{QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("key"), &store};
    OrganizationService organizations{client};
    NoAccounts accounts;
    RecordingUrlOpener opener;
    AppServices services;
    std::unique_ptr<WindowFactory> windows;
    std::unique_ptr<MainWindow> window;

    // Unlike the other window test's App, this factory builds the real MainShellView rather than a
    // label.
    LoadWindow() {
        services.state = &state;
        services.opener = &opener;
        services.organizations = &organizations;
        services.accountGateway = &accounts;
        // The billing screen loads nothing, so no request leaves the test.
        windows = std::make_unique<WindowFactory>(services, [](QWidget* parent) {
            auto* shell = new MainShellView(parent);
            shell->select(Destination::billing);
            return shell;
        });
        window.reset(windows->newMainWindow());
        // Stored after the window is built, so the start-up that show() runs finds user A, and a
        // TokenRefreshed event can later resend the same session.
        auth.stored = sessionFor(user(kUserA, "a@example.com"));
    }

    // Clears both failure fields first, so a failing answer cannot carry over into a later
    // success. It then sets either the result or the exception for the next load.
    void answerWith(Outcome outcome) {
        loader.fails = false;
        loader.failure = nullptr;
        switch (outcome) {
        case Outcome::Workspace:
            loader.result = workspace("Acme");
            break;
        case Outcome::NoMembership:
            loader.result = std::nullopt;
            break;
        case Outcome::TransportFailure:
            loader.fails = true;
            loader.failure = std::make_exception_ptr(
                TransportError(QNetworkReply::ConnectionRefusedError, kRefused));
            break;
        case Outcome::ServerError:
            loader.fails = true;
            loader.failure = std::make_exception_ptr(HttpError(503, "upstream unavailable"));
            break;
        }
    }

    // Both read the root view as it is now; shell() is null while any other screen is showing.
    QWidget* screen() const { return window->rootView()->currentScreen(); }
    MainShellView* shell() const { return qobject_cast<MainShellView*>(screen()); }

    // The texts of the labels that are on screen in the window now.
    QStringList shownTexts() const {
        // A label counts as shown only when it is visible, has a non-empty visible region and has
        // text. Labels on hidden screens or collapsed lines are therefore left out.
        QStringList texts;
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->visibleRegion().isEmpty() && !label->text().isEmpty())
                texts.append(label->text());
        }
        return texts;
    }
    // Matches substrings, so a reason embedded in a longer line still counts.
    bool shows(const QString& text) const {
        for (const QString& shown : shownTexts()) {
            if (shown.contains(text))
                return true;
        }
        return false;
    }
    // The enabled button with this text that is on screen, or null.
    QAbstractButton* shownButton(const QString& text) const {
        // Returns the first match in findChildren order. A hidden or disabled button with the same
        // text is skipped.
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (button->text() == text && button->isVisible() &&
                !button->visibleRegion().isEmpty() && button->isEnabled())
                return button;
        }
        return nullptr;
    }
    // Empty when no shell is up or its header hides the name, so an ACME check fails instead of
    // reading a hidden label.
    QString shownWorkspaceName() const {
        MainShellView* s = shell();
        if (s == nullptr || !s->header()->workspaceNameLabel()->isVisible())
            return {};
        return s->header()->workspaceNameLabel()->text();
    }
};

} // namespace

// Runs every trigger against every outcome in a fresh window. It checks the phase, how many
// refresh requests were posted, and what is on screen. A failure at start replaces the window's
// content with the failure screen. A failure on Refresh or token refresh keeps the Ready shell and
// shows the failure on its error line.
TEST(WorkspaceLoadWindow, EachAnswerShowsItsScreenAtStartRefreshAndTokenRefresh) {
    struct Case {
        Trigger trigger;
        Outcome outcome;
        Phase phase;
    };
    const Case cases[] = {
        {Trigger::Start, Outcome::Workspace, Phase::Ready},
        {Trigger::Start, Outcome::NoMembership, Phase::NeedsOrganization},
        {Trigger::Start, Outcome::TransportFailure, Phase::WorkspaceLoadFailed},
        {Trigger::Start, Outcome::ServerError, Phase::WorkspaceLoadFailed},
        {Trigger::Refresh, Outcome::Workspace, Phase::Ready},
        {Trigger::Refresh, Outcome::NoMembership, Phase::NeedsOrganization},
        {Trigger::Refresh, Outcome::TransportFailure, Phase::Ready},
        {Trigger::Refresh, Outcome::ServerError, Phase::Ready},
        {Trigger::TokenRefresh, Outcome::Workspace, Phase::Ready},
        {Trigger::TokenRefresh, Outcome::NoMembership, Phase::NeedsOrganization},
        {Trigger::TokenRefresh, Outcome::TransportFailure, Phase::Ready},
        {Trigger::TokenRefresh, Outcome::ServerError, Phase::Ready},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "trigger " << int(c.trigger) << ", outcome " << int(c.outcome));
        LoadWindow w;
        // Only the Refresh trigger is expected to post refreshAllRequested, and only once; start
        // and token refresh post nothing.
        QSignalSpy posted(&w.state, &AppState::refreshAllRequested);
        QPointer<QWidget> shellBefore;
        if (c.trigger == Trigger::Start) {
            w.answerWith(c.outcome);
            w.window->show();
            settle();
        } else {
            // Reload rows first reach Ready with Acme, then swap in the row's answer before the
            // reload.
            w.answerWith(Outcome::Workspace);
            w.window->show();
            settle();
            shellBefore = w.shell();
            if (!shellBefore) {
                ADD_FAILURE() << "no shell before the reload";
                continue; // an ASSERT would end the whole table
            }
            w.answerWith(c.outcome);
            if (c.trigger == Trigger::Refresh) {
                w.window->findChild<QAction*>(QStringLiteral("refresh"))->trigger();
            } else {
                // Resends the stored session as TokenRefreshed. The table expects this to reload
                // the workspace like Refresh does, but with no post.
                w.auth.emitEvent(AuthEventKind::TokenRefreshed, w.auth.stored);
            }
            settle();
        }
        EXPECT_EQ(w.state.phase(), c.phase);
        EXPECT_EQ(posted.count(), c.trigger == Trigger::Refresh ? 1 : 0);

        const bool failed =
            c.outcome == Outcome::TransportFailure || c.outcome == Outcome::ServerError;
        // For rows without a failure, reason is kRefused and is used only to check that no failure
        // text shows.
        const QString reason = c.outcome == Outcome::ServerError ? kServerText : kRefused;
        const bool onboarding = qobject_cast<OrganizationOnboardingView*>(w.screen()) != nullptr;
        EXPECT_EQ(onboarding, c.outcome == Outcome::NoMembership);
        EXPECT_EQ(w.shows(QStringLiteral("Name your workspace")),
                  c.outcome == Outcome::NoMembership);
        if (c.outcome == Outcome::Workspace) {
            EXPECT_EQ(w.shownWorkspaceName(),
                      QStringLiteral("ACME")); // the header writes it in capitals
            EXPECT_FALSE(w.shows(reason)) << "no failure line";
        } else if (failed && c.trigger == Trigger::Start) {
            EXPECT_NE(qobject_cast<WorkspaceLoadFailedView*>(w.screen()), nullptr);
            EXPECT_TRUE(w.shows(QStringLiteral("Your workspace could not be loaded")));
            // At start the reason must be a whole label's text, not merely part of one.
            EXPECT_TRUE(w.shownTexts().contains(reason)) << w.shownTexts().join(u'|').toStdString();
            EXPECT_NE(w.shownButton(QStringLiteral("Retry")), nullptr);
            EXPECT_NE(w.shownButton(QStringLiteral("Sign out")), nullptr);
        } else if (failed) {
            // The same shell, with its data, and the failure on its line.
            EXPECT_EQ(w.shell(), shellBefore.data());
            EXPECT_EQ(w.shownWorkspaceName(),
                      QStringLiteral("ACME")); // the header writes it in capitals
            // On reload the reason follows a prefix on the shell's line, for example Could not
            // reload the workspace: Connection refused.
            EXPECT_TRUE(w.shows(QStringLiteral("Could not reload the workspace: ") + reason))
                << w.shownTexts().join(u'|').toStdString();
            EXPECT_NE(w.shownButton(QStringLiteral("Retry")), nullptr);
        }
    }
}

// The backend back, Retry where the failure is shown brings the workspace.
TEST(WorkspaceLoadWindow, RetryWhereTheFailureShowsBringsTheWorkspaceBack) {
    // Runs twice. One pass starts from the failure screen after start-up; the other starts from
    // the shell's error line after a failed refreshAll. Retry is found by its text either way.
    for (const bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "failure screen at start" : "shell's line on Refresh");
        LoadWindow w;
        w.answerWith(atStart ? Outcome::TransportFailure : Outcome::Workspace);
        w.window->show();
        settle();
        if (!atStart) {
            w.answerWith(Outcome::TransportFailure);
            w.state.refreshAll();
            settle();
        }
        QAbstractButton* retry = w.shownButton(QStringLiteral("Retry"));
        ASSERT_NE(retry, nullptr);
        // Still down: the failure stays where it was.
        const int loads = w.loader.calls;
        retry->click();
        settle();
        // Each Retry click runs exactly one more load.
        EXPECT_EQ(w.loader.calls, loads + 1);
        EXPECT_TRUE(w.shows(kRefused));
        // Looked up again rather than reused, so the next click goes to whichever Retry is on
        // screen after the failed attempt.
        retry = w.shownButton(QStringLiteral("Retry"));
        ASSERT_NE(retry, nullptr);

        w.answerWith(Outcome::Workspace);
        retry->click();
        settle();
        EXPECT_EQ(w.state.phase(), Phase::Ready);
        EXPECT_EQ(w.shownWorkspaceName(),
                  QStringLiteral("ACME")); // the header writes it in capitals
        EXPECT_FALSE(w.shows(kRefused));
        // After success the shell's error line is hidden, not merely emptied.
        EXPECT_FALSE(w.shell()->errorLine()->isVisible());
    }
}

// A dismissed failure comes back when the next reload fails too.
TEST(WorkspaceLoadWindow, ADismissedFailureReturnsWithTheNextOne) {
    LoadWindow w;
    w.answerWith(Outcome::Workspace);
    w.window->show();
    settle();
    w.answerWith(Outcome::TransportFailure);
    w.state.refreshAll();
    settle();
    ShellErrorLine* line = w.shell()->errorLine();
    ASSERT_TRUE(line->isVisible());
    // Dismissing hides the line. The loader still fails, so the next refreshAll must bring the
    // reason back.
    line->dismissButton()->click();
    settle();
    EXPECT_FALSE(line->isVisible());
    w.state.refreshAll();
    settle();
    EXPECT_TRUE(w.shows(kRefused));
}
