#include "features/support/PaintedPickerLabel.h"
#include "features/support/ScreenFixture.h"

#include "components/ElidingComboBox.h"
#include "components/PhotoGallery.h"
#include "components/PhotoGalleryViewModel.h"
#include "components/records/RecordEditorSheet.h"
#include "components/records/SitePicker.h"
#include "features/assets/AssetEditorSheet.h"
#include "features/cables/CableEditorSheet.h"
#include "features/punch/PunchEditorSheet.h"
#include "features/sites/SiteEditorSheet.h"
#include "features/sites/SitesView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonObject>
#include <QLocale>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <functional>

using namespace tw::test;

namespace {

// One notch of the mouse wheel over `widget`, delivered as the platform
// delivers it: to the child under the pointer, spontaneous, so the
// application hands it up the parents while it is ignored.
void turnWheel(QWidget* widget, int notches) {
    const QPoint centre = widget->rect().center();
    QWidget* under = widget->childAt(centre);
    QWidget* target = under ? under : widget;
    const QPoint local = target->mapFrom(widget, centre);
    QWheelEvent event(QPointF(local), QPointF(target->mapToGlobal(local)), QPoint(),
                      QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    // As QTest delivers its key events: sendEvent would clear the mark.
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
}

class EditorSheetsTest : public ScreenFixture {
protected:
    // Shows the sheet over the window and waits until it is laid out and active.
    void present(RecordEditorSheet* sheet) {
        window.show();
        sheet->present();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        drainEvents();
    }
};

// A long site name is the worst thing a sheet holds: it must neither widen the
// sheet nor push any field past its right edge, and the picker shows it
// ending in "…".
TEST_F(EditorSheetsTest, SheetsKeepTheirWidthWhateverTheSiteNameHolds) {
    start();
    const QString longName = QStringLiteral("Riverside Distribution Centre ").repeated(6).left(160);
    ASSERT_EQ(longName.size(), 160);
    const Site site = siteRecord(longName);
    const QList<Site> sites = {site, siteRecord(QStringLiteral("Harbor Point"))};
    Asset asset = assetRecord(site.id, QStringLiteral("IP Camera"));
    asset.organizationId = organization.id;
    Cable cable = cableRecord(site.id, QStringLiteral("MDF"), QStringLiteral("Lobby"));
    PunchItem item = punchRecord(QStringLiteral("Relabel patch panel"));
    item.siteId = site.id;

    const struct {
        const char* name;
        int width;
        std::function<RecordEditorSheet*()> make;
        std::function<QComboBox*(RecordEditorSheet*)> sitePicker;
    } cases[] = {
        {"cable", 520, [&] { return new CableEditorSheet(cable, sites, state.get(), &window); },
         [](RecordEditorSheet* s) { return static_cast<CableEditorSheet*>(s)->sitePicker(); }},
        {"asset", 600, [&] { return new AssetEditorSheet(asset, sites, state.get(), &window); },
         [](RecordEditorSheet* s) { return static_cast<AssetEditorSheet*>(s)->sitePicker(); }},
        {"punch item", 600,
         [&] {
             return new PunchEditorSheet(item, sites, QDate(2024, 5, 10), state.get(), &window);
         },
         [](RecordEditorSheet* s) { return static_cast<PunchEditorSheet*>(s)->sitePicker(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<RecordEditorSheet> sheet = c.make();
        ASSERT_NO_FATAL_FAILURE(present(sheet));
        EXPECT_EQ(sheet->width(), c.width);

        QComboBox* picker = c.sitePicker(sheet);
        ASSERT_EQ(picker->currentText(), longName);
        auto* eliding = qobject_cast<ElidingComboBox*>(picker);
        ASSERT_TRUE(eliding);
        EXPECT_TRUE(eliding->shownText().endsWith(QChar(0x2026)))
            << eliding->shownText().toStdString();
        EXPECT_TRUE(longName.startsWith(eliding->shownText().chopped(1)));
        EXPECT_TRUE(paintsCurrentEntryAs(eliding, eliding->shownText()))
            << "the picker paints the name ending in \"…\"";

        // Whatever the sheet shows must lie inside it, and inside the scrolling
        // area's viewport for the sheets whose body scrolls.
        auto* scroll = sheet->findChild<QScrollArea*>();
        int rightEdge = sheet->width();
        if (scroll)
            rightEdge =
                scroll->viewport()->mapTo(sheet, QPoint(scroll->viewport()->width(), 0)).x();
        QList<QWidget*> parts;
        for (auto* w : sheet->findChildren<QLineEdit*>())
            parts.append(w);
        for (auto* w : sheet->findChildren<QComboBox*>())
            parts.append(w);
        for (auto* w : sheet->findChildren<QPlainTextEdit*>())
            parts.append(w);
        for (auto* w : sheet->findChildren<QPushButton*>())
            parts.append(w);
        int checked = 0;
        for (QWidget* part : parts) {
            if (!part->isVisibleTo(sheet) || part->parentWidget() == nullptr)
                continue;
            // Fields inside a picker (its line edit) are the picker's business.
            if (qobject_cast<QComboBox*>(part->parentWidget()) ||
                qobject_cast<QAbstractSpinBox*>(part->parentWidget()))
                continue;
            const bool inBody = scroll && scroll->widget()->isAncestorOf(part);
            const int right = part->mapTo(sheet, QPoint(part->width(), 0)).x();
            EXPECT_LE(right, inBody ? rightEdge : sheet->width())
                << part->metaObject()->className() << " " << part->objectName().toStdString();
            ++checked;
        }
        EXPECT_GE(checked, 6);
        sheet->close();
        drainEvents();
    }
}

// The New Site sheet used to open with the focus on Cancel: the name typed
// went nowhere and the first space closed it.
TEST_F(EditorSheetsTest, TypingIntoAFreshNewSiteSheetFillsItsName) {
    start();
    auto* view = show<SitesView>();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    state->setPendingQuickAction(QuickAction::NewSite);
    QPointer<SiteEditorSheet> sheet = qobject_cast<SiteEditorSheet*>(view->openSheet());
    ASSERT_TRUE(sheet);
    // A desktop hands a new window the keyboard; the offscreen platform waits
    // to be asked.
    sheet->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == sheet; }));

    EXPECT_EQ(QApplication::focusWidget(), sheet->nameField());
    // Typed as the user types: each key to whatever has the focus then.
    for (const QChar key : QStringLiteral("North Yard ")) {
        if (QWidget* focused = QApplication::focusWidget())
            QTest::keyClick(focused, key.toLatin1());
    }
    drainEvents();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible()) << "a space must not close the sheet";
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("North Yard "));
    EXPECT_TRUE(sheet->confirmButton()->isEnabled());
}

