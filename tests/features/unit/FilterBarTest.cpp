/*
 * Checks three things about the filter bars, each on a fresh screen from ScreenFixture. Every
 * screen's filters draw a visible label before the control. The chosen segment of a
 * SegmentedPicker contrasts with its neighbours and with the window in both palettes. A long site
 * name in the assets screen's site filter is elided without widening the filter. The tests use the
 * fixture's start, show, showLoaded and drainEvents, plus the probes chooseInCombo and
 * paintsCurrentEntryAs.
 */
#include "features/support/PaintedPickerLabel.h"
#include "features/support/ScreenFixture.h"
#include "features/support/ScreenProbes.h"

#include "components/ElidingComboBox.h"
#include "components/records/PopupFilter.h"
#include "components/records/SegmentedPicker.h"
#include "features/assets/AssetsView.h"
#include "features/assets/AssetsViewModel.h"
#include "features/punch/PunchView.h"
#include "features/punch/PunchViewModel.h"
#include "features/settings/SettingsView.h"
#include "features/sites/SitesView.h"
#include "features/sites/SitesViewModel.h"
#include "theme/Brand.h"

#include <QAbstractItemView>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace tw::test;

namespace {

// Adds nothing of its own; the window, the fake services and the event pumping all come from
// ScreenFixture.
class FilterBarTest : public ScreenFixture {};

// Each filter names itself on screen, beside it, the way the assets and
// turnover screens always did; a label only for assistive tools is not enough.
TEST_F(FilterBarTest, EveryFilterShowsItsWholeLabelBeforeIt) {
    // One row per screen: how to show it and the label texts its filters must draw.
    const struct {
        const char* screen;
        std::function<QWidget*()> show;
        QStringList labels;
    } cases[] = {
        {"sites", [this]() -> QWidget* { return showLoaded<SitesView>(); },
         {"Status"}},
        {"punch", [this]() -> QWidget* { return showLoaded<PunchView>(); },
         {"Status", "Priority"}},
        {"assets", [this]() -> QWidget* { return showLoaded<AssetsView>(); },
         {"Site", "Status"}},
        {"settings", [this]() -> QWidget* { return show<SettingsView>(); },
         {"Theme"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        // Each case tears the previous screen down and starts again, so screens never share one
        // window or one set of fake tables.
        TearDown();
        start();
        QWidget* screen = c.show();
        drainEvents();
        for (const QString& text : c.labels) {
            SCOPED_TRACE(text.toStdString());
            QLabel* label = nullptr;
            // A label counts only when its own text and its parent's accessible name both equal
            // the expected text, so the label must sit inside the filter it names; if several
            // match, the last one found is kept.
            for (QLabel* candidate : screen->findChildren<QLabel*>()) {
                const QWidget* filter = candidate->parentWidget();
                if (candidate->text() == text && filter->accessibleName() == text)
                    label = candidate;
            }
            ASSERT_TRUE(label) << "no label drawn for the filter";
            EXPECT_TRUE(label->isVisible());
            // A width below the size hint means the text is being clipped.
            EXPECT_GE(label->width(), label->sizeHint().width()) << "the label is cut";
            // Every other visible widget inside the filter must begin at or right of the label.
            // QRect::right() is x + width - 1, so a label at x 0 and width 40 gives 39.
            for (QWidget* control : label->parentWidget()->findChildren<QWidget*>()) {
                if (control != label && control->isVisible()) {
                    EXPECT_GE(control->x(), label->geometry().right()) << "the label comes first";
                }
            }
        }
    }
}

// The style draws a chosen tool button only a shade off its neighbours; in the
// dark theme the chosen filter could not be told apart.
TEST_F(FilterBarTest, TheChosenSegmentStandsOutInBothThemes) {
    // The same picker is built afresh under each brand palette, so neither theme inherits the
    // other's colours.
    for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
        SCOPED_TRACE(scheme == ColorScheme::Dark ? "dark" : "light");
        QWidget host;
        host.setPalette(Brand::palette(scheme));
        host.setAutoFillBackground(true);
        // Four segments with index 2 chosen; the other indices 0, 1 and 3 are compared against it
        // below.
        SegmentedPicker picker(QStringLiteral("Status"),
                               {QStringLiteral("All"), QStringLiteral("Active"),
                                QStringLiteral("Pending"), QStringLiteral("Closed")},
                               &host);
        picker.setCurrentIndex(2);
        // A 20-pixel margin with the picker moved to (10, 10) leaves a 10-pixel band of window
        // colour around it, which the last check samples.
        host.resize(picker.sizeHint() + QSize(20, 20));
        picker.move(10, 10);
        host.show();
        drainEvents();
        const QImage image = host.grab().toImage();
        // Inside a segment, clear of its text and its edge.
        auto fill = [&](int index) {
            const QWidget* segment = picker.segment(index);
            return image.pixelColor(segment->mapTo(&host, QPoint(4, segment->height() / 2)));
        };
        const QColor chosen = fill(2);
        for (const int other : {0, 1, 3})
            EXPECT_GE(Brand::contrast(chosen, fill(other)), 2.0) << "segment " << other;
        EXPECT_GE(Brand::contrast(chosen, host.palette().color(QPalette::Window)), 2.0);
    }
}

// Chooses a long site name in the assets screen's site filter and checks the filter stays narrow
// while the text is cut with an ellipsis.
TEST_F(FilterBarTest, ALongSiteNameInTheSiteFilterEndsInAnEllipsis) {
    start();
    const QString longName =
        QStringLiteral("Riverside Distribution Center North Campus Building Seven");
    sites.table.rows = {siteRecord(longName), siteRecord(QStringLiteral("Harbor Point"))};
    auto* view = showLoaded<AssetsView>();
    PopupFilter* filter = view->siteFilter();
    // Asserted because every check below reads the chosen entry.
    ASSERT_TRUE(chooseInCombo(filter->comboBox(), longName));
    drainEvents();
    EXPECT_LE(filter->width(), 180) << "the filter keeps its width";
    const QString shown = filter->comboBox()->shownText();
    // U+2026 is the ellipsis; removing it must leave a true prefix of the name that is shorter
    // than the whole name.
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(longName.startsWith(shown.chopped(1)));
    EXPECT_LT(shown.size(), longName.size());
    EXPECT_TRUE(paintsCurrentEntryAs(filter->comboBox(), shown))
        << "the filter paints the name ending in \"…\"";
    // The popup list elides on the right as well, not only the closed box.
    EXPECT_EQ(filter->comboBox()->view()->textElideMode(), Qt::ElideRight)
        << "the open list ends long names in \"…\" too";
}

} // namespace
