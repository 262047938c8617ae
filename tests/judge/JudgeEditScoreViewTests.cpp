/*
 * Drives the score correction sheet as a judge would and checks what it shows and when it calls
 * the creator callback. Each test builds a fixture that loads scores into a session, opens the
 * sheet for one score id and records the callback's calls. The tests then act through the sheet's
 * setters or simulated keys and clicks, and read back its widgets by object name, the recorded
 * calls and the dialog's result. Together they cover the prefilled value, a missing score, score
 * changes while the sheet is open, the conditions for submitting, and cancelling.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

#include "../link/LinkTestSupport.h"
#include "judge/JudgeEditScoreView.h"
#include "judge/JudgeSession.h"

using namespace corvexa;
using namespace Qt::StringLiterals;

namespace {

// Athlete and judge ids are random on each call, so two logs relate only through the id passed in.
// Correction fields are left alone for the test to set.
ScoreLog scoreLog(const QUuid& id, double value)
{
    ScoreLog s;
    s.id = id;
    s.athleteID = QUuid::createUuid();
    s.judgeID = QUuid::createUuid();
    s.apparatus = EventType::beam;
    s.value = value;
    s.deviceID = u"J1"_s;
    return s;
}

struct Call {
    double value;
    QString reason;
};

// A judge session holding one score, and a sheet for it that records the
// creator's calls.
struct SheetFixture {
    explicit SheetFixture(const QList<ScoreLog>& scores, const QUuid& shown)
        : session(QUuid::createUuid(), corvexa::testing::loopbackJudgeOptions(u"J1"_s))
    {
        // Scores go in before the sheet is built, so the tests see it prefilled from the start.
        // Passing an empty list instead starts it in the not-found state.
        session.setScores(scores);
        // The callback captures this fixture by pointer, so the fixture has to stay where it was
        // built.
        sheet = std::make_unique<JudgeEditScoreView>(shown, session, [this](double v, const QString& r) {
            calls.push_back({v, r});
        });
        // open() shows the dialog without blocking, so the test goes on and visibility checks on
        // child widgets mean something.
        sheet->open();
    }
    template <class T>
    T* child(const QString& name) const
    {
        // The lookup goes by object name and gives null when nothing matches, so the names used in
        // these tests must stay in step with those set in the sheet.
        return sheet->findChild<T*>(name);
    }
    QString current() const { return child<QLabel>(u"current-value"_s)->text(); }
    QPushButton* submitButton() const { return child<QPushButton>(u"submit-correction"_s); }

    // The session is declared before the sheet, so it is built first and destroyed last, outliving
    // the sheet that was given it.
    JudgeSession session;
    std::unique_ptr<JudgeEditScoreView> sheet;
    QList<Call> calls;
};

const QUuid shownID = QUuid::createUuid();

} // namespace

TEST(JudgeEditScoreView, ShowsAndPrefillsTheEffectiveValue)
{
    struct Case {
        const char* name;
        bool isCorrected;
        std::optional<double> correctedValue;
        QString expected;
    };
    // A corrected value counts only when the flag and the value are both present: 9.1 with the
    // flag and 9.35 shows 9.35, while 8.0 without the flag still shows 9.10. The expected texts
    // have two decimals.
    const Case cases[] = {
        {"corrected", true, 9.35, u"9.35"_s},
        {"marked corrected without a value", true, std::nullopt, u"9.10"_s},
        {"a value not marked corrected", false, 8.0, u"9.10"_s},
        {"never corrected", false, std::nullopt, u"9.10"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreLog s = scoreLog(shownID, 9.1);
        s.isCorrected = c.isCorrected;
        s.correctedValue = c.correctedValue;
        // Another score first, and a later entry with the same id that is not shown.
        SheetFixture f({scoreLog(QUuid::createUuid(), 7.0), s, scoreLog(shownID, 5.0)}, shownID);
        EXPECT_EQ(f.current(), u"Current: "_s + c.expected);
        EXPECT_EQ(f.sheet->newValue(), c.expected);
        EXPECT_EQ(f.sheet->reason(), QString());
        EXPECT_TRUE(f.child<QLabel>(u"score-not-found"_s)->isHidden());
    }
}

TEST(JudgeEditScoreView, AnUnknownScoreShowsOnlyThatItIsNotFound)
{
    SheetFixture f({scoreLog(QUuid::createUuid(), 9.1)}, shownID);
    auto* notFound = f.child<QLabel>(u"score-not-found"_s);
    EXPECT_TRUE(notFound->isVisible());
    EXPECT_EQ(notFound->text(), u"Score not found"_s);
    for (const QPushButton* button : f.sheet->findChildren<QPushButton*>())
        EXPECT_FALSE(button->isVisible()) << qPrintable(button->objectName());
    EXPECT_FALSE(f.child<QLineEdit>(u"corrected-value"_s)->isVisible());

    // Nothing can be submitted from here, whatever the entries hold.
    f.sheet->setNewValue(u"9.5"_s);
    // With a number and a reason both filled in, the missing score is the only thing left to stop
    // the submission.
    f.sheet->setReason(u"typo"_s);
    f.sheet->submit();
    EXPECT_TRUE(f.calls.isEmpty());
    EXPECT_TRUE(f.sheet->isVisible());
}

TEST(JudgeEditScoreView, FollowsTheSessionsScoresWhileOpen)
{
    SheetFixture f({}, shownID);
    ASSERT_TRUE(f.child<QLabel>(u"score-not-found"_s)->isVisible());

    ScoreLog s = scoreLog(shownID, 8.7);
    // The sheet started without a score, so the first matching one also fills the untouched entry,
    // with 8.7 becoming 8.70.
    f.session.setScores({s});
    EXPECT_TRUE(f.child<QLabel>(u"score-not-found"_s)->isHidden());
    EXPECT_EQ(f.current(), u"Current: 8.70"_s);
    EXPECT_EQ(f.sheet->newValue(), u"8.70"_s);

    // A later change shows the new value but keeps what the judge typed.
    f.sheet->setNewValue(u"9"_s);
    s.isCorrected = true;
    s.correctedValue = 8.9;
    f.session.setScores({s});
    EXPECT_EQ(f.current(), u"Current: 8.90"_s);
    EXPECT_EQ(f.sheet->newValue(), u"9"_s);

    // Removing the score while the sheet is open brings the not-found state back.
    f.session.setScores({});
    EXPECT_TRUE(f.child<QLabel>(u"score-not-found"_s)->isVisible());
}

TEST(JudgeEditScoreView, SubmitNeedsAValueAndAReason)
{
    SheetFixture f({scoreLog(shownID, 9.1)}, shownID);
    QPushButton* submit = f.submitButton();
    auto* value = f.child<QLineEdit>(u"corrected-value"_s);
    auto* reason = f.child<QLineEdit>(u"correction-reason"_s);
    EXPECT_FALSE(submit->isEnabled()); // the value is there, the reason not yet

    QTest::keyClicks(reason, u"wrong athlete"_s);
    EXPECT_TRUE(submit->isEnabled());
    // The entry starts prefilled, so it has to be emptied by hand to test a reason without a
    // value.
    value->selectAll();
    QTest::keyClick(value, Qt::Key_Delete);
    EXPECT_FALSE(submit->isEnabled());
    QTest::keyClicks(value, u"9.2"_s);
    EXPECT_TRUE(submit->isEnabled());
    reason->clear();
    EXPECT_FALSE(submit->isEnabled());
    // Blanks count as a reason.
    QTest::keyClicks(reason, u"  "_s);
    EXPECT_TRUE(submit->isEnabled());
}

namespace {

struct SubmitCase {
    const char16_t* entry;
    // An empty optional means the entry must be refused.
    std::optional<double> submitted;
};

class CorrectionSubmit : public ::testing::TestWithParam<SubmitCase> {};

} // namespace

TEST_P(CorrectionSubmit, CallsTheCreatorOnlyForOneFiniteNumber)
{
    const SubmitCase c = GetParam();
    SheetFixture f({scoreLog(shownID, 9.1)}, shownID);
    // The spy is attached before the click, since it records only signals emitted after it exists.
    QSignalSpy finished(f.sheet.get(), &QDialog::finished);
    f.sheet->setNewValue(QString::fromUtf16(c.entry));
    f.sheet->setReason(u"Wrong deduction"_s);
    QTest::mouseClick(f.submitButton(), Qt::LeftButton);

    if (c.submitted) {
        // ASSERT ends the test here if no call was made, so the indexing below stays in range.
        ASSERT_EQ(f.calls.size(), 1);
        EXPECT_EQ(f.calls[0].value, *c.submitted);
        // -0.0 compares equal to 0.0, so only the sign bit shows that the entry "-0" kept its
        // sign.
        EXPECT_EQ(std::signbit(f.calls[0].value), std::signbit(*c.submitted));
        EXPECT_EQ(f.calls[0].reason, u"Wrong deduction"_s);
        EXPECT_FALSE(f.sheet->isVisible());
        ASSERT_EQ(finished.size(), 1);
        EXPECT_EQ(finished[0][0].toInt(), QDialog::Accepted);
    } else {
        // A refused entry leaves the sheet open and unfinished, so the judge can still change it.
        EXPECT_TRUE(f.calls.isEmpty());
        EXPECT_TRUE(f.sheet->isVisible());
        EXPECT_TRUE(finished.isEmpty());
    }
}

// Signs, a bare leading point and exponents are accepted, so 95e-1 gives 9.5. Refused are a
// decimal comma, surrounding spaces, trailing letters, non-Latin digits, and anything not finite,
// including 1e999, which overflows a double.
INSTANTIATE_TEST_SUITE_P(
    Entries, CorrectionSubmit,
    ::testing::Values(SubmitCase{u"9.5", 9.5}, SubmitCase{u"-0.5", -0.5}, SubmitCase{u"+9.5", 9.5},
                      SubmitCase{u".5", 0.5}, SubmitCase{u"95e-1", 9.5}, SubmitCase{u"-0", -0.0},
                      SubmitCase{u"1e300", 1e300}, // no range check
                      SubmitCase{u"9,5", std::nullopt}, SubmitCase{u" 9.5", std::nullopt},
                      SubmitCase{u"9.5 ", std::nullopt},
                      SubmitCase{u"abc", std::nullopt}, SubmitCase{u"9.5abc", std::nullopt},
                      SubmitCase{u"nan", std::nullopt}, SubmitCase{u"-inf", std::nullopt},
                      SubmitCase{u"infinity", std::nullopt}, SubmitCase{u"1e999", std::nullopt},
                      SubmitCase{u"٩.٥", std::nullopt}));

TEST(JudgeEditScoreView, CancelClosesWithoutACall)
{
    SheetFixture f({scoreLog(shownID, 9.1)}, shownID);
    QSignalSpy finished(f.sheet.get(), &QDialog::finished);
    // The prefilled value and this reason would be enough to submit, so the absence of a call
    // comes from cancelling alone.
    f.sheet->setReason(u"changed my mind"_s);
    QTest::mouseClick(f.child<QPushButton>(u"cancel-correction"_s), Qt::LeftButton);
    EXPECT_TRUE(f.calls.isEmpty());
    EXPECT_FALSE(f.sheet->isVisible());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0][0].toInt(), QDialog::Rejected);
}

TEST(JudgeEditScoreView, ReturnInTheValueSubmitsLikeTheButton)
{
    SheetFixture f({scoreLog(shownID, 9.1)}, shownID);
    auto* value = f.child<QLineEdit>(u"corrected-value"_s);
    QTest::keyClick(value, Qt::Key_Return); // no reason yet: nothing
    EXPECT_TRUE(f.calls.isEmpty());
    EXPECT_TRUE(f.sheet->isVisible());
    f.sheet->setReason(u"typo"_s);
    QTest::keyClick(value, Qt::Key_Return);
    ASSERT_EQ(f.calls.size(), 1);
    // The value was never edited, so this also shows that the prefilled text 9.10 reads back as
    // exactly 9.1.
    EXPECT_EQ(f.calls[0].value, 9.1);
}
