/*
 * Draws controls on each brand surface in the light and dark palettes, grabs what was painted and
 * checks measured contrast against the brand thresholds: outlines against the surface, text
 * against its own fill. The first test builds a column of generic and branded controls on a
 * ContrastSurfacePanel for every surface. The second measures two controls inside the real punch
 * editor sheet and team view. ApplicationPaletteForContrast must be alive before any widget is
 * created or started, so that everything paints in the chosen scheme. LowestRatios gathers the
 * minimum ratio per kind across all iterations and prints them once the test body ends.
 */
#include "features/support/PaintedContrast.h"
#include "features/support/ScreenFixture.h"

#include "components/ElidingComboBox.h"
#include "components/ProminentButton.h"
#include "components/records/SegmentedPicker.h"
#include "features/punch/PunchEditorSheet.h"
#include "features/team/PendingInvitesCard.h"
#include "features/team/TeamView.h"
#include "features/team/TeamViewModel.h"
#include "theme/Brand.h"
#include "theme/StatusPill.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <iostream>
#include <map>

using namespace tw::test;

namespace {

// Gives the label used in trace messages and report keys; every scheme other than Dark is reported
// as light.
const char* contrastSchemeName(ColorScheme scheme) {
    return scheme == ColorScheme::Dark ? "dark" : "light";
}

// A panel of one surface colour, as a screen, a sheet or a card is.
class ContrastSurfacePanel : public QWidget {
public:
    // Child controls inherit this palette, so they draw with the scheme's roles while the panel
    // itself paints the given surface.
    ContrastSurfacePanel(ColorScheme scheme, const QColor& surface) : m_surface(surface) {
        setPalette(Brand::palette(scheme));
    }

protected:
    // Fills the whole rect with the surface and draws nothing else, so every pixel no child paints
    // is the colour outlines are measured against.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_surface); }

private:
    QColor m_surface;
};

// Maps a rect from a control's own coordinates into the host's, which are also the grabbed image's
// pixel coordinates. Only the corner is mapped and the size is kept: area (0,0,20,20) in a control
// placed at (16,16) becomes (16,16,20,20). As QWidget::mapTo requires, host must be an ancestor of
// control.
QRect rectInHost(const QWidget* host, const QWidget* control, QRect area) {
    return QRect(control->mapTo(host, area.topLeft()), area.size());
}

// Asks the box's own style where it paints the indicator, so only the square is measured and not
// the label beside it.
QRect checkBoxIndicatorIn(const QWidget* host, const QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    return rectInHost(host, box,
                      box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box));
}

// The lowest ratio met by each kind of control, per appearance, for the report.
struct LowestRatios {
    std::map<std::string, double> ratios;
    // The first ratio for a kind is stored and later ones keep the lower, so 4.8, then 3.2, then
    // 5.0 leaves 3.2.
    void note(const std::string& kind, double ratio) {
        auto [it, added] = ratios.emplace(kind, ratio);
        if (!added)
            it->second = std::min(it->second, ratio);
    }
    // Runs when the test body leaves scope, including after a failed ASSERT returns early;
    // std::map prints the kinds in sorted order.
    ~LowestRatios() {
        for (const auto& [kind, ratio] : ratios)
            std::cout << "[contrast] " << kind << " " << ratio << "\n";
    }
};

// The program draws in the application's palette of the chosen appearance.
class ApplicationPaletteForContrast {
public:
    // Saves the current application palette and installs the scheme's; the destructor puts the
    // saved one back, so the next scheme or test starts from the earlier palette.
    explicit ApplicationPaletteForContrast(ColorScheme scheme) : m_saved(QApplication::palette()) {
        QApplication::setPalette(Brand::palette(scheme));
    }
    ~ApplicationPaletteForContrast() { QApplication::setPalette(m_saved); }

private:
    QPalette m_saved;
};

class ControlContrastTest : public ScreenFixture {};

