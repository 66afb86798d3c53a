#include "features/support/ScreenFixture.h"

#include "components/FormErrorText.h"
#include "components/records/RecordEditorSheet.h"
#include "features/assets/AssetEditorSheet.h"
#include "features/assets/AssetsView.h"
#include "features/assets/AssetsViewModel.h"
#include "features/cables/CableEditorSheet.h"
#include "features/cables/CablesView.h"
#include "features/cables/CablesViewModel.h"
#include "features/punch/PunchEditorSheet.h"
#include "features/punch/PunchView.h"
#include "features/punch/PunchViewModel.h"
#include "features/settings/DeleteAccountSheet.h"
#include "features/settings/SettingsView.h"
#include "features/sites/SiteEditorSheet.h"
#include "features/sites/SitesView.h"
#include "features/sites/SitesViewModel.h"
#include "features/team/InviteSheet.h"
#include "features/team/TeamMemberEditorSheet.h"
#include "features/team/TeamView.h"
#include "features/team/TeamViewModel.h"

#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

using namespace tw::test;

namespace {

// A refusal long enough to wrap in every sheet, as the backend words one.
const QString kRefusal = QStringLiteral(
    "new row violates row-level security policy for table \"records\": this workspace "
    "is read only until an owner renews its subscription");

// One sheet that saves, opened through its screen as the user opens it, with
// something typed into it.
struct SheetCase {
    const char* name;
    // Shows the screen in the window and opens the sheet from it; returns the sheet.
    std::function<QDialog*()> open;
    // The field the test typed into, and what it typed.
    std::function<QLineEdit*(QDialog*)> typedField;
    QString typed;
    std::function<QPushButton*(QDialog*)> confirm;
    std::function<FormErrorText*(QDialog*)> errorText;
    // Scripts the backend's next answers: a failure, or none, held by the gate.
    std::function<void(std::optional<QString> failure, Gate* gate)> answer;
};

class SheetSaveErrorTest : public ScreenFixture {
protected:
    Site site = siteRecord(QStringLiteral("Harbor Point"));

    template <typename Screen> Screen* screen() {
        auto* view = show<Screen>();
        EXPECT_TRUE(waitUntil([&] { return !view->viewModel().isLoading(); }));
        return view;
    }

    template <typename Sheet> static Sheet* editor(QDialog* sheet) {
        return static_cast<Sheet*>(sheet);
    }
    static QPushButton* recordConfirm(QDialog* sheet) {
        return static_cast<RecordEditorSheet*>(sheet)->confirmButton();
    }
    static FormErrorText* recordError(QDialog* sheet) {
        return static_cast<RecordEditorSheet*>(sheet)->errorText();
    }

    // Opens a record screen's sheet for a new record, once the screen may save one.
    template <typename Screen> QDialog* openNew() {
        auto* view = screen<Screen>();
        view->newButton()->click();
        RecordEditorSheet* sheet = view->openSheet();
        EXPECT_TRUE(sheet);
        if (sheet) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        }
        return sheet;
    }

