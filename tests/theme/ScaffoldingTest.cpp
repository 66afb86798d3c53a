/*
 * Covers the shared UI scaffolding widgets. For AsyncContent it checks the pure panelFor rule,
 * then the widget that shows exactly one panel (spinner, error or content) for a given
 * loading/error state. It also checks that Spinner animates only while shown and that
 * EmptyStateView creates its button only when both a label and an action exist. SectionHeader's
 * subtitle and trailing widget are optional. BrandTag upper-cases its text, while StatusPill keeps
 * its text as given.
 */
#include "components/AsyncContent.h"
#include "components/EmptyStateView.h"
#include "components/SectionHeader.h"
#include "components/Spinner.h"
#include "theme/BrandTag.h"
#include "theme/StatusPill.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Panel = AsyncContent::Panel;

// Loading takes precedence over any error, and an error that is present, even an empty string,
// takes precedence over content.
TEST(AsyncContentRule, LoadingWinsOverErrorAndAnyErrorOverContent) {
    struct Case {
        bool loading;
        std::optional<QString> error;
        Panel expected;
    };
    const Case cases[] = {
        {true, QStringLiteral("boom"), Panel::Spinner},
        {true, std::nullopt, Panel::Spinner},
        {false, QStringLiteral("boom"), Panel::Error},
        {false, QString(), Panel::Error}, // present but empty still shows the panel
        {false, std::nullopt, Panel::Content},
    };
    for (const Case& c : cases) {
        // The row index comes from pointer difference, so a failure names the table row that
        // broke.
        SCOPED_TRACE(static_cast<int>(&c - cases));
        EXPECT_EQ(AsyncContent::panelFor(c.loading, c.error), c.expected);
    }
}

TEST(AsyncContentView, OnlyTheChosenPanelShowsAndTheContentKeepsItsInput) {
    // The same field is checked again at the end, proving the content panel is hidden and shown
    // rather than rebuilt.
    auto* field = new QLineEdit;
    AsyncContent view(field);
    view.show();
    EXPECT_EQ(view.panel(), Panel::Content);
    EXPECT_TRUE(field->isVisible());
    field->setText(QStringLiteral("typed by the user"));

    // Both flags are set at once. Loading wins, so the retry button stays hidden even though an
    // error exists.
    view.setState(true, QStringLiteral("boom"));
    EXPECT_EQ(view.panel(), Panel::Spinner);
    EXPECT_FALSE(field->isVisible());
    EXPECT_FALSE(view.retryButton()->isVisible());
    auto* spinner = view.findChild<Spinner*>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isVisible());

    // The error set earlier is still there, so dropping loading alone switches to the error panel.
    view.setLoading(false);
    EXPECT_EQ(view.panel(), Panel::Error);
    EXPECT_FALSE(field->isVisible());
    EXPECT_TRUE(view.retryButton()->isVisible());
    EXPECT_FALSE(spinner->isVisible());

    // With neither loading nor error, the content returns with the user's typed text intact.
    view.setError(std::nullopt);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(view.content(), field);
    EXPECT_EQ(field->text(), QStringLiteral("typed by the user"));
}

TEST(SpinnerView, TicksOnlyWhileVisible) {
    QWidget window;
    // Parented to the window, so its visibility and animation follow the window's show and hide.
    auto* spinner = new Spinner(Spinner::Size::Large, &window);
    EXPECT_FALSE(spinner->isAnimating());
    window.show();
    EXPECT_TRUE(spinner->isAnimating());
    window.hide();
    EXPECT_FALSE(spinner->isAnimating());
}

