/*
 * Tests the sign-in form's model and its screen against a fake account gateway. The gateway
 * records each request as one line of text. It can hold its answer until released, and it throws a
 * FakeError carrying a chosen message. The model tests cover form validity, the outcome of each
 * mode, switching mode mid-request and a model destroyed mid-request. The screen tests find
 * widgets by object name and check binding, theme recolouring, wrapping of long errors and column
 * widths at several window sizes.
 */
#include "Fakes.h"

#include "auth/AccountGateway.h"
#include "auth/AuthView.h"
#include "auth/AuthViewModel.h"
#include "theme/Brand.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace tw::test;
using Mode = AuthViewModel::Mode;

namespace {

// A QObject, so it can declare the released signal that held requests wait on.
class FakeGateway : public QObject, public AccountGateway {
    Q_OBJECT
public:
    // Each request is its verb, email and password joined with single spaces, so an email typed
    // with a leading blank shows up as a double space.
    QStringList sent;
    std::optional<QString> failure;
    bool hold = false;
    // Counts requests that got past the hold, failing ones included.
    int answered = 0;

    QCoro::Task<void> signIn(const QString& email, const QString& password) override {
        return answer(QStringLiteral("signIn ") + email + QLatin1Char(' ') + password);
    }
    QCoro::Task<void> signUp(const QString& email, const QString& password) override {
        return answer(QStringLiteral("signUp ") + email + QLatin1Char(' ') + password);
    }
    QCoro::Task<void> resetPassword(const QString& email) override {
        return answer(QStringLiteral("reset ") + email);
    }
    void release() { Q_EMIT released(); }

Q_SIGNALS:
    void released();

private:
    // The request is taken by value, so the coroutine frame owns it across the suspension.
    QCoro::Task<void> answer(QString request) {
        sent.append(request);
        // While held, the request suspends until released is next emitted.
        if (hold)
            co_await qCoro(this, &FakeGateway::released);
        // Counted before the throw, so a failure still shows as answered.
        ++answered;
        if (failure)
            throw FakeError(*failure);
    }
};

} // namespace

TEST(AuthForm, ValidityCountsCharactersAsAPersonSeesThem) {
    const QString thumbs =
        QString::fromUtf8("\U0001F44D\U0001F3FD").repeated(5);         // 5 shown, 20 units
    const QString accented = QString::fromUtf8("e\u0301").repeated(6); // 6 shown, 12 units
    struct Case {
        Mode mode;
        QString email;
        QString password;
        bool valid;
    };
    // The email is only checked for being empty, so two blanks pass. The password needs six
    // characters as a person sees them: "12345" fails, six blanks pass. thumbs is 20 code units
    // but 5 shown, so it fails; accented is 12 units but 6 shown, so it passes. Reset needs no
    // password at all.
    const Case cases[] = {
        {Mode::SignIn, QString(), QStringLiteral("123456"), false},
        {Mode::SignUp, QString(), QStringLiteral("123456"), false},
        {Mode::Reset, QString(), QString(), false},
        {Mode::SignIn, QStringLiteral("  "), QStringLiteral("123456"), true},
        {Mode::SignIn, QStringLiteral("a@b.co"), QStringLiteral("12345"), false},
        {Mode::SignUp, QStringLiteral("a@b.co"), QStringLiteral("12345"), false},
        {Mode::SignIn, QStringLiteral("a@b.co"), QStringLiteral("123456"), true},
        {Mode::SignIn, QStringLiteral("a@b.co"), thumbs, false},
        {Mode::SignUp, QStringLiteral("a@b.co"), accented, true},
        {Mode::SignIn, QStringLiteral("a@b.co"), QStringLiteral("      "), true},
        {Mode::Reset, QStringLiteral("a@b.co"), QString(), true},
    };
    FakeGateway gateway;
    for (const Case& c : cases) {
        // A fresh model per case, with no app state.
        AuthViewModel model(gateway, nullptr);
        model.switchMode(c.mode);
        model.setEmail(c.email);
        model.setPassword(c.password);
        EXPECT_EQ(model.isFormValid(), c.valid)
            << static_cast<int>(c.mode) << " '" << c.email.toStdString() << "' '"
            << c.password.toStdString() << "'";
    }
    EXPECT_EQ(AuthViewModel::perceivedLength(thumbs), 5);
}

