/*
 * Shows a real TurnoverView through ScreenFixture, whose fake sites and turnover services,
 * recording URL opener and temporary folder let each test watch what the screen asked for. Loads
 * run asynchronously after show, so tests wait on a condition with waitUntil and then call
 * drainEvents before they read picker entries, empty-state titles, rows or captions. Checks that
 * depend on the role start a fresh screen for each role and delete it afterwards. Export tests
 * point TMPDIR at a known folder so the written PDF can be found, restore it afterwards, and vary
 * the opener to check the caption that tells where the file was saved.
 */
#include "features/support/PaintedPickerLabel.h"
#include "features/support/ScreenFixture.h"
#include "support/FakeFileOpener.h"

#include "components/EmptyStateView.h"
#include "components/ProminentButton.h"
#include "components/ElidingComboBox.h"
#include "features/turnover/TurnoverChecklistRow.h"
#include "features/turnover/TurnoverView.h"
#include "features/turnover/TurnoverViewModel.h"
#include "theme/BrandLabel.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace tw::test;

namespace {

class TurnoverViewTest : public ScreenFixture {
protected:
    // Reads every picker entry, including the placeholder at index 0.
    QStringList pickerChoices(TurnoverView* view) const {
        QStringList out;
        for (int i = 0; i < view->sitePicker()->count(); ++i)
            out.append(view->sitePicker()->itemText(i));
        return out;
    }
};

TEST_F(TurnoverViewTest, AFirstOpenChoosesTheNewestSiteAndOffersWhatTheRoleMay) {
    struct Case {
        Role role;
        bool writes;
    };
    // Owner and subcontractor are expected to write. readOnly and clientViewer only read.
    for (const Case& c : {Case{Role::owner, true}, Case{Role::subcontractor, true},
                          Case{Role::readOnly, false}, Case{Role::clientViewer, false}}) {
        start(c.role);
        const Site newest = siteRecord(QStringLiteral("Harbor Point"));
        sites.table.rows = {newest, siteRecord(QStringLiteral("Maple Ridge"))};
        // Counters left over from the previous case are reset, so each case counts only its own
        // requests.
        turnover.listedSites.clear();
        sites.table.listCalls = 0;
        auto* view = show<TurnoverView>();
        ASSERT_TRUE(waitUntil([&] { return !turnover.listedSites.isEmpty(); }));
        drainEvents();
        // Labels failure output by kind of role.
        const char* role = c.writes ? "writer" : "reader";
        // Choosing the site starts a second load; the first then stops, so
        // the checklist is asked for once, for the chosen site.
        EXPECT_EQ(sites.table.listCalls, 2);
        EXPECT_EQ(turnover.listedSites, (QList<std::optional<QUuid>>{newest.id}));
        // After the placeholder, the sites keep the order in which the service listed them.
        EXPECT_EQ(pickerChoices(view),
                  (QStringList{"Select a site\u2026", "Harbor Point", "Maple Ridge"}));
        EXPECT_EQ(view->sitePicker()->currentText(), QStringLiteral("Harbor Point"));
        // A chosen site with an empty checklist gets this title, which differs from the title
        // shown when no site is chosen.
        EXPECT_EQ(view->emptyState()->title(), QStringLiteral("No checklist yet"));
        EXPECT_EQ(view->emptyState()->actionButton() != nullptr &&
                      view->emptyState()->actionButton()->isVisibleTo(view),
                  c.writes) << role;
        EXPECT_EQ(view->quickAddRow()->isVisibleTo(view), c.writes) << role;
        // Export stays disabled while there are no rows, whatever the role.
        EXPECT_FALSE(view->exportButton()->isEnabled());
        // The view is deleted before the next case starts another screen.
        delete view;
    }
}

// The picker keeps to its width and ends a long name in "…" where it is
// painted, instead of cutting it mid-letter at its edge.
TEST_F(TurnoverViewTest, ALongSiteNameEndsInAnEllipsisInThePicker) {
    start(Role::owner);
    const QString longName =
        QStringLiteral("Riverside Distribution Center North Campus Building Seven Annex");
    sites.table.rows = {siteRecord(longName)};
    auto* view = show<TurnoverView>();
    ASSERT_TRUE(waitUntil([&] { return view->sitePicker()->currentText() == longName; }));
    drainEvents();
    ElidingComboBox* picker = view->sitePicker();
    // 320 is the widest the picker may be, even for this long name.
    EXPECT_LE(picker->width(), 320);
    const QString shown = picker->shownText();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // Without its ellipsis, the shown text must be a prefix of the name, so the name is cut but
    // never altered.
    EXPECT_TRUE(longName.startsWith(shown.chopped(1)));
    EXPECT_TRUE(paintsCurrentEntryAs(picker, shown));
}

TEST_F(TurnoverViewTest, WithoutSitesItAsksToPickASiteAndOffersNothing) {
    start(Role::owner);
    auto* view = show<TurnoverView>();
    // One checklist request, made with no site.
    ASSERT_TRUE(waitUntil([&] { return turnover.listedSites.size() == 1; }));
    EXPECT_EQ(turnover.listedSites.first(), std::nullopt);
    EXPECT_EQ(pickerChoices(view), QStringList{"Select a site\u2026"});
    EXPECT_EQ(view->emptyState()->title(), QStringLiteral("Pick a site to begin"));
    EXPECT_FALSE(view->emptyState()->actionButton() &&
                 view->emptyState()->actionButton()->isVisibleTo(view));
    EXPECT_FALSE(view->quickAddRow()->isVisibleTo(view));
}

TEST_F(TurnoverViewTest, TicksAreForEveryRoleAndDeletesOnlyForWriters) {
    // A read-only role, so ticking is expected to work while deleting is not offered.
    start(Role::readOnly);
    const Site site = siteRecord(QStringLiteral("Harbor Point"));
    sites.table.rows = {site};
    turnover.rowsBySite.insert(site.id, {turnoverRecord(QStringLiteral("Walkthrough"), false, 0),
                                         turnoverRecord(QStringLiteral("Labels"), true, 1)});
    auto* view = show<TurnoverView>();
    ASSERT_TRUE(waitUntil([&] { return view->rows().size() == 2; }));
    EXPECT_EQ(view->rows().at(0)->deleteButton(), nullptr);
    // One of two lines is done, which gives 50%.
    EXPECT_EQ(view->percentLabel()->text(), QStringLiteral("50%"));
    EXPECT_TRUE(view->exportButton()->isEnabled());

    // Ticking the open line makes two of two, 100%. The update sent must mark it complete.
    view->rows().at(0)->tickButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view->percentLabel()->text() == QStringLiteral("100%"); }));
    ASSERT_EQ(turnover.updates.size(), 1);
    EXPECT_TRUE(turnover.updates.first().second.complete);
}

