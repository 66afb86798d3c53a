/*
 * Drives the settings screen's real widgets through ScreenFixture. It covers which roles may save,
 * how a failed save and a retry behave, how names are trimmed before they are sent, theme and link
 * handling, and the delete-account sheet. Backend answers are scripted with a failure string, and
 * a Gate holds a write open so the in-flight state can be checked. Each test calls start,
 * optionally with a role, before show.
 */
#include "features/support/ScreenFixture.h"

#include "components/FormErrorText.h"
#include "components/records/SegmentedPicker.h"
#include "config/Config.h"
#include "features/settings/DeleteAccountSheet.h"
#include "features/settings/SettingsView.h"
#include "features/settings/SettingsViewModel.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>

using namespace tw::test;

namespace {

// An empty fixture subclass, so the TEST_F cases share ScreenFixture's setup under this name.
class SettingsViewTest : public ScreenFixture {};

TEST_F(SettingsViewTest, SaveChangesOnlyForThoseWhoManageTheProject) {
    // Only owner, admin and projectManager may save; every other role sees Save disabled but can
    // still edit and delete its account.
    const std::pair<Role, bool> cases[] = {
        {Role::owner, true},         {Role::admin, true},          {Role::projectManager, true},
        {Role::siteLead, false},     {Role::fieldTech, false},     {Role::subcontractor, false},
        {Role::clientViewer, false}, {Role::readOnly, false},      {Role::member, false},
    };
    for (const auto& [role, allowed] : cases) {
        SCOPED_TRACE(rawValue(role).toStdString());
        // TearDown before each start, so every role gets fresh fixture state and a new view
        // instead of reusing the previous role's.
        TearDown();
        start(role);
        auto* view = show<SettingsView>();
        EXPECT_EQ(view->saveButton()->isEnabled(), allowed);
        EXPECT_TRUE(view->orgNameField()->isEnabled()) << "the fields stay editable";
        EXPECT_TRUE(view->deleteAccountButton()->isEnabled()) << "every role may delete itself";
    }
}

TEST_F(SettingsViewTest, AFailedSaveKeepsTheTypedNamesAndTheNextSaveSucceeds) {
    start();
    auto* view = show<SettingsView>();
    EXPECT_EQ(view->orgNameField()->text(), organization.name) << "filled on show";
    EXPECT_EQ(view->companyNameField()->text(), QString());

    // The field is cleared first, so that after typing it holds exactly "  Harbor Security ",
    // leading and trailing spaces included.
    view->orgNameField()->setText(QString());
    QTest::keyClicks(view->orgNameField(), QStringLiteral("  Harbor Security "));
    QTest::keyClicks(view->companyNameField(), QStringLiteral(" Acme "));
    // The next organization write fails with this text, which the view must show unchanged in its
    // error label.
    organizations.table.writeFailure = QStringLiteral("Could not connect to the server.");
    view->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view->errorLabel()->isVisible(); }));
    EXPECT_EQ(view->errorLabel()->text(), QStringLiteral("Could not connect to the server."));
    EXPECT_FALSE(view->statusLabel()->isVisible());
    EXPECT_EQ(view->orgNameField()->text(), QStringLiteral("  Harbor Security "));
    EXPECT_EQ(state->organization()->name, organization.name) << "the state is unchanged";

    organizations.table.writeFailure.reset();
    Gate gate;
    // The gated write waits until gate.open(), so the save stays in flight while the button and
    // error label are checked.
    organizations.table.writeGate = &gate;
    view->saveButton()->click();
    drainEvents();
    EXPECT_FALSE(view->saveButton()->isEnabled()) << "disabled while the save runs";
    EXPECT_FALSE(view->errorLabel()->isVisible()) << "a new save clears the old error";
    // A click while the button is disabled: renames ends at 2, the failed save and the gated one,
    // so this click sends nothing.
    view->saveButton()->click();
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return view->statusLabel()->isVisible(); }));
    EXPECT_EQ(view->statusLabel()->text(), QStringLiteral("Saved."));
    ASSERT_EQ(organizations.renames.size(), 2);
    // The name is sent trimmed, "Harbor Security", while the company keeps its spaces, " Acme ".
    EXPECT_EQ(organizations.renames.last().name, QStringLiteral("Harbor Security"));
    EXPECT_EQ(organizations.renames.last().companyName, QStringLiteral(" Acme "));
    EXPECT_EQ(state->organization()->name, QStringLiteral("Harbor Security"));
    // After the save the field keeps what was typed, spaces included, even though the stored name
    // is trimmed.
    EXPECT_EQ(view->orgNameField()->text(), QStringLiteral("  Harbor Security "))
        << "the same workspace coming back does not refill";
    QTest::keyClicks(view->orgNameField(), QStringLiteral("x"));
    EXPECT_TRUE(view->statusLabel()->isVisible()) << "typing keeps Saved.";
}

// nameToSend drops spaces, tabs and no-break spaces but keeps line breaks ("Two\n" stays).
// companyNameToSend gives nullopt for blank text and the text unchanged otherwise.
TEST_F(SettingsViewTest, WhatTheNamesSendAsTyped) {
    struct Case {
        QString name;
        QString sentName;
        QString company;
        std::optional<QString> sentCompany;
    };
    const Case cases[] = {
        {QStringLiteral("   "), QString(), QString(), std::nullopt},
        {QStringLiteral("\tName\u00A0"), QStringLiteral("Name"), QStringLiteral(" \t "), std::nullopt},
        {QStringLiteral("Two\n"), QStringLiteral("Two\n"), QStringLiteral(" Acme "), QStringLiteral(" Acme ")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SettingsViewModel::nameToSend(c.name), c.sentName);
        EXPECT_EQ(SettingsViewModel::companyNameToSend(c.company), c.sentCompany);
    }
}