TEST(AuthForm, OutcomesOfEachMode) {
    struct Case {
        Mode mode;
        std::optional<QString> failure;
        QString request;
        std::optional<QString> status;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {Mode::SignUp, std::nullopt, QStringLiteral("signUp  a@b.co pass word"),
         QStringLiteral("Check your email to confirm your account."), std::nullopt},
        {Mode::Reset, std::nullopt, QStringLiteral("reset  a@b.co"),
         QStringLiteral("Reset link sent. Check your inbox."), std::nullopt},
        {Mode::SignIn, std::nullopt, QStringLiteral("signIn  a@b.co pass word"), std::nullopt,
         std::nullopt},
        {Mode::SignIn, QStringLiteral("Invalid login credentials"),
         QStringLiteral("signIn  a@b.co pass word"), std::nullopt,
         QStringLiteral("Invalid login credentials")},
        {Mode::SignUp, QStringLiteral("User already registered"),
         QStringLiteral("signUp  a@b.co pass word"), std::nullopt,
         QStringLiteral("User already registered")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.toStdString());
        FakeGateway gateway;
        gateway.failure = c.failure;
        AuthViewModel model(gateway, nullptr);
        model.switchMode(c.mode);
        // The email is sent exactly as typed, so the recorded request carries two spaces before
        // the address.
        model.setEmail(QStringLiteral(" a@b.co")); // sent as typed, blank and all
        model.setPassword(QStringLiteral("pass word"));
        model.submit();
        settle();
        EXPECT_EQ(gateway.sent, QStringList{c.request});
        EXPECT_EQ(model.statusMessage(), c.status);
        EXPECT_EQ(model.errorMessage(), c.error);
        // After the answer, the model is no longer working and keeps its mode and both fields.
        EXPECT_FALSE(model.isWorking());
        EXPECT_EQ(model.mode(), c.mode);
        EXPECT_EQ(model.email(), QStringLiteral(" a@b.co"));
        EXPECT_EQ(model.password(), QStringLiteral("pass word"));
    }
}

TEST(AuthForm, SignInLoadsTheWorkspace) {
    TempSettings temp;
    FakeAuthPort auth;
    FakeLoader loader;
    AppState state(auth, loader, *temp.settings);
    FakeGateway gateway;
    AuthViewModel model(gateway, &state);
    model.setEmail(QStringLiteral("a@b.co"));
    model.setPassword(QStringLiteral("123456"));
    model.submit();
    settle();
    // No user recorded yet (the observer does that), so the load finds none.
    EXPECT_EQ(state.phase(), Phase::SignedOut);
    EXPECT_EQ(loader.calls, 0);
}

TEST(AuthForm, ModeSwitchClearsNotesKeepsFieldsAndOutcomeLandsInNewMode) {
    FakeGateway gateway;
    gateway.hold = true;
    AuthViewModel model(gateway, nullptr);
    model.switchMode(Mode::SignUp);
    model.setEmail(QStringLiteral("a@b.co"));
    model.setPassword(QStringLiteral("123456"));
    model.submit();
    EXPECT_TRUE(model.isWorking());
    model.switchMode(Mode::SignIn);
    // Switching mode leaves an outstanding request running.
    EXPECT_TRUE(model.isWorking());
    gateway.release();
    settle();
    EXPECT_EQ(model.mode(), Mode::SignIn);
    // The sign-up's confirmation lands even though the form now shows sign-in.
    EXPECT_EQ(model.statusMessage(), QStringLiteral("Check your email to confirm your account."));
    model.switchMode(Mode::Reset);
    // A later mode switch clears the note but keeps both fields.
    EXPECT_FALSE(model.statusMessage());
    EXPECT_EQ(model.email(), QStringLiteral("a@b.co"));
    EXPECT_EQ(model.password(), QStringLiteral("123456"));
}