TEST_F(TurnoverViewTest, QuickAddTrimsAndEmptiesOnlyOnSuccess) {
    start(Role::fieldTech);
    const Site site = siteRecord(QStringLiteral("Harbor Point"));
    sites.table.rows = {site};
    auto* view = show<TurnoverView>();
    ASSERT_TRUE(waitUntil([&] { return view->viewModel().selectedSiteId() == site.id; }));
    drainEvents();

    // Tabs and spaces only: the button is disabled and Return adds nothing, so the text is trimmed
    // before the emptiness check.
    view->quickAddField()->setText(QStringLiteral(" \t "));
    EXPECT_FALSE(view->addButton()->isEnabled());
    QTest::keyClick(view->quickAddField(), Qt::Key_Return);
    drainEvents();
    EXPECT_TRUE(turnover.inserts.isEmpty()) << "Return with only spaces adds nothing";

    // A failing write shows its message as the caption and keeps the typed text, untrimmed, so it
    // can be sent again.
    turnover.table.writeFailure = QStringLiteral("The network connection was lost.");
    view->quickAddField()->setText(QStringLiteral("  Rack labels  "));
    view->addButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view->errorCaption()->isVisibleTo(view); }));
    EXPECT_EQ(view->errorCaption()->text(), QStringLiteral("The network connection was lost."));
    EXPECT_EQ(view->quickAddField()->text(), QStringLiteral("  Rack labels  "));

    turnover.table.writeFailure.reset();
    // Return resends the same field text. The insert carries it trimmed, and the field empties
    // only now.
    QTest::keyClick(view->quickAddField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return view->rows().size() == 1; }));
    EXPECT_EQ(turnover.inserts.last().item, QStringLiteral("Rack labels"));
    EXPECT_EQ(view->quickAddField()->text(), QString());
    EXPECT_TRUE(view->errorCaption()->isVisibleTo(view)) << "a later success keeps the caption";
}