// Once an editor scrolls (photos make it grow), a wheel turned over a picker
// or the date field must scroll the editor, not change what passes under
// the pointer; a field the user put the focus in still takes it.
TEST_F(EditorSheetsTest, TheWheelScrollsPastUnfocusedPickersAndDates) {
    start();
    const Site harbor = siteRecord(QStringLiteral("Harbor Point"));
    const Site maple = siteRecord(QStringLiteral("Maple Ridge"));
    PunchItem item = punchRecord(QStringLiteral("Replace reader"), PunchItem::Priority::high);
    item.siteId = harbor.id;
    item.dueDate = QDate(2024, 6, 3);
    for (int i = 0; i < 8; ++i) {
        Photo photo;
        photo.id = QUuid::createUuid();
        photo.organizationId = organization.id;
        photo.entityId = item.id;
        photo.fileName = QStringLiteral("reader-%1.jpg").arg(i);
        photo.storagePath = *photo.fileName;
        photos.stored.append(photo);
    }
    QPointer<PunchEditorSheet> sheet =
        new PunchEditorSheet(item, {maple, harbor}, QDate(2024, 5, 10), state.get(), &window);
    ASSERT_NO_FATAL_FAILURE(present(sheet));
    ASSERT_TRUE(waitUntil([&] { return sheet->photoGallery()->viewModel().photos().size() == 8; }));
    drainEvents();
    auto* scroll = sheet->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the editor must scroll for this test to mean anything";
    sheet->titleField()->setFocus();

    const struct {
        const char* name;
        QWidget* field;
        std::function<QString()> value;
        int notchWithFocus; // a way the value can go: High, Open; Harbor Point is the last site
    } cases[] = {
        {"priority", sheet->priorityPicker(),
         [&] { return sheet->priorityPicker()->currentText(); }, -1},
        {"status", sheet->statusPicker(), [&] { return sheet->statusPicker()->currentText(); }, -1},
        {"site", sheet->sitePicker(), [&] { return sheet->sitePicker()->currentText(); }, 1},
        {"due date", sheet->dueDateField(),
         [&] { return sheet->dueDateField()->date().toString(Qt::ISODate); }, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = c.value();
        bar->setValue(0);
        turnWheel(c.field, -2);
        EXPECT_EQ(c.value(), before);
        EXPECT_GT(bar->value(), 0) << "the editor scrolls instead";
        EXPECT_FALSE(c.field->hasFocus()) << "the wheel gives no focus";

        // With the focus in it, the field is the user's to turn.
        c.field->setFocus();
        const int scrolled = bar->value();
        turnWheel(c.field, c.notchWithFocus);
        EXPECT_NE(c.value(), before);
        EXPECT_EQ(bar->value(), scrolled);
        sheet->titleField()->setFocus();
    }
}

// A stored due day is shown as it is and saved as it is; the field used to
// stop at 14 September 1752 and moved older days to it.
TEST_F(EditorSheetsTest, AnOldOrFarDueDayIsKeptByOpeningAndSaving) {
    start();
    const Site harbor = siteRecord(QStringLiteral("Harbor Point"));
    const struct {
        QDate day;
        bool fieldShowsIt;
    } cases[] = {
        {QDate(1600, 1, 1), true},
        {QDate(1752, 9, 13), true},
        {QDate(100, 1, 1), true},
        {QDate(9999, 12, 31), true},
        // Before any day the field can show: still saved as stored.
        {QDate(1, 1, 1), false},
    };
    for (const auto& c : cases) {
        const std::string day = c.day.toString(Qt::ISODate).toStdString();
        SCOPED_TRACE(day);
        PunchItem item = punchRecord(QStringLiteral("Old callback"));
        item.siteId = harbor.id;
        item.dueDate = c.day;
        PunchEditorSheet sheet(item, {harbor}, QDate(2024, 5, 10), state.get(), &window);
        if (c.fieldShowsIt) {
            EXPECT_EQ(sheet.dueDateField()->date(), c.day);
        }
        const std::optional<PunchEditorResult> result = sheet.result();
        ASSERT_TRUE(result);
        const auto* update = std::get_if<PunchEditorUpdate>(&*result);
        ASSERT_TRUE(update);
        EXPECT_EQ(update->changes.toJson().value(QStringLiteral("due_date")).toString(),
                  c.day.toString(Qt::ISODate));
    }

    // A day the user picks is the one saved.
    PunchItem item = punchRecord(QStringLiteral("Old callback"));
    item.siteId = harbor.id;
    item.dueDate = QDate(1600, 1, 1);
    PunchEditorSheet sheet(item, {harbor}, QDate(2024, 5, 10), state.get(), &window);
    sheet.dueDateField()->setDate(QDate(1600, 1, 2));
    const std::optional<PunchEditorResult> result = sheet.result();
    ASSERT_TRUE(result);
    const auto* update = std::get_if<PunchEditorUpdate>(&*result);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->changes.toJson().value(QStringLiteral("due_date")).toString(),
              QStringLiteral("1600-01-02"));
}

