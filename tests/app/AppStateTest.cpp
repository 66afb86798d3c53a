/*
 * Exercises AppState against a fake auth port, a fake workspace loader and throwaway settings, all
 * wired up by a small Harness. The Harness builds the state on demand and records every phase it
 * announces. It boots the state or feeds it an auth event, then lets queued work run before the
 * test checks anything. The loader can be set to return a workspace or none, to fail, or to hold
 * its answer until released. Holding is what lets the tests interleave events, sign-outs and
 * refreshes with a load that is still outstanding.
 */
#include "Fakes.h"

#include "app/AppServices.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using namespace tw::test;

namespace {

// The members are destroyed in reverse order of declaration, so the state goes before the loader,
// auth port and settings it was built on. Keeping it in a unique_ptr lets a test destroy it early.
struct Harness {
    TempSettings temp;
    FakeAuthPort auth;
    FakeLoader loader;
    std::unique_ptr<AppState> state;
    // Every phase the state announces, in order, so a test can tell a real change from the same
    // phase being set again.
    QList<Phase> phases;

    void make() {
        state = std::make_unique<AppState>(auth, loader, *temp.settings);
        // Connected right after construction, so the phase changes made by bootstrap are captured
        // too.
        QObject::connect(state.get(), &AppState::phaseChanged,
                         [this](Phase p) { phases.append(p); });
    }
    void boot() {
        // The state is built only on first boot, so a test can set a stored session or settings
        // before construction reads them.
        if (!state)
            make();
        state->bootstrap();
        // settle runs pending work, so whatever bootstrap set going has finished before the test
        // asserts.
        settle();
    }
    void event(AuthEventKind kind, std::optional<AuthSession> session) {
        auth.emitEvent(kind, std::move(session));
        settle();
    }
};

} // namespace

TEST(AppStateStart, WithoutStoredSessionShowsSignInAndStillObserves) {
    Harness h;
    h.boot();
    EXPECT_EQ(h.state->phase(), Phase::SignedOut);
    EXPECT_EQ(h.loader.calls, 0);
    // Even when signed out, bootstrap opens one stream of auth events on the port.
    ASSERT_EQ(h.auth.streams.size(), 1);
    // The client's initial event without a session changes nothing more.
    h.event(AuthEventKind::InitialSession, std::nullopt);
    // The list still holds just the one SignedOut, so the sessionless initial event produced no
    // further phase signal.
    EXPECT_EQ(h.phases, QList<Phase>{Phase::SignedOut});
    EXPECT_FALSE(h.state->currentUser());
}

TEST(AppStateStart, WithStoredSessionLoadsTheWorkspaceTwice) {
    Harness h;
    const AuthUser a = user(kUserA, "a@example.com");
    h.auth.stored = sessionFor(a);
    h.loader.result = workspace("Acme");
    h.boot();
    EXPECT_EQ(h.state->phase(), Phase::Ready);
    EXPECT_EQ(h.state->currentUser(), a);
    EXPECT_EQ(h.state->organization()->name, QStringLiteral("Acme"));
    // One load comes from bootstrap's stored session; the InitialSession event for the same
    // session adds a second.
    EXPECT_EQ(h.loader.calls, 1);
    h.event(AuthEventKind::InitialSession, h.auth.stored);
    EXPECT_EQ(h.loader.calls, 2);
    // Launching → Ready once: the second load sets the same phase, no signal.
    EXPECT_EQ(h.phases, QList<Phase>{Phase::Ready});
}

TEST(AppStateStart, EachBootstrapStartsOneMoreObserver) {
    Harness h;
    h.boot();
    h.state->bootstrap();
    settle();
    // Two bootstraps leave two streams open on the fake port, and both see the next event.
    ASSERT_EQ(h.auth.streams.size(), 2);
    h.loader.result = workspace("Acme");
    h.event(AuthEventKind::SignedIn, sessionFor(user(kUserA, "a@example.com")));
    // The one SignedIn event is handled by both observers, hence two loads.
    EXPECT_EQ(h.loader.calls, 2);
}

