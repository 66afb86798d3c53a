/*
 * Shows the team and settings screens over real team and organization services whose client
 * reaches the backend through an address the test can stop and start. Each test types input, stops
 * the backend, presses the confirming button and checks that the failure is shown while the typed
 * text stays and the button stays enabled. It then starts the backend again, presses the same
 * button and checks the write reached the backend, and for invitations that exactly one mail went
 * out.
 */
#include "BackendFixture.h"
#include "features/support/BackendOutbox.h"
#include "features/support/ScreenFixture.h"
#include "features/support/SwitchableBackend.h"

#include "components/FormErrorText.h"
#include "features/settings/SettingsView.h"
#include "features/team/InviteSheet.h"
#include "features/team/TeamView.h"
#include "features/team/TeamViewModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace services_test;
using namespace tw::test;

namespace {

// The screens over the real services, reaching the local backend through an
// address the test can take down and bring back.
class StoppedBackendTest : public ScreenFixture {
protected:
    // Uses its own client on the switchable address instead of the owner's client, so stopping the
    // backend cuts off only these services.
    void startAsOwner() {
        owner = newOwner(QStringLiteral("stopped"));
        client = std::make_unique<BackendClient>(QUrl(backend.url()), TestBackend::anonKey(), &store);
        // Signing in stores the owner's session in `store`, which the client was given.
        run(client->auth().signIn(owner.user->account.email, owner.user->account.password));
        realTeam = std::make_unique<TeamService>(*client);
        realOrganizations = std::make_unique<OrganizationService>(*client);
        start(Role::owner);
        // The real services are put in place before the organization is set on the state.
        services.team = realTeam.get();
        services.organizations = realOrganizations.get();
        state->setOrganization(owner.organization);
    }

    // Declared first, so it is destroyed after the client that uses its address.
    SwitchableBackend backend;
    Owner owner;
    // Declared before `client`, which holds its address, so the store outlives it.
    InMemorySessionStore store;
    std::unique_ptr<BackendClient> client;
    std::unique_ptr<TeamService> realTeam;
    std::unique_ptr<OrganizationService> realOrganizations;
};

TEST_F(StoppedBackendTest, AnInvitationFailsWhileStoppedKeepsTheSheetAndGoesOutOnceBack) {
    startAsOwner();
    auto* view = show<TeamView>();
    // Waits for the first load to finish, so the later error comes only from the invitation.
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel().isLoading(); }, 20000));
    view->inviteButton()->click();
    // Held through QPointer so the check after success still works if the sheet has been deleted
    // instead of hidden.
    QPointer<InviteSheet> sheet = qobject_cast<InviteSheet*>(view->openSheet());
    ASSERT_TRUE(sheet);
    const QString email = TestBackend::uniqueEmail(QStringLiteral("stopped-invitee"));
    sheet->emailField()->setText(email);

    // Stopped only after the address is typed, so only the confirm meets the stopped backend.
    backend.stop();
    sheet->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view->viewModel().error().has_value(); }, 20000));
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_FALSE(view->viewModel().error()->isEmpty());
    // The reason is said in the sheet, which covers the screen's error view.
    EXPECT_TRUE(sheet->errorText()->isVisible());
    EXPECT_EQ(sheet->errorText()->text(), *view->viewModel().error());
    EXPECT_EQ(sheet->emailField()->text(), email);
    EXPECT_TRUE(sheet->confirmButton()->isEnabled());
    // No mail in the outbox shows the failed attempt sent nothing.
    EXPECT_EQ(mailsTo(email), 0);

    backend.start();
    sheet->confirmButton()->click();
    // Success closes the sheet; either a deleted or a hidden sheet counts.
    ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->isVisible(); }, 20000));
    ASSERT_EQ(view->viewModel().pendingInvites().size(), 1);
    EXPECT_EQ(view->viewModel().pendingInvites().first().email, email);
    // Exactly one mail: the one from the retry.
    EXPECT_EQ(mailsTo(email), 1);
}

TEST_F(StoppedBackendTest, ASaveFailsWhileStoppedKeepsTheTextAndSucceedsOnceBack) {
    startAsOwner();
    auto* view = show<SettingsView>();
    view->orgNameField()->clear();
    // Typed key by key into the cleared field, as a user would.
    QTest::keyClicks(view->orgNameField(), QStringLiteral("Back Online Security"));

    backend.stop();
    view->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view->errorLabel()->isVisible(); }, 20000));
    EXPECT_FALSE(view->errorLabel()->text().isEmpty());
    EXPECT_EQ(view->orgNameField()->text(), QStringLiteral("Back Online Security"));
    EXPECT_TRUE(view->saveButton()->isEnabled());

    backend.start();
    view->saveButton()->click();
    // The status label showing is the sign the save went through.
    ASSERT_TRUE(waitUntil([&] { return view->statusLabel()->isVisible(); }, 20000));
    EXPECT_FALSE(view->errorLabel()->isVisible());
    EXPECT_EQ(sql("select name from organizations where id = $1", {idText(owner.orgId())}).value(0),
              QStringLiteral("Back Online Security"));
}

} // namespace