    QList<SheetCase> cases() {
        const auto confirm = &recordConfirm;
        const auto error = &recordError;
        return {
            {"site", [&] { return openNew<SitesView>(); },
             [](QDialog* s) { return editor<SiteEditorSheet>(s)->nameField(); },
             QStringLiteral("North Yard"), confirm, error,
             [&](std::optional<QString> failure, Gate* gate) {
                 sites.table.writeFailure = failure;
                 sites.table.writeGate = gate;
             }},
            {"asset", [&] { return openNew<AssetsView>(); },
             [](QDialog* s) { return editor<AssetEditorSheet>(s)->serialField(); },
             QStringLiteral("SN-4471"), confirm, error,
             [&](std::optional<QString> failure, Gate* gate) {
                 assets.table.writeFailure = failure;
                 assets.table.writeGate = gate;
             }},
            {"cable", [&] { return openNew<CablesView>(); },
             [](QDialog* s) { return editor<CableEditorSheet>(s)->fromField(); },
             QStringLiteral("MDF rack 2"), confirm, error,
             [&](std::optional<QString> failure, Gate* gate) {
                 cables.table.writeFailure = failure;
                 cables.table.writeGate = gate;
             }},
            {"punch item", [&] { return openNew<PunchView>(); },
             [](QDialog* s) { return editor<PunchEditorSheet>(s)->titleField(); },
             QStringLiteral("Relabel patch panel"), confirm, error,
             [&](std::optional<QString> failure, Gate* gate) {
                 punch.table.writeFailure = failure;
                 punch.table.writeGate = gate;
             }},
            {"member", [&] { return openNew<TeamView>(); },
             [](QDialog* s) { return editor<TeamMemberEditorSheet>(s)->nameField(); },
             QStringLiteral("Dana Whitfield"), confirm, error,
             [&](std::optional<QString> failure, Gate* gate) {
                 team.members.writeFailure = failure;
                 team.members.writeGate = gate;
             }},
            {"invite",
             [&]() -> QDialog* {
                 auto* view = screen<TeamView>();
                 view->inviteButton()->click();
                 RecordEditorSheet* sheet = view->openSheet();
                 EXPECT_TRUE(sheet && QTest::qWaitForWindowExposed(sheet));
                 return sheet;
             },
             [](QDialog* s) { return editor<InviteSheet>(s)->emailField(); },
             QStringLiteral("dana@example.com"), confirm, error,
             [&](std::optional<QString> failure, Gate* gate) {
                 team.invites.writeFailure = failure;
                 team.invites.writeGate = gate;
             }},
            {"account deletion",
             [&]() -> QDialog* {
                 auto* view = show<SettingsView>();
                 view->deleteAccountButton()->click();
                 DeleteAccountSheet* sheet = view->deleteSheet();
                 EXPECT_TRUE(sheet && QTest::qWaitForWindowExposed(sheet));
                 return sheet;
             },
             [](QDialog* s) { return editor<DeleteAccountSheet>(s)->confirmationField(); },
             QStringLiteral("DELETE"),
             [](QDialog* s) { return editor<DeleteAccountSheet>(s)->deleteButton(); },
             [](QDialog* s) { return editor<DeleteAccountSheet>(s)->errorLabel(); },
             [&](std::optional<QString> failure, Gate* gate) {
                 account.failure = failure;
                 account.gate = gate;
             }},
        };
    }
};

// How many of the painted pixels inside `area` of `image` are the colour the
// text is drawn in (anti-aliased edges aside).
int inkPixels(const QImage& image, const QRect& area, const QColor& ink) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - ink.red()) + std::abs(pixel.green() - ink.green()) +
                    std::abs(pixel.blue() - ink.blue()) <
                40)
                ++count;
        }
    }
    return count;
}

// The screen behind is covered by the sheet, so a failed save must say why
// inside the sheet: painted, whole, above its buttons, within its width; and
// the reason goes away when the next save starts.
TEST_F(SheetSaveErrorTest, AFailedSaveShowsItsReasonInTheSheetUntilTheNextSaveStarts) {
    start();
    sites.table.rows = {site};
    for (const SheetCase& c : cases()) {
        SCOPED_TRACE(c.name);
        QPointer<QDialog> sheet = c.open();
        ASSERT_TRUE(sheet);
        QLineEdit* field = c.typedField(sheet);
        field->setText(c.typed);
        QPushButton* confirm = c.confirm(sheet);
        ASSERT_TRUE(waitUntil([&] { return confirm->isEnabled(); }));
        FormErrorText* error = c.errorText(sheet);
        EXPECT_FALSE(error->isVisible()) << "nothing to say before a save";
        const int width = sheet->width();

        c.answer(kRefusal, nullptr);
        confirm->click();
        ASSERT_TRUE(waitUntil([&] { return error->isVisible(); }));
        drainEvents();
        ASSERT_TRUE(sheet && sheet->isVisible()) << "a failed save keeps the sheet";
        EXPECT_EQ(field->text(), c.typed) << "what was typed stays";
        EXPECT_TRUE(confirm->isEnabled()) << "the user may try again";

        // What is painted: every line of the reason, none cut, the sheet as wide as before.
        const QStringList lines = error->shownLines();
        EXPECT_GT(lines.size(), 1) << "a long reason wraps";
        EXPECT_EQ(lines.join(QLatin1Char(' ')), kRefusal);
        EXPECT_EQ(sheet->width(), width);
        const QRect area(error->mapTo(sheet, QPoint(0, 0)), error->size());
        EXPECT_TRUE(sheet->rect().contains(area)) << "inside the sheet";
        EXPECT_GE(area.height(), int(lines.size()) * error->fontMetrics().lineSpacing())
            << "tall enough for every line";
        EXPECT_LE(area.bottom(), confirm->mapTo(sheet, QPoint(0, 0)).y()) << "above the buttons";
        const QImage painted = sheet->grab().toImage();
        const QColor ink = Brand::danger.resolve(error);
        const int lineHeight = error->fontMetrics().lineSpacing();
        for (int line = 0; line < lines.size(); ++line) {
            const QRect lineArea(area.left(), area.top() + line * lineHeight, area.width(),
                                 lineHeight);
            EXPECT_GT(inkPixels(painted, lineArea.intersected(painted.rect()), ink), 20)
                << "line " << line << " is painted";
        }

        // The next save clears it as it starts, and a success closes the sheet.
        Gate gate;
        c.answer(std::nullopt, &gate);
        confirm->click();
        drainEvents();
        EXPECT_FALSE(error->isVisible()) << "cleared when the next save starts";
        gate.open();
        ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->isVisible(); }));

        c.answer(std::nullopt, nullptr);
        // The screen goes, as when another destination is chosen.
        qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        drainEvents();
        if (state->phase() != Phase::Ready)
            break; // the account is gone: only the last case signs out
    }
}