TEST(AppStateEvents, EachKindDoesWhatItShould) {
    // result is what the loader will answer, fails makes it fail instead, expectedLoads counts the
    // loads the event alone starts, and workspaceKept says whether an organization and membership
    // remain afterwards.
    struct Case {
        const char* name;
        AuthEventKind kind;
        bool withSession;
        Primary result;
        bool fails;
        Phase expectedPhase;
        int expectedLoads;
        bool workspaceKept;
    };
    // Example: "sign-in finds none" loads once and gets no workspace, so the phase moves to
    // NeedsOrganization. The organization and membership are still present, so the name check
    // falls through to the kept "Old".
    const Case cases[] = {
        {"sign-in finds workspace", AuthEventKind::SignedIn, true, workspace("New"), false,
         Phase::Ready, 1, true},
        {"sign-in finds none", AuthEventKind::SignedIn, true, std::nullopt, false,
         Phase::NeedsOrganization, 1, true},
        {"token refresh whose load fails", AuthEventKind::TokenRefreshed, true, workspace("New"),
         true, Phase::Ready, 1, true},
        {"user updated", AuthEventKind::UserUpdated, true, workspace("New"), false, Phase::Ready, 1,
         true},
        {"signed-in without session", AuthEventKind::SignedIn, false, workspace("New"), false,
         Phase::Ready, 0, true},
        {"password recovery", AuthEventKind::PasswordRecovery, true, workspace("New"), false,
         Phase::Ready, 0, true},
        {"signed out", AuthEventKind::SignedOut, false, workspace("New"), false, Phase::SignedOut,
         0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        const AuthUser a = user(kUserA, "a@example.com");
        h.auth.stored = sessionFor(a);
        h.loader.result = workspace("Old");
        // Each case starts from the same point: Ready, signed in as A, with workspace "Old".
        h.boot();
        ASSERT_EQ(h.state->phase(), Phase::Ready);
        // The count is taken after boot, so only loads caused by the event under test are
        // compared.
        const int before = h.loader.calls;
        h.loader.result = c.result;
        h.loader.fails = c.fails;
        const AuthUser b = user(kUserB, "b@example.com");
        // The session belongs to B, not A, so a change of currentUser is visible.
        h.event(c.kind, c.withSession ? std::optional(sessionFor(b)) : std::nullopt);
        EXPECT_EQ(h.state->phase(), c.expectedPhase);
        EXPECT_EQ(h.loader.calls - before, c.expectedLoads);
        // The user always follows the event's session.
        EXPECT_EQ(h.state->currentUser(), c.withSession ? std::optional(b) : std::nullopt);
        EXPECT_EQ(h.state->organization().has_value(), c.workspaceKept);
        EXPECT_EQ(h.state->membership().has_value(), c.workspaceKept);
        // "New" is expected only when the event loaded, the loader had a workspace and did not
        // fail; any other case that keeps its workspace must still show "Old".
        if (c.expectedLoads == 1 && c.result && !c.fails) {
            EXPECT_EQ(h.state->organization()->name, QStringLiteral("New"));
        } else if (c.workspaceKept) {
            EXPECT_EQ(h.state->organization()->name, QStringLiteral("Old"));
        }
    }
}

TEST(AppStateEvents, NextEventWaitsForTheWorkspaceLoad) {
    Harness h;
    h.boot();
    // With hold set, the load stays outstanding until release, so the two events below are emitted
    // back to back while it waits.
    h.loader.hold = true;
    h.loader.result = workspace("Acme");
    h.auth.emitEvent(AuthEventKind::SignedIn, sessionFor(user(kUserA, "a@example.com")));
    h.auth.emitEvent(AuthEventKind::SignedOut, std::nullopt);
    settle();
    // Still on the sign-in event: its load is out, the signed-out event waits.
    EXPECT_EQ(h.loader.waiting, 1);
    EXPECT_TRUE(h.state->currentUser().has_value());
    // hold is cleared before releasing, so nothing started afterwards would be held again.
    h.loader.hold = false;
    h.loader.release();
    settle();
    EXPECT_FALSE(h.state->currentUser().has_value());
    EXPECT_EQ(h.state->phase(), Phase::SignedOut);
    // Once the held load answered, the waiting signed-out event ran and cleared the user without a
    // load of its own.
    EXPECT_EQ(h.loader.calls, 1);
}

TEST(AppStateEvents, ObserverStopsQuietlyWhenTheStateIsGone) {
    Harness h;
    h.boot();
    // The state is destroyed while the fake port still has its event stream, so the event below
    // reaches an observer with no state left.
    h.state.reset();
    h.auth.emitEvent(AuthEventKind::SignedIn, sessionFor(user(kUserA, "a@example.com")));
    settle();
    EXPECT_EQ(h.loader.calls, 0);
}

TEST(AppStateStaleLoad, AnswerForAUserWhoLeftIsDropped) {
    struct Case {
        const char* name;
        std::function<void(Harness&)> meanwhile;
        Phase expected;
    };
    const Case cases[] = {
        {"signed-out event", [](Harness& h) { h.event(AuthEventKind::SignedOut, std::nullopt); },
         Phase::SignedOut},
        {"sign-out",
         [](Harness& h) {
             h.state->signOut();
             settle();
         },
         Phase::SignedOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.auth.stored = sessionFor(user(kUserA, "a@example.com"));
        // The first loads find no workspace, leaving NeedsOrganization, so an organization
        // afterwards could only come from the held load.
        h.loader.result = std::nullopt;
        h.boot();
        h.event(AuthEventKind::InitialSession, h.auth.stored);
        ASSERT_EQ(h.state->phase(), Phase::NeedsOrganization);
        h.loader.hold = true;
        h.loader.result = workspace("Acme");
        // Starts a held load for A, which the case's action then overtakes by ending the session.
        h.state->refreshAll();
        settle();
        ASSERT_EQ(h.loader.waiting, 1);
        c.meanwhile(h);
        h.loader.hold = false;
        h.loader.release();
        settle();
        EXPECT_EQ(h.state->phase(), c.expected);
        // The released answer "Acme" was not applied because its user had left.
        EXPECT_FALSE(h.state->organization().has_value());
        EXPECT_FALSE(h.state->membership().has_value());
    }
}

TEST(AppStateStaleLoad, AnswerForTheOldUserDoesNotOverwriteTheNewOnes) {
    Harness h;
    h.auth.stored = sessionFor(user(kUserA, "a@example.com"));
    h.loader.result = workspace("A's");
    h.boot();
    h.loader.hold = true;
    // This is A's load, held while B signs in.
    h.state->loadOrganization(); // A's load, held
    settle();
    // B signs in; the observer's own load for B answers first.
    h.loader.hold = false;
    h.loader.result = workspace("B's");
    h.event(AuthEventKind::SignedIn, sessionFor(user(kUserB, "b@example.com")));
    ASSERT_EQ(h.state->organization()->name, QStringLiteral("B's"));
    // The result is set back to "A's" before release, so the final check can tell the two answers
    // apart.
    h.loader.result = workspace("A's");
    h.loader.release();
    settle();
    EXPECT_EQ(h.state->organization()->name, QStringLiteral("B's"));
    EXPECT_EQ(h.state->phase(), Phase::Ready);
}

TEST(AppStateSignOut, WithoutNetworkStillEndsSignedOut) {
    Harness h;
    h.auth.stored = sessionFor(user(kUserA, "a@example.com"));
    h.loader.result = workspace("Acme");
    h.boot();
    // The fake's sign-out call fails, as it would without a network.
    h.auth.signOutFails = true;
    h.state->signOut();
    settle();
    // The port was asked once; the state still ended signed out, with the workspace and membership
    // cleared.
    EXPECT_EQ(h.auth.signOutCalls, 1);
    EXPECT_EQ(h.state->phase(), Phase::SignedOut);
    EXPECT_FALSE(h.state->organization().has_value());
    EXPECT_FALSE(h.state->membership().has_value());
    // Nobody announced a signed-out event, so the user is still recorded.
    EXPECT_TRUE(h.state->currentUser().has_value());
}

TEST(AppStateLoad, WithoutUserGoesToSignInAndKeepsWorkspace) {
    Harness h;
    h.auth.stored = sessionFor(user(kUserA, "a@example.com"));
    h.loader.result = workspace("Acme");
    h.boot();
    // The test relies on this event, without a session, clearing the user while leaving the phase
    // and workspace as they were.
    h.event(AuthEventKind::PasswordRecovery, std::nullopt); // clears only the user
    ASSERT_EQ(h.state->phase(), Phase::Ready);
    const int before = h.loader.calls;
    h.state->loadOrganization();
    settle();
    EXPECT_EQ(h.state->phase(), Phase::SignedOut);
    // With no user, loadOrganization goes straight to SignedOut without asking the loader and
    // without dropping the workspace.
    EXPECT_EQ(h.loader.calls, before);
    EXPECT_TRUE(h.state->organization().has_value());
}

TEST(AppStateRefresh, TwoQuickRefreshesPostOneNotification) {
    Harness h;
    h.auth.stored = sessionFor(user(kUserA, "a@example.com"));
    h.loader.result = workspace("Acme");
    h.boot();
    QSignalSpy posted(h.state.get(), &AppState::refreshAllRequested);
    QSignalSpy refreshing(h.state.get(), &AppState::isRefreshingChanged);
    h.loader.hold = true;
    const int before = h.loader.calls;
    h.state->refreshAll();
    h.state->refreshAll();
    settle();
    EXPECT_TRUE(h.state->isRefreshing());
    // The second refreshAll, made while the first was still loading, started no load of its own.
    EXPECT_EQ(h.loader.calls - before, 1);
    // Nothing is posted while the load is held; the post waits for the answer.
    EXPECT_EQ(posted.count(), 0);
    h.loader.hold = false;
    h.loader.release();
    settle();
    EXPECT_EQ(posted.count(), 1);
    EXPECT_FALSE(h.state->isRefreshing());
    // Two flag changes, on then off: the second refreshAll did not toggle it again.
    EXPECT_EQ(refreshing.count(), 2);
}

TEST(AppStateRefresh, FailedLoadStillPostsAndKeepsTheWorkspace) {
    Harness h;
    h.auth.stored = sessionFor(user(kUserA, "a@example.com"));
    h.loader.result = workspace("Acme");
    h.boot();
    h.loader.fails = true;
    QSignalSpy posted(h.state.get(), &AppState::refreshAllRequested);
    QSignalSpy failed(h.state.get(), &AppState::workspaceLoadFailed);
    // Screens reload while the flag is still up: the post comes before it drops.
    bool flagDuringPost = false;
    // Reads the refreshing flag at the moment of the post.
    QObject::connect(h.state.get(), &AppState::refreshAllRequested,
                     [&] { flagDuringPost = h.state->isRefreshing(); });
    h.state->refreshAll();
    settle();
    EXPECT_EQ(posted.count(), 1);
    EXPECT_TRUE(flagDuringPost);
    EXPECT_EQ(h.state->phase(), Phase::Ready);
    EXPECT_EQ(h.state->organization()->name, QStringLiteral("Acme"));
    EXPECT_EQ(h.state->workspaceLoadError(), QStringLiteral("Could not connect to the server."));
    // The same failure again is announced again, for a window whose user
    // dismissed the first.
    h.state->refreshAll();
    settle();
    // Each failed refresh emits workspaceLoadFailed, even with the same message as before.
    EXPECT_EQ(failed.count(), 2);
    EXPECT_EQ(posted.count(), 2);
    h.loader.fails = false;
    h.state->refreshAll();
    settle();
    EXPECT_FALSE(h.state->workspaceLoadError().has_value()) << "an answer settles it";
}

// Which screen a failed load leaves standing depends on what was shown: only
// with nothing of the workspace on screen yet does it switch to the failure
// screen; an answer of "no workspace" alone leads to onboarding.
TEST(AppStateLoad, AFailureKeepsWhatIsShownUnlessNothingIsYet) {
    struct Case {
        const char* name;
        // Brings the state to the screen of the case, then loads with the
        // loader failing.
        std::function<void(Harness&)> failingLoad;
        Phase expected;
    };
    // Boots signed in as A with the given answer (a workspace, or none for onboarding), then makes
    // the next load fail.
    const auto signedInTo = [](Harness& h, Primary found) {
        h.auth.stored = sessionFor(user(kUserA, "a@example.com"));
        h.loader.result = std::move(found);
        h.boot();
        h.loader.fails = true;
    };
    // The failed load moves to the failure screen when nothing of a workspace is shown: at start,
    // after a sign-in, or after creating the first workspace. It keeps Ready or NeedsOrganization
    // when those were already on screen.
    const Case cases[] = {
        {"at start",
         [](Harness& h) {
             h.auth.stored = sessionFor(user(kUserA, "a@example.com"));
             h.loader.fails = true;
             h.boot();
         },
         Phase::WorkspaceLoadFailed},
        {"after a sign-in",
         [](Harness& h) {
             // Boots without a stored session, so the sign-in's load is the first one and it
             // fails.
             h.boot();
             h.loader.fails = true;
             h.event(AuthEventKind::SignedIn, sessionFor(user(kUserA, "a@example.com")));
         },
         Phase::WorkspaceLoadFailed},
        {"on the shell",
         [&](Harness& h) {
             signedInTo(h, workspace("Old"));
             h.state->loadOrganization();
             settle();
         },
         Phase::Ready},
        {"on onboarding",
         [&](Harness& h) {
             signedInTo(h, std::nullopt);
             h.state->loadOrganization();
             settle();
         },
         Phase::NeedsOrganization},
        {"after creating the first workspace",
         [&](Harness& h) {
             signedInTo(h, std::nullopt);
             h.state->loadCreatedOrganization();
             settle();
         },
         Phase::WorkspaceLoadFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        c.failingLoad(h);
        EXPECT_EQ(h.state->phase(), c.expected);
        EXPECT_EQ(h.state->workspaceLoadError(),
                  QStringLiteral("Could not connect to the server."));
        // Retried once the backend answers, it lands where the answer says.
        h.loader.fails = false;
        h.loader.result = workspace("Acme");
        h.state->refreshAll();
        settle();
        EXPECT_EQ(h.state->phase(), Phase::Ready);
        EXPECT_EQ(h.state->organization()->name, QStringLiteral("Acme"));
        EXPECT_FALSE(h.state->workspaceLoadError().has_value());
    }
}

TEST(AppStateSignOut, ClearsALoadFailure) {
    Harness h;
    h.auth.stored = sessionFor(user(kUserA, "a@example.com"));
    // Set before boot, so the very first load fails and the phase becomes WorkspaceLoadFailed.
    h.loader.fails = true;
    h.boot();
    ASSERT_EQ(h.state->phase(), Phase::WorkspaceLoadFailed);
    h.state->signOut();
    settle();
    EXPECT_EQ(h.state->phase(), Phase::SignedOut);
    EXPECT_FALSE(h.state->workspaceLoadError().has_value());
}

TEST(AppStateTheme, StoredPreferenceIsReadExactly) {
    // Only the exact lower-case words map to a theme. Different case, a leading blank, an unknown
    // word or no value all fall back to System.
    const std::pair<std::optional<QString>, AppTheme> cases[] = {
        {std::nullopt, AppTheme::System},
        {QStringLiteral("dark"), AppTheme::Dark},
        {QStringLiteral("light"), AppTheme::Light},
        {QStringLiteral("system"), AppTheme::System},
        {QStringLiteral("Dark"), AppTheme::System},
        {QStringLiteral(" dark"), AppTheme::System},
        {QStringLiteral("purple"), AppTheme::System},
    };
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored.value_or(QStringLiteral("<none>")).toStdString());
        Harness h;
        // Written before make, because the state reads the preference when it is constructed.
        if (stored)
            h.temp.settings->setValue(QStringLiteral("tw.theme"), *stored);
        h.make();
        EXPECT_EQ(h.state->theme(), expected);
    }
}

TEST(AppStateTheme, ChoiceIsStoredAtOnceAndSignalledOnlyOnChange) {
    Harness h;
    h.make();
    QSignalSpy changed(h.state.get(), &AppState::themeChanged);
    h.state->setTheme(AppTheme::Dark);
    // Setting the same theme again emits no second signal.
    h.state->setTheme(AppTheme::Dark);
    EXPECT_EQ(changed.count(), 1);
    // Another reader of the same file sees it without the state going away.
    QSettings reader(h.temp.settings->fileName(), QSettings::IniFormat);
    EXPECT_EQ(reader.value(QStringLiteral("tw.theme")).toString(), QStringLiteral("dark"));
    h.state->setTheme(AppTheme::System);
    QSettings again(h.temp.settings->fileName(), QSettings::IniFormat);
    EXPECT_EQ(again.value(QStringLiteral("tw.theme")).toString(), QStringLiteral("system"));
}

// Generic bindings read and watch the state through the meta-object only:
// every change a user sees must reach them through each field's own notify
// signal, with the new value readable by name.
TEST(AppStateFields, EveryChangeIsSeenThroughTheMetaObject) {
    Harness h;
    h.make();
    const QMetaObject* meta = h.state->metaObject();
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    QStringList names;
    // Starting at propertyOffset covers only the properties AppState itself declares, not
    // QObject's objectName.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        names.append(QString::fromLatin1(property.name()));
        ASSERT_TRUE(property.hasNotifySignal()) << property.name();
        // One spy per property, in the same order as names, so count can find a spy by the
        // property's position in names.
        spies.push_back(std::make_unique<QSignalSpy>(h.state.get(), property.notifySignal()));
    }
    const auto count = [&](const char* name) {
        return int(spies[size_t(names.indexOf(QLatin1String(name)))]->count());
    };
    const auto read = [&](const char* name) { return h.state->property(name); };

    // Signing in moves the phase and fills the user, workspace and membership.
    const AuthUser a = user(kUserA, "a@example.com");
    h.auth.stored = sessionFor(a);
    h.loader.result = workspace("Acme");
    h.boot();
    for (const char* name : {"phase", "currentUser", "organization", "membership"}) {
        SCOPED_TRACE(name);
        // At least one, because bootstrap may change a field more than once.
        EXPECT_GE(count(name), 1);
    }
    EXPECT_EQ(read("phase").value<Phase>(), Phase::Ready);
    EXPECT_EQ(read("currentUser").value<std::optional<AuthUser>>(), a);
    EXPECT_EQ(read("organization").value<std::optional<Organization>>()->name,
              QStringLiteral("Acme"));
    EXPECT_TRUE(read("membership").value<std::optional<OrganizationMember>>().has_value());

    h.state->setTheme(AppTheme::Dark);
    EXPECT_EQ(count("theme"), 1);
    EXPECT_EQ(read("theme").value<AppTheme>(), AppTheme::Dark);

    // Writes through the meta-object, the way a generic binding would. setProperty returns true
    // only if the property is writable and the value converts.
    ASSERT_TRUE(h.state->setProperty("pendingQuickAction",
                                     QVariant::fromValue(std::optional(QuickAction::NewAsset))));
    EXPECT_EQ(count("pendingQuickAction"), 1);
    EXPECT_EQ(h.state->pendingQuickAction(), QuickAction::NewAsset);

    // A refresh is seen starting and ending.
    h.loader.hold = true;
    auto refreshing = h.state->refreshAll();
    EXPECT_TRUE(read("isRefreshing").toBool());
    h.loader.release();
    // The loop runs the event loop for up to five seconds until the flag drops, instead of relying
    // on a single settle.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !read("isRefreshing").toBool(); }, 5000));
    EXPECT_EQ(count("isRefreshing"), 2);
}

TEST(AppStateLookup, ViewsFindTheStateThroughTheirWindow) {
    Harness h;
    h.make();
    QObject window;
    QObject child(&window);
    QObject grandchild(&child);
    // Before the services are attached to the window, no ancestor leads to a state.
    EXPECT_EQ(AppState::of(&grandchild), nullptr);
    AppServices services;
    services.state = h.state.get();
    services.attachTo(&window);
    // Once attached to the window, the state is found from two levels down as well as from the
    // window itself.
    EXPECT_EQ(AppState::of(&grandchild), h.state.get());
    EXPECT_EQ(AppState::of(&window), h.state.get());
}