TEST_F(SettingsViewTest, ThemeAccountAndPages) {
    start(Role::fieldTech);
    auto* view = show<SettingsView>();
    view->themePicker()->setCurrentIndex(2);
    // The signal is emitted by hand after setCurrentIndex; index 2 gives AppTheme::Dark, stored as
    // "dark".
    Q_EMIT view->themePicker()->currentIndexChanged(2);
    EXPECT_EQ(state->theme(), AppTheme::Dark);
    EXPECT_EQ(settings->value(AppState::kThemeKey).toString(), QStringLiteral("dark"));
    state->setTheme(AppTheme::Light);
    // The picker follows state changes made elsewhere: setting Light moves it to index 1.
    EXPECT_EQ(view->themePicker()->currentIndex(), 1) << "follows the preferences window";

    EXPECT_TRUE(view->accountRows()->isRowVisible(0));
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("signedInEmail"))->text(),
              QStringLiteral("lee@example.com"));
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("membershipRole"))->text(),
              QStringLiteral("Field Tech"));
    view->webAppButton()->click();
    view->findChild<QPushButton*>(QStringLiteral("privacyButton"))->click();
    // The opener records URLs in click order, web app first, then privacy.
    EXPECT_EQ(opener.opened, (QList<QUrl>{Config::webAppURL(), Config::privacyURL()}));
}

TEST_F(SettingsViewTest, TheDeleteSheetNeedsDeleteExactlyAndShowsTheEmailAsText) {
    start();
    // Only exactly "DELETE" enables the button; lower case, mixed case and a leading or trailing
    // space all leave it disabled.
    const std::pair<QString, bool> cases[] = {
        {QString(), false},
        {QStringLiteral("delete"), false},
        {QStringLiteral("Delete"), false},
        {QStringLiteral(" DELETE"), false},
        {QStringLiteral("DELETE "), false},
        {QStringLiteral("DELETE"), true},
    };
    // An email containing markup checks that it is shown as text: the label's plain text must
    // contain the literal "<b>x</b>&co" characters.
    DeleteAccountSheet sheet(QStringLiteral("<b>x</b>&co@example.com"), &window);
    for (const auto& [typed, enabled] : cases) {
        sheet.confirmationField()->setText(typed);
        EXPECT_EQ(sheet.deleteButton()->isEnabled(), enabled) << typed.toStdString();
    }
    sheet.setWorking(true);
    EXPECT_FALSE(sheet.deleteButton()->isEnabled());
    EXPECT_FALSE(sheet.cancelButton()->isEnabled());

    QTextDocument shown;
    shown.setHtml(sheet.warningLabel()->text());
    EXPECT_TRUE(shown.toPlainText().contains(QStringLiteral("delete <b>x</b>&co@example.com and")))
        << shown.toPlainText().toStdString();
    // With an empty email the warning falls back to wording about "your account".
    shown.setHtml(DeleteAccountSheet::warningHtml(QString()));
    EXPECT_TRUE(shown.toPlainText().startsWith(
        QStringLiteral("This will permanently delete your account and any workspace")));
}

TEST_F(SettingsViewTest, AFailedDeletionKeepsTheSheetAndShowsWhyThenASecondTrySignsOut) {
    start(Role::readOnly);
    auto* view = show<SettingsView>();
    view->deleteAccountButton()->click();
    // QPointer, because a successful deletion signs out and the sheet may be deleted; the last
    // check allows for that.
    QPointer<DeleteAccountSheet> sheet = view->deleteSheet();
    ASSERT_TRUE(sheet && sheet->isVisible());
    sheet->confirmationField()->setText(QStringLiteral("DELETE"));
    // The deletion fails with this reason, which must appear both on the sheet and in
    // state->lastError, with the phase still Ready.
    account.failure = QStringLiteral("Transfer ownership of your workspace first.");
    sheet->deleteButton()->click();
    ASSERT_TRUE(waitUntil([&] { return sheet->errorLabel()->isVisible(); }));
    EXPECT_EQ(sheet->errorLabel()->text(), QStringLiteral("Transfer ownership of your workspace first."));
    EXPECT_EQ(state->lastError(), QStringLiteral("Transfer ownership of your workspace first."));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->confirmationField()->text(), QStringLiteral("DELETE"));
    EXPECT_TRUE(sheet->deleteButton()->isEnabled());
    EXPECT_TRUE(sheet->cancelButton()->isEnabled());
    EXPECT_EQ(state->phase(), Phase::Ready);

    account.failure.reset();
    Gate gate;
    account.gate = &gate;
    sheet->deleteButton()->click();
    drainEvents();
    EXPECT_FALSE(sheet->deleteButton()->isEnabled());
    EXPECT_FALSE(sheet->cancelButton()->isEnabled());
    // reject() while the deletion runs leaves the sheet open.
    sheet->reject();
    EXPECT_TRUE(sheet->isVisible()) << "no cancelling mid-way";
    sheet->deleteButton()->click();
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return state->phase() == Phase::SignedOut; }));
    // deletions is 2, the failed try and the gated one, so the click during the run sent nothing.
    EXPECT_EQ(account.deletions, 2);
    EXPECT_TRUE(!sheet || !sheet->isVisible());
}

} // namespace
