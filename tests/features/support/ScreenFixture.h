/*
 * Gives feature tests a window like the app's, wired to fake services that never reach the
 * network. A test calls start first: it builds settings in a temporary folder, a stored session,
 * and an organization and member with the chosen role, then boots AppState to Ready. show or
 * showLoaded then puts a screen in the window. TearDown deletes the window's direct children
 * before the members they read are destroyed.
 */
#pragma once

#include "features/support/FakeServices.h"

#include "RunTask.h"
#include "app/AppServices.h"
#include "app/AppState.h"
#include "app/UrlOpener.h"
#include "shell/ShellFakes.h"
#include "support/AppFakes.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tw::test {

// Spins the event loop while polling the condition; false once the timeout passes.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    return QTest::qWaitFor(condition, timeoutMs);
}

// Lets resumed coroutines and queued calls run.
inline void drainEvents() {
    // Several passes, since a resumed coroutine can queue more work that a single pass would leave
    // waiting.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A signed-in user with a workspace and a role, a window whose services are
// fakes, and nothing reached over the network.
class ScreenFixture : public ::testing::Test {
protected:
    // Must run before show, since the screens read the state and services it sets up.
    void start(Role role = Role::owner) {
        // Settings live in the temporary folder, so each test starts with no preferences and
        // leaves none behind.
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("prefs.ini")),
                                               QSettings::IniFormat);
        AuthSession session;
        session.accessToken = QStringLiteral("token");
        session.user.id = QUuid::createUuid();
        session.user.email = QStringLiteral("lee@example.com");
        auth.stored = session;
        organization.id = QUuid::createUuid();
        organization.name = QStringLiteral("Lee Low Voltage");
        OrganizationMember member;
        member.id = QUuid::createUuid();
        member.organizationId = organization.id;
        member.userId = session.user.id;
        member.role = role;
        // The loader answers bootstrap with this organization and membership, which gives the user
        // the requested role.
        loader.result = std::make_pair(organization, member);
        state = std::make_unique<AppState>(auth, loader, *settings);
        services.state = state.get();
        services.opener = &opener;
        services.sites = &sites;
        services.turnover = &turnover;
        services.assets = &assets;
        services.cables = &cables;
        services.photos = &photos;
        services.team = &team;
        services.organizations = &organizations;
        services.account = &account;
        services.punch = &punch;
        services.attachTo(&window);
        // run drives the bootstrap task to its end before the phase is checked.
        run(state->bootstrap());
        ASSERT_EQ(state->phase(), Phase::Ready);
        window.resize(1320, 840);
    }

    // Builds a screen in the window and shows it, as the shell does.
    template <typename Screen> Screen* show() {
        // Parented to the window, so TearDown deletes it.
        auto* screen = new Screen(&window);
        screen->resize(window.size());
        window.show();
        screen->show();
        drainEvents();
        return screen;
    }

    // The same, once its first load has ended.
    template <typename Screen> Screen* showLoaded() {
        auto* screen = show<Screen>();
        // Fails the test but still returns the screen when the first load has not ended within
        // five seconds.
        EXPECT_TRUE(waitUntil([&] { return !screen->viewModel().isLoading(); }));
        return screen;
    }

    void TearDown() override {
        // Screens and sheets go before the state they read.
        const auto children = window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        qDeleteAll(children);
    }

    // Members are destroyed in reverse order, so these fakes outlive the state and services that
    // point at them.
    UnreachableClient unreachable;
    FakeSitesService sites{unreachable.client};
    FakeTurnoverService turnover{unreachable.client};
    FakeAssetsService assets{unreachable.client};
    FakeCablesService cables{unreachable.client};
    FakePhotosService photos{unreachable.client};
    FakeTeamService team{unreachable.client};
    FakeOrganizationService organizations{unreachable.client};
    FakeAuthService account{unreachable.client};
    FakePunchService punch{unreachable.client};

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    FakeAuthPort auth;
    FakeLoader loader;
    Organization organization;
    std::unique_ptr<AppState> state;
    RecordingUrlOpener opener;
    AppServices services;
    // Declared last, so it is destroyed first, before the services, state and fakes its widgets
    // may use.
    QWidget window;
};

} // namespace tw::test
