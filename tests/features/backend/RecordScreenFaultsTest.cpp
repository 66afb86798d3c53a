/*
 * Tests record screens when the connection to the backend drops and comes back, using a
 * SwitchableProxy between a client and the test backend. SetUp seeds one site through the owner's
 * direct client and builds a second BackendClient aimed at the proxy. It signs in through that
 * client and installs services over it once start() has run. expectDownThenRetried cuts the proxy
 * before showing a screen, waits for the error panel, restores the proxy and retries until the
 * content panel appears. The second test checks that an asset editor keeps its typing through a
 * failed save and stores exactly one asset after reconnecting.
 */
#include "BackendFixture.h"
#include "components/AsyncContent.h"
#include "components/records/SitePicker.h"
#include "features/assets/AssetEditorSheet.h"
#include "features/assets/AssetsView.h"
#include "features/assets/AssetsViewModel.h"
#include "features/cables/CablesView.h"
#include "features/sites/SitesView.h"
#include "features/support/ScreenFixture.h"
#include "features/support/SwitchableProxy.h"
#include "services/AssetsService.h"
#include "services/CablesService.h"
#include "services/PhotosService.h"
#include "services/SitesService.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <iostream>

using namespace services_test;
using namespace tw::test;

namespace {

// The screens over the real services, talking to the test backend through a
// relay the test can cut, as a network that drops and comes back.
class RecordScreenFaults : public ScreenFixture {
protected:
    void SetUp() override {
        owner = newOwner(QStringLiteral("faults"));
        run(SitesService(owner.client())
                .create(SiteInsert{owner.orgId(), QStringLiteral("Harbor Point"), QString(),
                                   Site::Status::active}));
        const QUrl backend(TestBackend::url());
        proxy = std::make_unique<SwitchableProxy>(QHostAddress(backend.host()),
                                                  quint16(backend.port()));
        client = std::make_unique<BackendClient>(
            QUrl(QStringLiteral("http://127.0.0.1:%1").arg(proxy->port())), TestBackend::anonKey(),
            &store);
        // Signs in through the proxied client; the session is kept in the in-memory store.
        run(client->auth().signIn(owner.user->account.email, owner.user->account.password));
        realSites = std::make_unique<SitesService>(*client);
        realAssets = std::make_unique<AssetsService>(*client);
        realCables = std::make_unique<CablesService>(*client);
        realPhotos = std::make_unique<PhotosService>(*client);

        start();
        services.sites = realSites.get();
        services.assets = realAssets.get();
        services.cables = realCables.get();
        services.photos = realPhotos.get();
        state->setOrganization(owner.organization);
    }

    // The proxy is cut before the screen is shown, so the screen's first load fails; each wait
    // allows 15 seconds and reports the screen's class name on failure.
    template <typename Screen> void expectDownThenRetried() {
        proxy->setUp(false);
        auto* screen = show<Screen>();
        ASSERT_TRUE(waitUntil([&] {
            return screen->asyncContent()->panel() == AsyncContent::Panel::Error;
        }, 15000)) << Screen::staticMetaObject.className();
        const QString shown = screen->asyncContent()->errorText();
        EXPECT_FALSE(shown.isEmpty());
        // Prints the shown error text so it can be read in the test output.
        std::cout << Screen::staticMetaObject.className() << " shows: " << shown.toStdString()
                  << '\n';
        proxy->setUp(true);
        screen->asyncContent()->retryButton()->click();
        ASSERT_TRUE(waitUntil([&] {
            return screen->asyncContent()->panel() == AsyncContent::Panel::Content;
        }, 15000)) << Screen::staticMetaObject.className();
        // Deleting the screen lets the next call start from a new one.
        delete screen;
    }

    Owner owner;
    InMemorySessionStore store;
    std::unique_ptr<SwitchableProxy> proxy;
    std::unique_ptr<BackendClient> client;
    std::unique_ptr<SitesService> realSites;
    std::unique_ptr<AssetsService> realAssets;
    std::unique_ptr<CablesService> realCables;
    std::unique_ptr<PhotosService> realPhotos;
};

TEST_F(RecordScreenFaults, EachScreenShowsTheConnectionErrorAndRetryLoads) {
    // Runs the same down-then-retry check on the sites, assets and cables screens in turn.
    expectDownThenRetried<SitesView>();
    expectDownThenRetried<AssetsView>();
    expectDownThenRetried<CablesView>();
}

TEST_F(RecordScreenFaults, AnOpenEditorKeepsItsTypingThroughAnOutage) {
    auto* view = show<AssetsView>();
    // Waits for the single site to load so the new editor has a site to pick.
    ASSERT_TRUE(waitUntil([&] { return view->viewModel().sites().size() == 1; }, 15000));
    view->newButton()->click();
    QPointer<AssetEditorSheet> editor = qobject_cast<AssetEditorSheet*>(view->openSheet());
    ASSERT_TRUE(editor);
    editor->modelField()->setText(QStringLiteral("P3265-LVE"));
    // The serial keeps its leading and trailing spaces; the stored value is checked for them at
    // the end.
    editor->serialField()->setText(QStringLiteral(" ACCC8E "));

    proxy->setUp(false);
    // A refresh requested while the proxy is down drives the list behind the editor into its error
    // panel.
    Q_EMIT state->refreshAllRequested();
    ASSERT_TRUE(waitUntil([&] {
        return view->asyncContent()->panel() == AsyncContent::Panel::Error;
    }, 15000));
    // This save must fail; the wait ends when saving stops, and drainEvents lets any pending close
    // or delete run before the sheet is checked.
    editor->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return editor && !editor->isSaving(); }, 15000));
    drainEvents();
    ASSERT_TRUE(editor) << "a failed save keeps the sheet";
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->modelField()->text(), QStringLiteral("P3265-LVE"));
    EXPECT_EQ(editor->serialField()->text(), QStringLiteral(" ACCC8E "));
    // The site picker still holds a selected site.
    EXPECT_TRUE(editor->sitePicker()->siteId());
    EXPECT_EQ(view->asyncContent()->panel(), AsyncContent::Panel::Error);
    // The failed save added nothing to the list.
    EXPECT_TRUE(view->viewModel().assets().isEmpty());

    proxy->setUp(true);
    // With the connection back, retry reloads the list behind the open sheet.
    view->asyncContent()->retryButton()->click();
    ASSERT_TRUE(waitUntil([&] {
        return view->asyncContent()->panel() == AsyncContent::Panel::Content &&
               !view->viewModel().isLoading();
    }, 15000));
    ASSERT_TRUE(editor) << "the reload behind the sheet leaves it open";
    editor->confirmButton()->click();
    // This time the save succeeds and the sheet is destroyed.
    ASSERT_TRUE(waitUntil([&] { return !editor; }, 15000)) << "the save succeeded and closed it";
    ASSERT_EQ(view->viewModel().assets().size(), 1);
    EXPECT_EQ(view->viewModel().assets().first().serial, QStringLiteral(" ACCC8E "));
    // Reading the table directly proves that only one asset row exists and that its serial kept
    // the spaces.
    const QStringList stored =
        sql("select serial from assets where organization_id = $1", {idText(owner.orgId())});
    EXPECT_EQ(stored, QStringList{QStringLiteral(" ACCC8E ")}) << "exactly one asset was stored";
}

} // namespace
