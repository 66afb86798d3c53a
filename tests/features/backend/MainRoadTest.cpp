// A new installer's first day, through the program's real windows against the
// local backend: every widget is found by its object name and driven with
// QTest's clicks and typing, as a person would drive it.

#include "app/AppServices.h"
#include "app/AppState.h"
#include "app/MainWindow.h"
#include "app/OrganizationLoader.h"
#include "app/UrlOpener.h"
#include "app/WindowFactory.h"
#include "auth/AccountGateway.h"
#include "backend/BackendClient.h"
#include "backend/SessionStore.h"
#include "components/records/RecordEditorSheet.h"
#include "components/records/RecordTableView.h"
#include "services/AssetsService.h"
#include "services/AuthService.h"
#include "services/CablesService.h"
#include "services/OrganizationService.h"
#include "services/PhotosService.h"
#include "services/PunchService.h"
#include "services/SitesService.h"
#include "services/TeamService.h"
#include "services/TurnoverService.h"
#include "shell/DestinationList.h"
#include "shell/MainShellView.h"
#include "support/TestBackend.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tw::test;

namespace {

constexpr int kWaitMs = 20000;

// The program as it is built at start, over a session store and settings that
// outlive it, with a recording address opener in place of the desktop's.
struct ProgramRun {
    ProgramRun(SessionStore& store, QSettings& settings)
        : client(QUrl(TestBackend::url()), TestBackend::anonKey(), &store), organizations(client),
          account(client), sites(client), assets(client), cables(client), punch(client),
          turnover(client), team(client), photos(client), gateway(account), loader(organizations),
          state(client.auth(), loader, settings) {
        services.state = &state;
        services.opener = &opener;
        services.organizations = &organizations;
        services.account = &account;
        services.accountGateway = &gateway;
        services.sites = &sites;
        services.assets = &assets;
        services.cables = &cables;
        services.punch = &punch;
        services.turnover = &turnover;
        services.team = &team;
        services.photos = &photos;
        windows = std::make_unique<WindowFactory>(
            services, [](QWidget* parent) { return new MainShellView(parent); });
        window.reset(windows->newMainWindow());
        window->show();
    }

    BackendClient client;
    OrganizationService organizations;
    AuthService account;
    SitesService sites;
    AssetsService assets;
    CablesService cables;
    PunchService punch;
    TurnoverService turnover;
    TeamService team;
    PhotosService photos;
    ServiceAccountGateway gateway;
    ServiceOrganizationLoader loader;
    AppState state;
    RecordingUrlOpener opener;
    AppServices services;
    std::unique_ptr<WindowFactory> windows;
    // Goes first: its screens read the state and the services above.
    std::unique_ptr<MainWindow> window;
};

class MainRoad : public ::testing::Test {
protected:
    void startProgram() {
        program.reset();
        program = std::make_unique<ProgramRun>(store, settings);
    }

    // The visible widget of that name and type, once there is one.
    template <typename T = QWidget> T* shown(const QString& name) {
        T* found = nullptr;
        const bool appeared = QTest::qWaitFor(
            [&] {
                for (T* widget : program->window->findChildren<T*>(name)) {
                    if (widget->isVisible()) {
                        found = widget;
                        return true;
                    }
                }
                return false;
            },
            kWaitMs);
        EXPECT_TRUE(appeared) << "no visible " << name.toStdString();
        return found;
    }

    bool waitUntil(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, kWaitMs);
    }

