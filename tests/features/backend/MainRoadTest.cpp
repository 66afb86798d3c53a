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
#include "components/PhotoGallery.h"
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
#include "models/TurnoverItem.h"
#include "services/TurnoverService.h"
#include "shell/DestinationList.h"
#include "shell/MainShellView.h"
#include "support/TestBackend.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace tw::test;

namespace {

// Upper bound for every wait in this file, including the pdftotext run.
constexpr int kWaitMs = 20000;
// The punch table leads with the priority pill; the title comes second.
constexpr int kPunchTitleColumn = 1;

// The program as it is built at start, over a session store and settings that
// outlive it, with a recording address opener in place of the desktop's.
struct ProgramRun {
    // Members are built in declaration order, so the client exists before the services that take
    // it, and state before the window. The services hold raw pointers to these members and are
    // valid only while this ProgramRun lives. The window is built last from the factory and shown.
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
        // The old program is destroyed before the new one is built, so two programs never share
        // the store and settings at once; both outlive each run, so a restarted program sees the
        // saved session.
        program.reset();
        program = std::make_unique<ProgramRun>(store, settings);
    }

    // The visible widget of that name and type, once there is one.
    template <typename T = QWidget> T* shown(const QString& name) {
        T* found = nullptr;
        // qWaitFor keeps processing events while it polls, so pending network replies and layout
        // can proceed. An empty name matches every object of type T.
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
        // A timeout records a non-fatal failure and returns nullptr, so callers ASSERT on the
        // result.
        EXPECT_TRUE(appeared) << "no visible " << name.toStdString();
        return found;
    }