TEST(AsyncContentView, ErrorPanelShowsTheTextAsPlainTextAndRetryAsks) {
    AsyncContent view(new QWidget);
    view.show();
    // Markup-like text is used to show that the error label renders it verbatim as plain text.
    const QString hostile = QStringLiteral("<b>bold?</b> <img src=x>");
    view.setError(hostile);
    EXPECT_EQ(view.errorText(), hostile);
    bool headingFound = false;
    QList<QLabel*> errorLabels;
    // Scans every label: one must carry the fixed heading, and exactly one must carry the error
    // text.
    for (QLabel* label : view.findChildren<QLabel*>()) {
        headingFound |= label->text() == QStringLiteral("Could not load");
        if (label->text() == hostile)
            errorLabels.append(label);
    }
    EXPECT_TRUE(headingFound);
    ASSERT_EQ(errorLabels.size(), 1);
    EXPECT_EQ(errorLabels.first()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(errorLabels.first()->isVisible());

    QSignalSpy retries(&view, &AsyncContent::retryRequested);
    ASSERT_EQ(view.retryButton()->text(), QStringLiteral("Retry"));
    EXPECT_TRUE(view.retryButton()->isEnabled());
    // A single click must emit retryRequested exactly once.
    QTest::mouseClick(view.retryButton(), Qt::LeftButton);
    EXPECT_EQ(retries.count(), 1);
    // Retry does not clear the error by itself: that is the caller's reload.
    EXPECT_EQ(view.panel(), Panel::Error);
}

TEST(EmptyState, ButtonOnlyWithBothLabelAndAction) {
    struct Case {
        std::optional<QString> label;
        bool hasAction;
        bool shows;
    };
    const Case cases[] = {
        {QStringLiteral("New Site"), true, true},
        {QStringLiteral("New Site"), false, false},
        {std::nullopt, true, false},
        {std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        // A fresh counter for each row, captured by reference so the click can be counted.
        int runs = 0;
        // Stays an empty Action unless the row asks for one.
        EmptyStateView::Action action;
        if (c.hasAction)
            action = [&runs] { ++runs; };
        EmptyStateView view(QStringLiteral("building.2"), QStringLiteral("No sites yet"),
                            QStringLiteral("Create your first site."), c.label, action);
        view.show();
        QPushButton* button = view.actionButton();
        // The button exists only in the row with both a label and an action. Otherwise
        // actionButton returns nullptr rather than a hidden button.
        EXPECT_EQ(button != nullptr, c.shows);
        if (button) {
            // This is reached only when a button exists, which per the table means the label is
            // set.
            EXPECT_EQ(button->text(), *c.label);
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(runs, 1);
        }
    }
}

TEST(EmptyState, ActionCanBeWithdrawnWhenTheRoleChanges) {
    EmptyStateView view(QStringLiteral("doc.text"), QStringLiteral("No items"),
                        QStringLiteral("Seed the default checklist."),
                        QStringLiteral("Use Default Template"), [] {});
    view.show();
    ASSERT_NE(view.actionButton(), nullptr);
    // Withdrawing with no label and an empty action removes the button entirely.
    view.setPrimaryAction(std::nullopt, {});
    EXPECT_EQ(view.actionButton(), nullptr);
}

TEST(SectionHeaderView, SubtitleAndTrailingAreOptional) {
    SectionHeader header(QStringLiteral("Sites"));
    header.show();
    EXPECT_EQ(header.subtitle(), std::nullopt);
    // With no subtitle, only the title label is visible.
    for (QLabel* label : header.findChildren<QLabel*>())
        EXPECT_EQ(label->isVisible(), label->text() == QStringLiteral("Sites"));

    header.setSubtitle(QStringLiteral("Job sites and active deployments."));
    auto* button = new QPushButton(QStringLiteral("New Site"));
    header.setTrailing(button);
    QApplication::processEvents(); // a layout shows a new child from the event loop
    EXPECT_TRUE(button->isVisible());
    header.setTrailing(nullptr); // e.g. the role lost its write permission
    EXPECT_EQ(header.trailing(), nullptr);
}

TEST(BrandedLabels, TagUpperCasesAndPillShowsTheTextAsGiven) {
    const BrandTag tag(QStringLiteral("Project Manager"), Brand::accent);
    const StatusPill pill(QStringLiteral("Project Manager"), Brand::primary);
    // The tag shows its text upper-cased, while the pill returns its label unchanged.
    EXPECT_EQ(tag.displayText(), QStringLiteral("PROJECT MANAGER"));
    EXPECT_EQ(pill.label(), QStringLiteral("Project Manager"));
    // A loose bound confirming the tag reserves room for its text.
    EXPECT_GT(tag.sizeHint().width(), 20);
}

} // namespace