// The field reaches back only to the year 100. A stored day before it is
// shown as that day, never as the field's own first day, and is saved as
// stored until the user picks another; going back to the first day again
// means the stored day once more.
TEST_F(EditorSheetsTest, ADueDayBeforeTheYear100IsShownAsStored) {
    start();
    const Site harbor = siteRecord(QStringLiteral("Harbor Point"));
    const struct {
        QDate day;
        const char* year;
    } cases[] = {{QDate(1, 1, 1), "0001"}, {QDate(50, 3, 4), "0050"}, {QDate(99, 12, 31), "0099"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        PunchItem item = punchRecord(QStringLiteral("Old callback"));
        item.siteId = harbor.id;
        item.dueDate = c.day;
        PunchEditorSheet sheet(item, {harbor}, QDate(2024, 5, 10), state.get(), &window);
        QDateEdit* field = sheet.dueDateField();
        auto savedDay = [&]() -> std::string {
            const std::optional<PunchEditorResult> result = sheet.result();
            const auto* update = result ? std::get_if<PunchEditorUpdate>(&*result) : nullptr;
            return update ? update->changes.toJson()
                                .value(QStringLiteral("due_date"))
                                .toString()
                                .toStdString()
                          : "no update";
        };
        const QString shown = field->text();
        EXPECT_EQ(shown.toStdString(),
                  QLocale().toString(c.day, field->displayFormat()).toStdString());
        EXPECT_TRUE(shown.contains(QLatin1String(c.year))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QLatin1String("0100"))) << shown.toStdString();
        EXPECT_EQ(savedDay(), c.day.toString(Qt::ISODate).toStdString());

        field->setDate(QDate(100, 1, 5));
        EXPECT_EQ(field->text().toStdString(),
                  QLocale().toString(QDate(100, 1, 5), field->displayFormat()).toStdString());
        EXPECT_EQ(savedDay(), "0100-01-05");

        field->setDate(field->minimumDate());
        EXPECT_EQ(field->text().toStdString(), shown.toStdString());
        EXPECT_EQ(savedDay(), c.day.toString(Qt::ISODate).toStdString());
    }
}

} // namespace