// Every control is drawn on every surface of each appearance, and what is
// painted is measured: outlines at 3:1 against the surface, labels at 4.5:1
// against their own fill.
TEST_F(ControlContrastTest, ControlsReadOnEverySurfaceInBothThemes) {
    // One collector spans both schemes and every surface, so each kind is reported once with its
    // worst case overall.
    LowestRatios lowest;
    for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
        const ApplicationPaletteForContrast appearance(scheme);
        for (const QColor& surface : Brand::surfaces(scheme)) {
            SCOPED_TRACE(std::string(contrastSchemeName(scheme)) + " on " +
                         surface.name().toStdString());
            // The layout and the controls added to it become children of this stack panel, so all
            // of them are deleted at the end of each surface iteration.
            ContrastSurfacePanel host(scheme, surface);
            auto* column = new QVBoxLayout(&host);
            column->setContentsMargins(16, 16, 16, 16);
            column->setSpacing(14);
            auto* box = new QCheckBox(QStringLiteral("Has due date"));
            auto* field = new QLineEdit;
            auto* picker = new ElidingComboBox;
            picker->addItem(QStringLiteral("Active"));
            auto* day = new QDateEdit(QDate(2024, 5, 10));
            day->setCalendarPopup(true);
            auto* plain = new QPushButton(QStringLiteral("Cancel"));
            auto* prominent = new ProminentButton(QStringLiteral("Create"));
            prominent->setTint(Brand::primary);
            auto* destroy = new ProminentButton(QStringLiteral("Delete"));
            destroy->setTint(Brand::danger);
            auto* segments = new SegmentedPicker(
                QStringLiteral("Status"),
                {QStringLiteral("All"), QStringLiteral("Open"), QStringLiteral("Resolved")});
            // Choosing the middle segment leaves segments 0 and 2 unchosen to be measured by
            // outline, and segment 1 to be measured by its fill.
            segments->setCurrentIndex(1);
            // A chosen row, as the sidebar's destination and a table's selection are drawn.
            auto* rows = new QListWidget;
            rows->addItems({QStringLiteral("Dashboard"), QStringLiteral("Team")});
            rows->setCurrentRow(1);
            // A fixed, small size keeps the list from stretching the column and keeps the chosen
            // row in view.
            rows->setFixedSize(200, 60);
            QList<StatusPill*> pills;
            for (const DynamicColor& color :
                 {Brand::accent, Brand::success, Brand::danger, Brand::warn, Brand::textMuted})
                pills.append(new StatusPill(QStringLiteral("PENDING"), color));
            // Left alignment keeps each control at its own width instead of stretching it across
            // the column.
            for (QWidget* w : std::initializer_list<QWidget*>{box, field, picker, day, plain,
                                                              prominent, destroy, segments, rows})
                column->addWidget(w, 0, Qt::AlignLeft);
            auto* pillRow = new QHBoxLayout;
            pillRow->setSpacing(14);
            for (StatusPill* pill : pills)
                pillRow->addWidget(pill);
            pillRow->addStretch(1);
            column->addLayout(pillRow);
            field->setMinimumWidth(200);
            picker->setMinimumWidth(200);
            // The host is widened 40 px past its hint so the right-hand outlines do not touch the
            // panel edge.
            host.resize(host.sizeHint() + QSize(40, 0));
            host.show();
            drainEvents();
            // Every control here is a direct child of the host, so its geometry() is already in
            // image coordinates.
            const QImage image = host.grab().toImage();
            const std::string theme = contrastSchemeName(scheme);

            // Both helpers note the ratio before the expectation, so failing values also show in
            // the report.
            auto outline = [&](const std::string& kind, double ratio) {
                lowest.note(theme + " outline: " + kind, ratio);
                EXPECT_GE(ratio, Brand::outlineContrast) << kind << " outline";
            };
            auto text = [&](const std::string& kind, double ratio) {
                lowest.note(theme + " text: " + kind, ratio);
                EXPECT_GE(ratio, Brand::textContrast) << kind << " text";
            };
            outline("check box", outlineContrastOf(image, checkBoxIndicatorIn(&host, box)));
            outline("field border", outlineContrastOf(image, field->geometry()));
            outline("picker", outlineContrastOf(image, picker->geometry()));
            outline("date field", outlineContrastOf(image, day->geometry()));
            outline("button", outlineContrastOf(image, plain->geometry()));
            // A 4 px inset leaves the border and the surface around it out of the area measured
            // for text.
            text("button", textContrastIn(image, plain->geometry().adjusted(4, 4, -4, -4)));
            for (ProminentButton* button : {prominent, destroy})
                text("filled button",
                     textContrastIn(image, button->geometry().adjusted(4, 4, -4, -4)));
            for (int i = 0; i < 3; ++i) {
                // Segments live inside the picker, so their rects must be mapped into host
                // coordinates.
                const QWidget* segment = segments->segment(i);
                const QRect shape = rectInHost(&host, segment, segment->rect());
                text("segment", textContrastIn(image, shape.adjusted(3, 3, -3, -3)));
                if (i != 1)
                    outline("segment", outlineContrastOf(image, shape));
            }
            // The chosen segment is told by its fill.
            const QWidget* chosen = segments->segment(1);
            const QRect chosenShape = rectInHost(&host, chosen, chosen->rect());
            // The chosen segment's commonest colour is compared with the surface and held to the
            // outline threshold, since its fill is what sets it apart.
            outline(
                "chosen segment fill",
                Brand::contrast(commonestColor(image, chosenShape.adjusted(3, 3, -3, -3)), surface));
            // visualItemRect is in viewport coordinates, so it is mapped from the viewport rather
            // than from the list.
            const QRect chosenRow = rows->visualItemRect(rows->currentItem());
            text("chosen row",
                 textContrastIn(image, rectInHost(&host, rows->viewport(), chosenRow)));
            for (StatusPill* pill : pills)
                text("pill", textContrastIn(image, pill->geometry().adjusted(2, 1, -2, -1)));
        }
    }
}