TEST_F(TurnoverViewTest, TheTemplateActionSeedsTheChosenSite) {
    start(Role::owner);
    const Site site = siteRecord(QStringLiteral("Harbor Point"));
    sites.table.rows = {site};
    auto* view = show<TurnoverView>();
    ASSERT_TRUE(waitUntil([&] { return view->viewModel().selectedSiteId() == site.id; }));
    drainEvents();
    ASSERT_TRUE(view->emptyState()->actionButton());
    view->emptyState()->actionButton()->click();
    // Five rows are expected once the template has been seeded.
    ASSERT_TRUE(waitUntil([&] { return view->rows().size() == 5; }));
    EXPECT_EQ(turnover.seededSites, QList<QUuid>{site.id});
    EXPECT_TRUE(view->showsChecklist());
    EXPECT_EQ(view->percentLabel()->text(), QStringLiteral("0%"));
}

TEST_F(TurnoverViewTest, ExportOpensTheWrittenFileOrSaysWhyItCouldNot) {
    // Even a client viewer may export.
    start(Role::clientViewer);
    const Site site = siteRecord(QStringLiteral("Harbor Point"));
    sites.table.rows = {site};
    turnover.rowsBySite.insert(site.id, {turnoverRecord(QStringLiteral("Walkthrough"), true)});
    auto* view = show<TurnoverView>();
    ASSERT_TRUE(waitUntil([&] { return view->exportButton()->isEnabled(); }));

    // The export writes under TMPDIR. The old value is saved so it can be restored below.
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", dir.path().toUtf8());
    view->exportButton()->click();
    ASSERT_EQ(opener.opened.size(), 1);
    const QUrl file = opener.opened.first();
    EXPECT_TRUE(file.isLocalFile());
    EXPECT_TRUE(file.toLocalFile().startsWith(dir.path() + QStringLiteral("/Turnover-Lee-Low-Voltage-")))
        << file.toLocalFile().toStdString();
    QFile written(file.toLocalFile());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Every PDF file begins with the bytes "%PDF-".
    EXPECT_TRUE(written.read(5).startsWith("%PDF-"));

    // No file can be made there, not even by root.
    qputenv("TMPDIR", "/proc");
    view->exportButton()->click();
    // An unset TMPDIR reads back as empty, so it is unset again instead of being set to an empty
    // value.
    if (savedTemp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemp);
    EXPECT_EQ(opener.opened.size(), 1) << "nothing opens when nothing was written";
    EXPECT_TRUE(view->errorCaption()->isVisibleTo(view));
    EXPECT_TRUE(view->errorCaption()->text().startsWith(QStringLiteral("Couldn't export the PDF")))
        << view->errorCaption()->text().toStdString();
}

// Exports into the test's folder and hands back the written file's path as
// the opener was given it.
QString exportInto(TurnoverView* view, const QString& folder, const RecordingUrlOpener* opener) {
    // Saves TMPDIR before redirecting it and restores it after the click, the same way the export
    // test above does.
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", folder.toUtf8());
    view->exportButton()->click();
    if (savedTemp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemp);
    // Without a recording opener, as when the desktop opener is in use, there is no path to hand
    // back.
    if (!opener)
        return {};
    return opener->opened.isEmpty() ? QString() : opener->opened.last().toLocalFile();
}