TEST(AuthForm, OutcomeAfterTheScreenIsGoneTouchesNothing) {
    FakeGateway gateway;
    gateway.hold = true;
    auto model = std::make_unique<AuthViewModel>(gateway, nullptr);
    model->setEmail(QStringLiteral("a@b.co"));
    model->setPassword(QStringLiteral("123456"));
    model->submit();
    // The model is destroyed while its request is still held.
    model.reset();
    // Set only now, so the resumed request takes the failure path after its model is gone.
    gateway.failure = QStringLiteral("late");
    gateway.release();
    settle();
    // The late failure reached the form's code after the form was gone; under
    // the address checker a write into it fails the run.
    EXPECT_EQ(gateway.answered, 1);
    EXPECT_EQ(gateway.sent.size(), 1);
}

TEST(AuthScreen, BindsTheFormAndOnlyTheButtonSubmits) {
    FakeGateway gateway;
    AuthView view(gateway, nullptr);
    view.resize(1080, 680);
    view.show();
    auto* email = view.findChild<QLineEdit*>(QStringLiteral("email"));
    auto* password = view.findChild<QLineEdit*>(QStringLiteral("password"));
    auto* primary = view.findChild<QPushButton*>(QStringLiteral("primary"));
    auto* title = view.findChild<QLabel*>(QStringLiteral("title"));
    ASSERT_TRUE(email && password && primary && title);
    EXPECT_EQ(title->text(), QStringLiteral("Welcome back"));
    // The button starts disabled while the form is empty.
    EXPECT_FALSE(primary->isEnabled());

    QTest::keyClicks(email, QStringLiteral("a@b.co"));
    QTest::keyClicks(password, QStringLiteral("12345"));
    EXPECT_FALSE(primary->isEnabled());
    // The sixth character makes the password long enough and enables the button.
    QTest::keyClicks(password, QStringLiteral("6"));
    EXPECT_TRUE(primary->isEnabled());
    QTest::keyClick(email, Qt::Key_Return);
    QTest::keyClick(password, Qt::Key_Return);
    settle();
    // Return in either field sends nothing; only the button submits.
    EXPECT_TRUE(gateway.sent.isEmpty());

    view.findChild<QPushButton*>(QStringLiteral("forgot"))->click();
    EXPECT_EQ(title->text(), QStringLiteral("Reset your password"));
    EXPECT_FALSE(password->isVisibleTo(&view));
    EXPECT_EQ(primary->text(), QStringLiteral("Send Reset Link"));
    view.findChild<QPushButton*>(QStringLiteral("back"))->click();
    EXPECT_TRUE(password->isVisibleTo(&view));
    // Going to reset and back hides and then restores the password field with its text intact.
    EXPECT_EQ(password->text(), QStringLiteral("123456"));

    gateway.failure = QStringLiteral("Invalid login credentials");
    primary->click();
    settle();
    auto* error = view.findChild<QLabel*>(QStringLiteral("error"));
    EXPECT_TRUE(error->isVisibleTo(&view));
    EXPECT_EQ(error->text(), QStringLiteral("Invalid login credentials"));
    // The server's message is shown as plain text, so markup in it is not rendered.
    EXPECT_EQ(error->textFormat(), Qt::PlainText);
    EXPECT_TRUE(primary->isEnabled());
}

