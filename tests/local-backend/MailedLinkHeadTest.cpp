// Mail scanners and link previews send HEAD before anyone opens a mailed link;
// that must leave each kind of link as it was.

#include "ConfirmingServer.h"
#include "Helpers.h"

#include <gtest/gtest.h>

using namespace lbtest;

namespace {

// Rebuilds the request target from a mailed link as its encoded path, then '?', then its encoded
// query; the host is dropped, and the link's port is passed to rawRequest separately.
QByteArray target(const QUrl& link) {
    return link.path(QUrl::FullyEncoded).toUtf8() + '?' + link.query(QUrl::FullyEncoded).toUtf8();
}

TEST(MailedLinks, AHeadRequestLeavesEveryKindUsable) {
    // The unconfirmed sign-up below goes through this server, and so does the closing sign-in that
    // shows whether the confirmation took effect.
    ConfirmingServer server;
    ASSERT_NE(server.port(), 0);

    const QString unconfirmed = TestBackend::uniqueEmail("head-confirm");
    ASSERT_EQ(
        server.post("/auth/v1/signup", {{"email", unconfirmed}, {"password", "confirm-me"}}).status,
        200);
    const TestAccount forgetful = TestBackend::signUp("head-reset");
    ASSERT_EQ(
        TestBackend::requestJson("POST", "/auth/v1/recover", {{"email", forgetful.email}}).status,
        200);
    const TestAccount owner = TestBackend::signUp("head-owner");
    const QString invitee = TestBackend::uniqueEmail("head-invitee");
    ASSERT_EQ(TestBackend::requestJson("POST", "/rest/v1/rpc/create_org_invite",
                                       {{"target_org_id", createWorkspace(owner)},
                                        {"invite_email", invitee},
                                        {"invite_role", "field_tech"},
                                        {"expires_days", 7}},
                                       as(owner))
                  .status,
              200);

    // One case per kind of mailed link: confirmation, reset and invitation. Each is probed the
    // same way.
    const struct {
        const char* kind;
        QUrl link;
    } cases[] = {
        {"sign-up confirmation", QUrl(mailedLink(unconfirmed, "/auth/v1/verify"))},
        {"password reset", QUrl(mailedLink(forgetful.email, "/account/reset-password"))},
        {"invitation", QUrl(mailedLink(invitee, "/account/join"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(c.link.isValid() && !c.link.isEmpty()) << "no link was mailed";
        // Two HEADs before the GET: a HEAD that used up or retired the link would show up as a
        // non-200 on the second HEAD or on the GET.
        for (int i = 0; i < 2; ++i) {
            const HttpReply head = rawRequest("HEAD", target(c.link), {}, {}, c.link.port());
            EXPECT_EQ(head.status, 200) << describe(head).toStdString();
            EXPECT_TRUE(head.body.isEmpty());
        }
        const HttpReply opened = rawRequest("GET", target(c.link), {}, {}, c.link.port());
        EXPECT_EQ(opened.status, 200) << describe(opened).toStdString();
    }
    // The sign-in succeeds only if the GET confirmed the address, so it also shows that the HEADs
    // before it did not spend the confirmation.
    const HttpReply in = server.post("/auth/v1/token?grant_type=password",
                                     {{"email", unconfirmed}, {"password", "confirm-me"}});
    EXPECT_EQ(in.status, 200) << "the confirmation link still confirmed the address";
}

} // namespace