// The two the eye missed: the unchecked "Has due date" box of the punch
// sheet and the "Revoke" of a pending invitation, in the screens themselves.
TEST_F(ControlContrastTest, TheDueDateBoxAndRevokeReadInBothThemes) {
    LowestRatios lowest;
    for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
        SCOPED_TRACE(contrastSchemeName(scheme));
        // The fixture is torn down and started again by hand for each scheme, with start placed
        // after the palette so the new screens paint in it.
        TearDown();
        const ApplicationPaletteForContrast appearance(scheme);
        start();
        const std::string theme = contrastSchemeName(scheme);

        const Site harbor = siteRecord(QStringLiteral("Harbor Point"));
        auto* sheet =
            new PunchEditorSheet(std::nullopt, {harbor}, QDate(2024, 5, 10), state.get(), &window);
        window.show();
        sheet->present();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        drainEvents();
        QCheckBox* box = sheet->dueDateToggle();
        // The unchecked indicator is the one measured, so the sheet must open with the box
        // unchecked.
        ASSERT_FALSE(box->isChecked());
        const QImage painted = sheet->grab().toImage();
        const double boxRatio = outlineContrastOf(painted, checkBoxIndicatorIn(sheet, box));
        lowest.note(theme + " \"Has due date\" box", boxRatio);
        EXPECT_GE(boxRatio, Brand::outlineContrast);
        // The sheet is removed before the team view is shown.
        delete sheet;

        // A single pending invitation makes revoke button 0 exist once the card is filled.
        team.invites.rows = {invite(QStringLiteral("sam@example.com"))};
        auto* view = show<TeamView>();
        ASSERT_TRUE(waitUntil([&] { return view->invitesCard()->revokeButton(0) != nullptr; }));
        drainEvents();
        QPushButton* revoke = view->invitesCard()->revokeButton(0);
        // Hovering makes the button paint in its hover state, so that is the state whose contrast
        // is measured.
        QTest::mouseMove(revoke);
        drainEvents();
        const QImage image = view->grab().toImage();
        const QRect shape = rectInHost(view, revoke, revoke->rect());
        const double revokeText = textContrastIn(image, shape.adjusted(4, 4, -4, -4));
        lowest.note(theme + " \"Revoke\" text", revokeText);
        EXPECT_GE(revokeText, Brand::textContrast);
        const double revokeOutline = outlineContrastOf(image, shape);
        lowest.note(theme + " \"Revoke\" outline", revokeOutline);
        EXPECT_GE(revokeOutline, Brand::outlineContrast);
        delete view;
    }
}

} // namespace