    bool waitUntil(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, kWaitMs);
    }

    void click(const QString& name) {
        auto* button = shown<QAbstractButton>(name);
        ASSERT_NE(button, nullptr);
        // A disabled button ignores a mouse click, so the click waits until the button is enabled.
        ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); })) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void type(const QString& name, const QString& text) {
        auto* field = shown<QLineEdit>(name);
        ASSERT_NE(field, nullptr);
        field->setFocus();
        // Selecting all first makes the typed text replace whatever the field held; the ASSERT
        // catches a field that altered the input.
        field->selectAll();
        QTest::keyClicks(field, text);
        ASSERT_EQ(field->text(), text);
    }

    void go(Destination destination) {
        auto* list = shown<DestinationList>(QStringLiteral("destinationList"));
        ASSERT_NE(list, nullptr);
        QListWidgetItem* item = list->itemFor(destination);
        ASSERT_NE(item, nullptr);
        // Scrolling first puts the item's rectangle inside the viewport, where its center can be
        // clicked.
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

    // Picks the entry shown as `text` with the arrow keys, as a keyboard user would.
    void choose(const QString& name, const QString& text) {
        auto* picker = shown<QComboBox>(name);
        ASSERT_NE(picker, nullptr);
        ASSERT_GE(picker->findText(text), 0) << text.toStdString();
        picker->setFocus();
        // Home moves to the first entry; Down then steps at most count times and stops on the
        // wanted text, which findText has shown exists.
        QTest::keyClick(picker, Qt::Key_Home);
        for (int step = 0; step < picker->count() && picker->currentText() != text; ++step)
            QTest::keyClick(picker, Qt::Key_Down);
        ASSERT_EQ(picker->currentText(), text);
    }

    bool sheetOpen() const {
        const auto sheets = program->window->findChildren<RecordEditorSheet*>();
        // True when any editor sheet in the window is visible.
        return std::any_of(sheets.cbegin(), sheets.cend(),
                           [](const RecordEditorSheet* sheet) { return sheet->isVisible(); });
    }

    // Confirms the open editor and waits for it to close once the record is saved.
    void confirmSheet() {
        click(QStringLiteral("confirmButton"));
        ASSERT_TRUE(waitUntil([&] { return !sheetOpen(); }))
            << "the sheet closes once the record is saved";
    }

    RecordTableView* table(const QString& screen) {
        QWidget* view = shown(screen);
        // The first record table inside the named screen, or nullptr when the screen never
        // appears.
        return view ? view->findChild<RecordTableView*>() : nullptr;
    }

    // The texts of one column of a record table.
    QStringList columnTexts(const QString& screen, int column = 0) {
        RecordTableView* found = table(screen);
        if (!found)
            return {};
        QStringList texts;
        const QAbstractItemModel* model = found->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts.append(model->index(row, column).data().toString());
        return texts;
    }

    bool listsOnly(const QString& screen, int column, const QString& text) {
        // True only when the table shows exactly one row, with this text in that column.
        return waitUntil([&] { return columnTexts(screen, column) == QStringList{text}; });
    }

    // The row's "…" cell opens its menu; its Edit item opens the editor.
    void editFirstRow(const QString& screen) {
        RecordTableView* found = table(screen);
        ASSERT_NE(found, nullptr);
        ASSERT_TRUE(waitUntil([&] { return found->model()->rowCount() > 0; }));
        // The last column holds the row's menu cell.
        const QModelIndex menuCell = found->model()->index(0, found->model()->columnCount() - 1);
        QTest::mouseClick(found->viewport(), Qt::LeftButton, {},
                          found->visualRect(menuCell).center());
        QMenu* menu = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            // The menu is a top-level popup, not a child of the window, so it is sought among all
            // top-level widgets; the last visible one found is kept.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* popup = qobject_cast<QMenu*>(top); popup && popup->isVisible())
                    menu = popup;
            }
            return menu != nullptr;
        })) << "the row menu pops up";
        QAction* edit = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Edit"))
                edit = action;
        }
        ASSERT_NE(edit, nullptr);
        // A popup runs no loop of its own; its item is triggered as a click on it would.
        edit->trigger();
        // Closed by hand once its item has been triggered.
        menu->close();
        ASSERT_TRUE(waitUntil([&] { return sheetOpen(); }));
    }

    // The picture is written into the fixture's temporary directory, removed with it.
    QString photoPath() const { return dir.filePath(QStringLiteral("rack-camera.png")); }

    QStringList pendingInviteTexts() {
        QWidget* card = shown(QStringLiteral("pendingInvitesCard"));
        QStringList texts;
        if (card) {
            // Every visible label in the card counts, so an invitee's address shows up among them.
            for (const QLabel* label : card->findChildren<QLabel*>()) {
                if (label->isVisible())
                    texts.append(label->text());
            }
        }
        return texts;
    }

    // The text of the PDF the window handed to the opener.
    static QString pdfText(const QUrl& file) {
        QProcess pdftotext;
        // "-" sends the text to standard output; "-layout" keeps the page's lines together. An
        // empty string comes back when pdftotext does not finish in time.
        pdftotext.start(QStringLiteral("pdftotext"),
                        {QStringLiteral("-layout"), file.toLocalFile(), QStringLiteral("-")});
        if (!pdftotext.waitForFinished(kWaitMs))
            return {};
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }

    // --- The steps of the road, in order. ---

    void signUp() {
        click(QStringLiteral("createAccount"));
        type(QStringLiteral("email"), email);
        type(QStringLiteral("password"), password);
        click(QStringLiteral("primary"));
        // A new account has no workspace yet, so sign-up ends in NeedsOrganization.
        ASSERT_TRUE(waitUntil([&] { return program->state.phase() == Phase::NeedsOrganization; }));
    }

    void createWorkspace() {
        type(QStringLiteral("orgName"), QStringLiteral("Harbor Alarm & Cabling"));
        click(QStringLiteral("create"));
        ASSERT_TRUE(waitUntil([&] { return program->state.phase() == Phase::Ready; }));
        // An empty name accepts the shell view whatever its object name.
        ASSERT_NE(shown<MainShellView>(QString()), nullptr);
    }

    void createSite() {
        go(Destination::sites);
        ASSERT_NE(shown(QStringLiteral("SitesView")), nullptr);
        click(QStringLiteral("newRecordButton"));
        type(QStringLiteral("siteNameField"), siteName);
        type(QStringLiteral("siteAddressField"), QStringLiteral("120 Harbor Point Dr"));
        ASSERT_NO_FATAL_FAILURE(confirmSheet());
        // Read at once: the sheet has closed only after the site was saved.
        EXPECT_EQ(columnTexts(QStringLiteral("SitesView")), QStringList{siteName});
    }

    void createAsset() {
        go(Destination::assets);
        click(QStringLiteral("newRecordButton"));
        choose(QStringLiteral("assetTypePicker"), assetType);
        type(QStringLiteral("assetModelField"), QStringLiteral("P3265-LVE"));
        type(QStringLiteral("assetSerialField"), QStringLiteral("ACCC8E123456"));
        type(QStringLiteral("assetIpField"), QStringLiteral("10.20.0.31"));
        type(QStringLiteral("assetLocationField"), QStringLiteral("Lobby - East"));
        ASSERT_NO_FATAL_FAILURE(confirmSheet());
        EXPECT_TRUE(listsOnly(QStringLiteral("AssetsView"), 0, assetType));
    }

    // A saved asset takes photos: reopened, its gallery uploads the picked file.
    void attachPhoto() {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        // The ".png" suffix chooses the format for save.
        ASSERT_TRUE(picture.save(photoPath()));
        ASSERT_NO_FATAL_FAILURE(editFirstRow(QStringLiteral("AssetsView")));
        auto* gallery = shown<PhotoGallery>(QStringLiteral("photoGallery"));
        ASSERT_NE(gallery, nullptr);
        const QString path = photoPath();
        // Replaces the file dialog, so the gallery receives this one path at once.
        gallery->setFilePicker([path](QWidget*) { return QStringList{path}; });
        click(QStringLiteral("addPhotoButton"));
        EXPECT_NE(shown(QStringLiteral("photoTile")), nullptr) << "the uploaded photo shows";
        click(QStringLiteral("cancelButton"));
        ASSERT_TRUE(waitUntil([&] { return !sheetOpen(); }));
    }

    void createCable() {
        go(Destination::cables);
        click(QStringLiteral("newRecordButton"));
        type(QStringLiteral("cableFromField"), cableFrom);
        type(QStringLiteral("cableToField"), QStringLiteral("Lobby camera"));
        type(QStringLiteral("cableLengthField"), QStringLiteral("85"));
        type(QStringLiteral("cableLabelField"), QStringLiteral("C-014"));
        ASSERT_NO_FATAL_FAILURE(confirmSheet());
        EXPECT_TRUE(listsOnly(QStringLiteral("CablesView"), 0, cableFrom));
    }

    void createPunchItem() {
        go(Destination::punch);
        click(QStringLiteral("newRecordButton"));
        type(QStringLiteral("punchTitleField"), punchTitle);
        type(QStringLiteral("punchCategoryField"), QStringLiteral("Cabling"));
        ASSERT_NO_FATAL_FAILURE(confirmSheet());
        EXPECT_TRUE(listsOnly(QStringLiteral("PunchView"), kPunchTitleColumn, punchTitle));
    }

    // The ticks of the checklist's lines, in order.
    QList<bool> checklistTicks() {
        QWidget* checklist = shown(QStringLiteral("checklist"));
        QList<bool> ticks;
        if (checklist) {
            for (const QToolButton* tick :
                 checklist->findChildren<QToolButton*>(QStringLiteral("tickButton"))) {
                if (tick->isVisible())
                    ticks.append(tick->accessibleName() == QStringLiteral("Mark not done"));
            }
        }
        return ticks;
    }

    // The turnover screen picks the only site by itself.
    void seedAndTickChecklist() {
        go(Destination::turnover);
        auto* picker = shown<QComboBox>(QStringLiteral("sitePicker"));
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(waitUntil([&] { return picker->currentText() == siteName; }));
        // The empty checklist offers to seed it from the default template, one line per template
        // entry.
        click(QStringLiteral("emptyStateAction"));
        const qsizetype lines = TurnoverItem::defaultTemplate().size();
        ASSERT_TRUE(waitUntil([&] { return checklistTicks().size() == lines; }));
        // shown returns the first visible tick button, so the first line is ticked.
        click(QStringLiteral("tickButton"));
        QList<bool> expected(lines, false);
        expected[0] = true;
        EXPECT_TRUE(waitUntil([&] { return checklistTicks() == expected; }));
        auto* percent = shown<QLabel>(QStringLiteral("percentLabel"));
        ASSERT_NE(percent, nullptr);
        // One of five lines ticked reads 20%, as the PDF's "Completed 1 of 5 items" confirms.
        EXPECT_EQ(percent->text(), QStringLiteral("20%"));
    }

    void exportPDF() {
        click(QStringLiteral("exportButton"));
        // The recording opener keeps the address instead of launching a viewer, so exactly one
        // export is expected.
        ASSERT_TRUE(waitUntil([&] { return program->opener.opened.size() == 1; }));
        const QUrl file = program->opener.opened.constFirst();
        const QString text = pdfText(file);
        // The exported file is removed once its text has been read.
        QFile::remove(file.toLocalFile());
        EXPECT_TRUE(text.contains(QStringLiteral("Turnover Closeout"))) << text.toStdString();
        EXPECT_TRUE(text.contains(siteName)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Completed 1 of 5 items"))) << text.toStdString();
    }

    void inviteTeammate() {
        go(Destination::team);
        click(QStringLiteral("inviteButton"));
        type(QStringLiteral("inviteEmailField"), teammate);
        ASSERT_NO_FATAL_FAILURE(confirmSheet());
        EXPECT_TRUE(waitUntil([&] { return pendingInviteTexts().contains(teammate); }))
            << "the invitation is listed as pending";
    }

    void checkDashboard() {
        go(Destination::dashboard);
        // One each of site, asset and open punch item, and the turnover percentage from the single
        // ticked line.
        expectStat("statSites", QStringLiteral("1"));
        expectStat("statAssets", QStringLiteral("1"));
        expectStat("statOpenPunch", QStringLiteral("1"));
        expectStat("statTurnover", QStringLiteral("20%"));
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
        // Triggered directly because the button's own popup loop would block the test.
        signOutItem->trigger();
        ASSERT_TRUE(waitUntil([&] { return program->state.phase() == Phase::SignedOut; }));
    }

    void signIn() {
        // Signs back in on the same program and window after sign-out, with the account made at
        // sign-up.
        type(QStringLiteral("email"), email);
        type(QStringLiteral("password"), password);
        click(QStringLiteral("primary"));
        // Ready needs the workspace to load again for this user.
        ASSERT_TRUE(waitUntil([&] { return program->state.phase() == Phase::Ready; }));
        ASSERT_NE(shown<MainShellView>(QString()), nullptr);
    }

    // Visits every screen after the new sign-in and expects each record made earlier, the photo,
    // the tick and the pending invite to come back from the backend.
    void findEverythingThere() {
        // The shell opens on the dashboard.
        ASSERT_NO_FATAL_FAILURE(checkDashboard());
        go(Destination::sites);
        EXPECT_TRUE(listsOnly(QStringLiteral("SitesView"), 0, siteName));
        go(Destination::assets);
        EXPECT_TRUE(listsOnly(QStringLiteral("AssetsView"), 0, assetType));
        ASSERT_NO_FATAL_FAILURE(editFirstRow(QStringLiteral("AssetsView")));
        EXPECT_NE(shown(QStringLiteral("photoTile")), nullptr) << "the asset keeps its photo";
        click(QStringLiteral("cancelButton"));
        ASSERT_TRUE(waitUntil([&] { return !sheetOpen(); }));
        go(Destination::cables);
        EXPECT_TRUE(listsOnly(QStringLiteral("CablesView"), 0, cableFrom));
        go(Destination::punch);
        EXPECT_TRUE(listsOnly(QStringLiteral("PunchView"), kPunchTitleColumn, punchTitle));
        go(Destination::turnover);
        // Only the first line is expected ticked after signing back in.
        QList<bool> expected(TurnoverItem::defaultTemplate().size(), false);
        expected[0] = true;
        EXPECT_TRUE(waitUntil([&] { return checklistTicks() == expected; }))
            << "the ticked line stays ticked";
        go(Destination::team);
        EXPECT_TRUE(waitUntil([&] { return pendingInviteTexts().contains(teammate); }))
            << "the invitation is still pending";
    }

    // dir comes first because the settings file lies in it; store and settings are fixture members
    // so they outlive the program, which is declared after them and so destroyed before them.
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    InMemorySessionStore store;
    std::unique_ptr<ProgramRun> program;
    // A unique address per run, with a random 12-hex-digit password, so repeated runs never
    // collide on the backend.
    const QString email = TestBackend::uniqueEmail(QStringLiteral("main-road"));
    const QString password =
        QStringLiteral("pw-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString siteName = QStringLiteral("Harbor Point Offices");
    const QString assetType = QStringLiteral("IP Camera");
    const QString cableFrom = QStringLiteral("IDF-2 patch 14");
    const QString punchTitle = QStringLiteral("Relabel lobby camera drop");
    const QString teammate = TestBackend::uniqueEmail(QStringLiteral("main-road-teammate"));
};

TEST_F(MainRoad, FromSignUpToSigningBackInFindsEverything) {
    // The store starts empty, so the program must settle signed out before sign-up.
    startProgram();
    ASSERT_TRUE(waitUntil([&] { return program->state.phase() == Phase::SignedOut; }));
    // Each step relies on the ones before it, so the road stops at the first fatal failure.
    ASSERT_NO_FATAL_FAILURE(signUp());
    ASSERT_NO_FATAL_FAILURE(createWorkspace());
    ASSERT_NO_FATAL_FAILURE(createSite());
    ASSERT_NO_FATAL_FAILURE(createAsset());
    ASSERT_NO_FATAL_FAILURE(attachPhoto());
    ASSERT_NO_FATAL_FAILURE(createCable());
    ASSERT_NO_FATAL_FAILURE(createPunchItem());
    ASSERT_NO_FATAL_FAILURE(seedAndTickChecklist());
    ASSERT_NO_FATAL_FAILURE(exportPDF());
    ASSERT_NO_FATAL_FAILURE(inviteTeammate());
    ASSERT_NO_FATAL_FAILURE(checkDashboard());
    ASSERT_NO_FATAL_FAILURE(signOut());
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_NO_FATAL_FAILURE(findEverythingThere());
}

} // namespace