// The screen behind still reports the failure as before, for when the sheet
// is closed.
TEST_F(SheetSaveErrorTest, TheScreenBehindStillShowsTheFailure) {
    start();
    auto* view = screen<SitesView>();
    view->newButton()->click();
    auto* sheet = qobject_cast<SiteEditorSheet*>(view->openSheet());
    ASSERT_TRUE(sheet);
    sheet->nameField()->setText(QStringLiteral("North Yard"));
    sites.table.writeFailure = QStringLiteral("Could not connect to the server.");
    sheet->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return sheet->errorText()->isVisible(); }));
    EXPECT_EQ(view->viewModel().error(), QStringLiteral("Could not connect to the server."));
    EXPECT_EQ(sheet->errorText()->text(), QStringLiteral("Could not connect to the server."));
}

// A reply that is a whole page (an HTML error from a proxy) must not push the
// buttons out of the sheet: the sheet shows its start, ending in "…", and the
// whole text is the tooltip. A word wider than the sheet breaks instead of
// running past the edge.
TEST_F(SheetSaveErrorTest, AnOverlongReasonKeepsTheButtonsInTheSheet) {
    start();
    auto* view = screen<SitesView>();
    view->newButton()->click();
    QPointer<SiteEditorSheet> sheet = qobject_cast<SiteEditorSheet*>(view->openSheet());
    ASSERT_TRUE(sheet && QTest::qWaitForWindowExposed(sheet));
    sheet->nameField()->setText(QStringLiteral("North Yard"));
    const QString page = QStringLiteral("Status Code: 502 Body: ") +
                         QStringLiteral("https://gateway.example.com/upstream/").repeated(8) +
                         QStringLiteral(" <html><body>Bad gateway</body></html>").repeated(80);
    sites.table.writeFailure = page;
    sheet->confirmButton()->click();
    FormErrorText* error = sheet->errorText();
    ASSERT_TRUE(waitUntil([&] { return error->isVisible(); }));
    drainEvents();

    const QStringList lines = error->shownLines();
    EXPECT_EQ(lines.size(), FormErrorText::kMaximumLines);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
    EXPECT_EQ(error->toolTip(), page);
    EXPECT_EQ(sheet->width(), 520);
    const int metricsWidth = error->width();
    for (const QString& line : lines)
        EXPECT_LE(error->fontMetrics().horizontalAdvance(line), metricsWidth) << line.toStdString();
    const QRect buttons(sheet->confirmButton()->mapTo(sheet, QPoint(0, 0)),
                        sheet->confirmButton()->size());
    EXPECT_TRUE(sheet->rect().contains(buttons));
    EXPECT_LE(error->mapTo(sheet, QPoint(0, error->height())).y(), buttons.top());
}

} // namespace
