#include "shell/ShellErrorLine.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The line inside a shown window, so what is visible is what is painted.
struct ShownLine {
    QWidget window;
    ShellErrorLine* line = new ShellErrorLine(&window);
    ShownLine() {
        window.resize(800, 300);
        window.show();
    }
    // The texts of the lines on screen, top to bottom.
    QStringList shown() const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        line->adjustSize();
        QList<QLabel*> labels = line->findChildren<QLabel*>(QStringLiteral("shellErrorText"));
        labels.removeIf([](QLabel* label) { return !label->isVisible(); });
        std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) {
            return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
        });
        QStringList texts;
        for (QLabel* label : labels)
            texts.append(label->text());
        return texts;
    }
};

} // namespace

// Senders that know nothing of each other share the line: none of them hides
// another's message.
TEST(ShellErrorLine, HoldsIndependentMessagesEachDismissedOnItsOwn) {
    ShownLine s;
    EXPECT_FALSE(s.line->isVisible()) << "nothing to say";
    s.line->showMessage(QStringLiteral("Sign-in will not be remembered on this computer."));
    int retries = 0;
    s.line->setMessage(QStringLiteral("load"), QStringLiteral("Could not reload: refused"),
                       QStringLiteral("Retry"), [&] { ++retries; });
    s.line->showMessage(QStringLiteral("a.jpg was not uploaded: too large"));
    s.line->showMessage(QStringLiteral("a.jpg was not uploaded: too large")); // said already
    EXPECT_TRUE(s.line->isVisible());
    EXPECT_EQ(s.shown(),
              (QStringList{"Sign-in will not be remembered on this computer.",
                           "Could not reload: refused", "a.jpg was not uploaded: too large"}));

    // The keyed message is replaced in its place, with its action.
    s.line->setMessage(QStringLiteral("load"), QStringLiteral("Could not reload: timed out"),
                       QStringLiteral("Retry"), [&] { ++retries; });
    EXPECT_EQ(s.shown().at(1), QStringLiteral("Could not reload: timed out"));
    QPushButton* retry = s.line->actionButton(QStringLiteral("load"));
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(retry->isVisible());
    EXPECT_EQ(retry->text(), QStringLiteral("Retry"));
    retry->click();
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(s.line->actionButton(), nullptr) << "the others carry no action";

    // Dismissing one leaves the others.
    s.line->dismissButton()->click();
    EXPECT_EQ(s.shown(), (QStringList{"Sign-in will not be remembered on this computer.",
                                      "Could not reload: timed out"}));
    s.line->clearMessage(QStringLiteral("load"));
    s.line->clearMessage(QStringLiteral("load")); // gone already: nothing happens
    EXPECT_EQ(s.shown(), QStringList{"Sign-in will not be remembered on this computer."});
    ASSERT_TRUE(s.line->isVisible());
    s.line->dismissButton()->click();
    EXPECT_FALSE(s.line->isVisible()) << "the last one gone, the line goes";
    EXPECT_TRUE(s.shown().isEmpty());

    // A dismissed message may be said again.
    s.line->showMessage(QStringLiteral("a.jpg was not uploaded: too large"));
    EXPECT_EQ(s.shown(), QStringList{"a.jpg was not uploaded: too large"});
}

// A message's own action may withdraw or replace that very message.
TEST(ShellErrorLine, AnActionMayReplaceOrWithdrawItsOwnMessage) {
    ShownLine s;
    s.line->setMessage(
        QStringLiteral("load"), QStringLiteral("first"), QStringLiteral("Retry"), [&] {
            s.line->setMessage(QStringLiteral("load"), QStringLiteral("second"),
                               QStringLiteral("Retry"),
                               [&] { s.line->clearMessage(QStringLiteral("load")); });
        });
    s.line->actionButton(QStringLiteral("load"))->click();
    EXPECT_EQ(s.shown(), QStringList{"second"});
    s.line->actionButton(QStringLiteral("load"))->click();
    EXPECT_TRUE(s.shown().isEmpty());
    EXPECT_FALSE(s.line->isVisible());
}
