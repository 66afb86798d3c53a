// An invitation followed end to end as the invitee would: the owner invites
// through the program's team service, the invitee opens the mailed link in a
// real browser and creates their account on the page, and the program's
// workspace load as that user then finds the workspace in the invited role.

#include "BackendFixture.h"
#include "WebDriver.h"

#include "RunTask.h"
#include "services/OrganizationService.h"
#include "services/TeamService.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace services_test;

namespace {

// Scans the outbox's .eml files in name order and returns the join link from the first mail with a
// line "To: <email>"; it gives an empty string when no mail matches or the mail holds no link.
QString invitationLink(const QString& email) {
    const QDir outbox(QDir(tw::test::TestBackend::env().dir).filePath("outbox"));
    // \S+ stops at whitespace, so the link ends at the first space or line break after the token.
    const QRegularExpression link(QStringLiteral(R"(http://\S+/account/join\?token=\S+)"));
    for (const QString& name : outbox.entryList({"*.eml"}, QDir::Files, QDir::Name)) {
        QFile f(outbox.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        // The newline right after the address keeps a longer address that starts with this one
        // from matching.
        if (text.contains("To: " + email + '\n'))
            return link.match(text).captured(0);
    }
    return {};
}

TEST(InvitationInABrowser, TheInviteeCreatesTheirAccountOnThePageAndFindsTheWorkspace) {
    if (const std::optional<QString> why = browser_test::WebDriver::missing())
        GTEST_SKIP() << "no browser for this test: " << why->toStdString();

    Owner owner = newOwner(QStringLiteral("browser-owner"));
    const QString email = tw::test::TestBackend::uniqueEmail(QStringLiteral("browser-invitee"));
    // run blocks until the invite call has returned or thrown.
    run(TeamService(owner.client()).createInvite(owner.orgId(), email, Role::projectManager, 7));
    const QString link = invitationLink(email);
    ASSERT_FALSE(link.isEmpty()) << "no invitation mail to " << email.toStdString();

    const QString password = QStringLiteral("browser-pass-1");
    {
        browser_test::WebDriver browser;
        browser.open(link);
        EXPECT_TRUE(browser.title().startsWith("Join ")) << browser.title().toStdString();
        // find waits up to the implicit timeout for the join page's field before typing.
        browser.type(browser.find(QStringLiteral("#password")), password);
        browser.click(browser.find(QStringLiteral("#sign-up")));
        // On failure the page source is printed to show what the page said instead.
        ASSERT_TRUE(browser.title().startsWith("Welcome to "))
            << browser.pageSource().toStdString();
        const QString joined = browser.text(browser.find(QStringLiteral("#joined")));
        EXPECT_TRUE(joined.contains(QStringLiteral("Project Manager"))) << joined.toStdString();
    }

    // A fresh client with its own in-memory store, so the sign-in uses only the password set on
    // the page.
    InMemorySessionStore store;
    BackendClient client(QUrl(tw::test::TestBackend::url()), tw::test::TestBackend::anonKey(),
                         &store);
    run(client.auth().signIn(email, password));
    // The result is empty when the user belongs to no workspace; otherwise first is the workspace
    // and second the membership.
    const auto primary = run(OrganizationService(client).fetchPrimary());
    ASSERT_TRUE(primary.has_value()) << "the invitee belongs to no workspace";
    EXPECT_EQ(primary->first.id, owner.orgId());
    EXPECT_EQ(primary->second.role, Role::projectManager);
}

} // namespace