// A theme change recolours the notes at once; the footer reads as one sentence.
TEST(AuthScreen, NotesFollowTheThemeAndTheFooterReadsAsOneSentence) {
    FakeGateway gateway;
    AuthView view(gateway, nullptr);
    // A light palette is set before showing, so the first colours are known.
    view.setPalette(Brand::palette(ColorScheme::Light));
    view.show();
    QTest::keyClicks(view.findChild<QLineEdit*>(QStringLiteral("email")), QStringLiteral("x"));
    QTest::keyClicks(view.findChild<QLineEdit*>(QStringLiteral("password")),
                     QStringLiteral("123456"));
    gateway.failure = QStringLiteral("Invalid login credentials");
    view.findChild<QPushButton*>(QStringLiteral("primary"))->click();
    settle();
    auto* error = view.findChild<QLabel*>(QStringLiteral("error"));
    const auto errorColour = [&] { return error->palette().color(QPalette::WindowText); };
    EXPECT_EQ(errorColour(), Brand::textColor(Brand::danger, ColorScheme::Light));
    view.setPalette(Brand::palette(ColorScheme::Dark));
    // Changing only the palette recolours the error label, with no resubmit.
    EXPECT_EQ(errorColour(), Brand::textColor(Brand::danger, ColorScheme::Dark));

    QTextDocument footer;
    // The footer label holds rich text; the document strips the markup so the test can compare the
    // visible sentence.
    footer.setHtml(view.findChild<QLabel*>(QStringLiteral("footer"))->text());
    EXPECT_EQ(footer.toPlainText(),
              QStringLiteral("By continuing you agree to our Terms and Privacy Policy"));
}

// The form column is narrower than the panel; a long message wraps inside it
// and every line shows.
TEST(AuthScreen, ALongErrorShowsEveryLine) {
    FakeGateway gateway;
    gateway.failure = QStringLiteral(
        "Unable to validate email address: invalid format. The address must hold one @ "
        "and a domain; check for spaces or a missing part and try again.");
    AuthView view(gateway, nullptr);
    view.resize(1080, 680);
    view.show();
    QTest::keyClicks(view.findChild<QLineEdit*>(QStringLiteral("email")), QStringLiteral("x"));
    QTest::keyClicks(view.findChild<QLineEdit*>(QStringLiteral("password")),
                     QStringLiteral("123456"));
    view.findChild<QPushButton*>(QStringLiteral("primary"))->click();
    settle();
    auto* error = view.findChild<QLabel*>(QStringLiteral("error"));
    ASSERT_TRUE(error->isVisible());
    // At a window of 1080, the column is 1080 − 520 − 2 × 56 = 448 wide.
    EXPECT_LE(error->width(), 448);
    // The label is at least as tall as its wrapped text needs at its width, so no line is cut off.
    EXPECT_GE(error->height(), error->heightForWidth(error->width()));
    // Taller than one and a half lines, so the message really wraps onto more than one.
    EXPECT_GT(error->height(), error->fontMetrics().height() * 3 / 2);
}

// The branding panel keeps its 520 and the form panel takes the rest; inside
// its 56 of padding on either side the form's column, fields and button
// included, spans the whole width rather than a fixed one.
TEST(AuthScreen, FormColumnSpansThePanelInsideItsPadding) {
    const struct {
        int window;
        int column;
    } cases[] = {{1080, 448}, {1320, 688}, {1600, 968}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        FakeGateway gateway;
        AuthView view(gateway, nullptr);
        view.resize(c.window, 840);
        view.show();
        // Lets the layout settle before widths and positions are read.
        settle();
        auto* panel = view.findChild<QWidget*>(QStringLiteral("formPanel"));
        auto* email = view.findChild<QLineEdit*>(QStringLiteral("email"));
        auto* primary = view.findChild<QPushButton*>(QStringLiteral("primary"));
        ASSERT_TRUE(panel && email && primary);
        EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("brandingPanel"))->width(), 520);
        EXPECT_EQ(panel->width(), c.window - 520);
        for (QWidget* control : {static_cast<QWidget*>(email), static_cast<QWidget*>(primary)}) {
            EXPECT_EQ(control->width(), c.column) << control->objectName().toStdString();
            // Each control starts 56 pixels in from the form panel's left edge.
            EXPECT_EQ(control->mapTo(panel, QPoint(0, 0)).x(), 56)
                << control->objectName().toStdString();
        }
    }
}

#include "AuthViewModelTest.moc"