    void click(const QString& name) {
        auto* button = shown<QAbstractButton>(name);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); })) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void type(const QString& name, const QString& text) {
        auto* field = shown<QLineEdit>(name);
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        ASSERT_EQ(field->text(), text);
    }

    void go(Destination destination) {
        auto* list = shown<DestinationList>(QStringLiteral("destinationList"));
        ASSERT_NE(list, nullptr);
        QListWidgetItem* item = list->itemFor(destination);
        ASSERT_NE(item, nullptr);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
        ASSERT_EQ(list->selected(), destination);
    }

    // The "statValue" of a dashboard card once it reads `expected`.
    void expectStat(const char* card, const QString& expected) {
        auto* stat = shown(QLatin1String(card));
        ASSERT_NE(stat, nullptr);
        auto* value = stat->findChild<QLabel*>(QStringLiteral("statValue"));
        ASSERT_NE(value, nullptr);
        EXPECT_TRUE(waitUntil([&] { return value->text() == expected; }))
            << card << " shows " << value->text().toStdString() << ", not "
            << expected.toStdString();
    }

    // The texts of a record table's first column.
    QStringList firstColumn(const QString& screen) {
        QWidget* view = shown(screen);
        auto* table = view ? view->findChild<RecordTableView*>() : nullptr;
        if (!table)
            return {};
        QStringList texts;
        const QAbstractItemModel* model = table->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts.append(model->index(row, 0).data().toString());
        return texts;
    }

    // --- The steps of the road, in order. ---

    void signUp() {
        click(QStringLiteral("createAccount"));
        type(QStringLiteral("email"), email);
        type(QStringLiteral("password"), password);
        click(QStringLiteral("primary"));
        ASSERT_TRUE(waitUntil([&] { return program->state.phase() == Phase::NeedsOrganization; }));
    }

    void createWorkspace() {
        type(QStringLiteral("orgName"), QStringLiteral("Harbor Alarm & Cabling"));
        click(QStringLiteral("create"));
        ASSERT_TRUE(waitUntil([&] { return program->state.phase() == Phase::Ready; }));
        ASSERT_NE(shown<MainShellView>(QString()), nullptr);
    }

    void createSite() {
        go(Destination::sites);
        ASSERT_NE(shown(QStringLiteral("SitesView")), nullptr);
        click(QStringLiteral("newRecordButton"));
        type(QStringLiteral("siteNameField"), siteName);
        type(QStringLiteral("siteAddressField"), QStringLiteral("120 Harbor Point Dr"));
        click(QStringLiteral("confirmButton"));
        ASSERT_TRUE(waitUntil([&] {
            return !program->window->findChild<RecordEditorSheet*>() ||
                   !program->window->findChild<RecordEditorSheet*>()->isVisible();
        })) << "the sheet closes once the site is saved";
        EXPECT_EQ(firstColumn(QStringLiteral("SitesView")), QStringList{siteName});
    }

    void checkDashboard() {
        go(Destination::dashboard);
        expectStat("statSites", QStringLiteral("1"));
        expectStat("statAssets", QStringLiteral("0"));
        expectStat("statOpenPunch", QStringLiteral("0"));
        expectStat("statTurnover", QStringLiteral("0%"));
    }

    void signOut() {
        auto* menuButton = shown<QToolButton>(QStringLiteral("accountMenuButton"));
        ASSERT_NE(menuButton, nullptr);
        ASSERT_NE(menuButton->menu(), nullptr);
        // The button pops its menu up in a loop of its own; its item is
        // triggered as a click on it would.
        QAction* signOutItem = nullptr;
        for (QAction* action : menuButton->menu()->actions()) {
            if (action->text() == QStringLiteral("Sign Out"))
                signOutItem = action;
        }
        ASSERT_NE(signOutItem, nullptr);
        signOutItem->trigger();
        ASSERT_TRUE(waitUntil([&] { return program->state.phase() == Phase::SignedOut; }));
    }

    void signIn() {
        type(QStringLiteral("email"), email);
        type(QStringLiteral("password"), password);
        click(QStringLiteral("primary"));
        ASSERT_TRUE(waitUntil([&] { return program->state.phase() == Phase::Ready; }));
        ASSERT_NE(shown<MainShellView>(QString()), nullptr);
    }

    void findEverythingThere() {
        // The shell opens on the dashboard.
        expectStat("statSites", QStringLiteral("1"));
        go(Destination::sites);
        ASSERT_TRUE(waitUntil([&] { return firstColumn(QStringLiteral("SitesView")) ==
                                           QStringList{siteName}; }));
    }

    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    InMemorySessionStore store;
    std::unique_ptr<ProgramRun> program;
    const QString email = TestBackend::uniqueEmail(QStringLiteral("main-road"));
    const QString password =
        QStringLiteral("pw-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString siteName = QStringLiteral("Harbor Point Offices");
};

TEST_F(MainRoad, FromSignUpToSigningBackInFindsEverything) {
    startProgram();
    ASSERT_TRUE(waitUntil([&] { return program->state.phase() == Phase::SignedOut; }));
    ASSERT_NO_FATAL_FAILURE(signUp());
    ASSERT_NO_FATAL_FAILURE(createWorkspace());
    ASSERT_NO_FATAL_FAILURE(createSite());
    // The asset with its photo, the cable run, the punch item, the checklist
    // with its PDF and the invite come here, each a step of its own, once
    // their screens are built.
    ASSERT_NO_FATAL_FAILURE(checkDashboard());
    ASSERT_NO_FATAL_FAILURE(signOut());
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_NO_FATAL_FAILURE(findEverythingThere());
}

} // namespace
