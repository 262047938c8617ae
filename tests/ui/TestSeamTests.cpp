/*
 * Tests the helpers that other interface tests lean on: dialogs that reply from a prepared script,
 * and a context that hands out shared objects. Answers are queued before the code under test asks,
 * and the requests are recorded for inspection afterwards.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QPrinter>

#include "../support/GuiTestContext.h"

using namespace corvexa;
using namespace corvexa::testing;

TEST(ScriptedDialogs, AnswersInOrderAndRecordsEachRequest)
{
    ScriptedDialogs dialogs;
    // One answer for each call below that returns something; inform() returns nothing and uses
    // none up.
    dialogs.answerAsk(1);
    dialogs.answerSaveFile(QStringLiteral("/tmp/x.csv"));
    dialogs.answerPrint(true);

    dialogs.inform(nullptr, Message{QStringLiteral("Saved"), QStringLiteral("Done")});
    EXPECT_EQ(dialogs.ask(nullptr, Question{QStringLiteral("Replace?"), QStringLiteral("Really?"),
                                            {QStringLiteral("Cancel"), QStringLiteral("Replace")}}),
              1);
    FilePanel panel;
    panel.suggestedName = QStringLiteral("x.csv");
    panel.nameFilters = {QStringLiteral("CSV (*.csv)")};
    EXPECT_EQ(dialogs.saveFile(nullptr, panel), QStringLiteral("/tmp/x.csv"));
    QPrinter printer;
    EXPECT_TRUE(dialogs.print(nullptr, printer));

    ASSERT_EQ(dialogs.requests().size(), 4);
    // Position 1 is the question, because the inform() call before it was recorded too.
    EXPECT_EQ(dialogs.requests().at(1).buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Replace")}));
    EXPECT_EQ(dialogs.requestsOf(ScriptedDialogs::Kind::saveFile).first().suggestedName, QStringLiteral("x.csv"));
    EXPECT_EQ(dialogs.pendingAnswers(), 0);
}

TEST(ScriptedDialogs, ARequestWithoutAnAnswerFailsTheTestAndIsCancelled)
{
    // Passes when the block produces exactly one non-fatal failure containing the given text. The
    // inner check on -1 must therefore hold, or it would add a second failure.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            EXPECT_EQ(dialogs.ask(nullptr, Question{QStringLiteral("Replace?"), {}, {QStringLiteral("OK")}}), -1);
        },
        "Unexpected dialog request");
    // A queued answer does not serve a request of another kind: the file request fails and returns
    // no path.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.answerAsk(0); // an answer of another kind
            EXPECT_FALSE(dialogs.openFile(nullptr, FilePanel{}).has_value());
        },
        "Unexpected dialog request");
}

class GuiTestContextTest : public GuiTest {};

TEST_F(GuiTestContextTest, HandsOneSetOfSharedObjects)
{
    // Compares addresses, since an equal copy of the host would not share its changes.
    EXPECT_EQ(&ctx().host, &host());
    EXPECT_EQ(ctx().host.meet().name, QStringLiteral("Spring Open"));
    EXPECT_EQ(ctx().settings.backgroundStyle(), BackgroundStyle::glass);
    ctx().windows.add(QStringLiteral("judges-panel"), [] { return new QWidget; });
    EXPECT_NE(ctx().windows.open(QStringLiteral("judges-panel")), nullptr);
}