TEST_F(TurnoverViewTest, AnExportThatDoesNotOpenSaysWhyAndWhereTheFileIs) {
    const struct {
        const char* name;
        bool opens;
        std::optional<QString> openerFailure;
        QString caption; // before the path; empty: no caption
    } cases[] = {
        {"no opener at all", false, std::nullopt,
         QStringLiteral("No PDF viewer could open the export. It is saved at ")},
        {"the opener failed", true,
         QStringLiteral("xdg-open: no method available for opening 'Turnover.pdf'."),
         QStringLiteral("Couldn't open the PDF: xdg-open: no method available for opening "
                        "'Turnover.pdf'. It is saved at ")},
        {"a viewer opened it", true, std::nullopt, QString()},
    };
    // The case names give each opener setup: opens false for no viewer, and openerFailure as the
    // message a failed opening reports.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(Role::owner);
        opener.opened.clear();
        opener.opens = c.opens;
        opener.fileFailure = c.openerFailure;
        const Site site = siteRecord(QStringLiteral("Harbor Point"));
        sites.table.rows = {site};
        turnover.rowsBySite.insert(site.id, {turnoverRecord(QStringLiteral("Walkthrough"), true)});
        auto* view = show<TurnoverView>();
        ASSERT_TRUE(waitUntil([&] { return view->exportButton()->isEnabled(); }));
        // No caption may show before the export.
        EXPECT_FALSE(view->errorCaption()->isVisibleTo(view));

        const QString path = exportInto(view, dir.path(), &opener);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_TRUE(QFile::exists(path));

        const BrandLabel* caption = view->errorCaption();
        if (c.caption.isEmpty()) {
            EXPECT_FALSE(caption->isVisibleTo(view)) << caption->text().toStdString();
        } else {
            ASSERT_TRUE(caption->isVisibleTo(view)) << "a failed opening is not silent";
            // The caption ends with the full path of the written file.
            EXPECT_EQ(caption->text(), c.caption + path);
            EXPECT_TRUE(caption->textInteractionFlags() & Qt::TextSelectableByMouse)
                << "the path can be selected and copied";
        }
        delete view;
    }
}

// The desktop's own opener, run as the program runs it: the screen goes on
// while it works, and its failure reaches the caption when it ends.
TEST_F(TurnoverViewTest, TheDesktopOpenersFailureReachesTheCaptionWithoutHoldingTheScreen) {
    start(Role::owner);
    // The real desktop opener replaces the recording one. It is swapped back before the view is
    // deleted.
    DesktopUrlOpener desktop;
    services.opener = &desktop;
    // A fake opener program that reports the given message on failure. It is held until openGate
    // is called.
    FakeFileOpener fake(3, QStringLiteral("xdg-open: no method available for opening the file\n"));
    const Site site = siteRecord(QStringLiteral("Harbor Point"));
    sites.table.rows = {site};
    turnover.rowsBySite.insert(site.id, {turnoverRecord(QStringLiteral("Walkthrough"), true)});
    auto* view = show<TurnoverView>();
    ASSERT_TRUE(waitUntil([&] { return view->exportButton()->isEnabled(); }));
    {
        // onPath is scoped to this block, so the fake folder is placed on the path only while the
        // export runs.
        PathPrefix onPath(fake.folder());
        exportInto(view, dir.path(), nullptr);
    }
    // The fake has received the file and not yet ended, yet the caption is hidden: the screen did
    // not wait for it.
    ASSERT_TRUE(waitUntil([&] { return !fake.givenFile().isEmpty(); }));
    EXPECT_FALSE(fake.hasEnded()) << "the screen waited for the opener";
    EXPECT_FALSE(view->errorCaption()->isVisibleTo(view));

    // Once the fake ends, its message loses the trailing newline and gains a period before " It is
    // saved at " and the path.
    fake.openGate();
    ASSERT_TRUE(waitUntil([&] { return view->errorCaption()->isVisibleTo(view); }));
    EXPECT_EQ(view->errorCaption()->text(),
              QStringLiteral("Couldn't open the PDF: xdg-open: no method available for opening "
                             "the file. It is saved at ") +
                  fake.givenFile());
    EXPECT_TRUE(QFile::exists(fake.givenFile()));
    services.opener = &opener;
    delete view;
}

} // namespace
