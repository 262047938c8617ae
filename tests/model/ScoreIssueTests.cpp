/*
 * Checks the JSON form of a score report and the decision a host takes from it. One group of tests
 * decodes sample texts into ScoreIssue, encodes them back and feeds in damaged variants. The other
 * passes a decoded issue and a list of ScoreLog entries to HostCorrection::of, then reads the
 * outcome, the index of the matching entry and the corrected copy. Both groups start from the same
 * full text, so its score ID and corrected value must keep agreeing with the entries built for the
 * lists.
 */
#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "model/HostCorrection.h"
#include "model/ScoreIssue.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;

namespace {

// Has every optional key set. originalScoreID is the ID that the HostCorrection tests give to
// their 9.5 entry, so changing it here turns their corrected outcomes into scoreNotFound.
const char* kFull = R"({"id":"AAAAAAAA-1111-1111-1111-111111111111","athleteID":"22222222-2222-2222-2222-222222222222","judgeID":"cccccccc-3333-3333-3333-333333333333","apparatus":"bars","reason":"scoreEditRequest","originalScoreID":"44444444-4444-4444-4444-444444444444","correctedValue":9.05,"note":"typed 9.5","timestamp":786543210.75})";
const char* kMinimal = R"({"id":"AAAAAAAA-1111-1111-1111-111111111111","judgeID":"CCCCCCCC-3333-3333-3333-333333333333","apparatus":"vault","reason":"technicalIssue","timestamp":1.0})";

// Builds an entry that already has one past correction, so a test can tell whether that history is
// kept. The athlete, judge and session IDs are random on each call; only the entry's own ID is
// fixed, because lookups go by it. judgeID has to be set before corrections, which copies it.
ScoreLog entry(const char* id, double value)
{
    ScoreLog log;
    log.id = QUuid::fromString(QString::fromLatin1(id));
    log.athleteID = QUuid::createUuid();
    log.judgeID = QUuid::createUuid();
    log.apparatus = EventType::beam;
    log.value = value;
    log.submittedAt = 5;
    // The earlier correction sits one point below the value, so the 9.5 entry carries 8.5 in its
    // history, dated 6, just after the submission at 5.
    log.corrections = {ScoreCorrection{QUuid::createUuid(), value - 1, 6, QStringLiteral("earlier"), log.judgeID}};
    log.deviceID = QStringLiteral("7F3K");
    log.sessionID = QUuid::createUuid();
    return log;
}

} // namespace

TEST(ScoreIssueJson, FullAndMinimalRoundTrip)
{
    // The full text carries a lower-case judge id; it is written upper-case.
    const ScoreIssue full = decodeText<ScoreIssue>(kFull);
    EXPECT_EQ(encodeText(full).toStdString(), QString::fromLatin1(kFull).replace(u"cccccccc"_s, u"CCCCCCCC"_s).toStdString());
    EXPECT_EQ(full.reason, IssueReason::scoreEditRequest);
    EXPECT_EQ(full.correctedValue, 9.05);
    expectRoundTrip<ScoreIssue>(kMinimal);
    // Five keys are id, judgeID, apparatus, reason and timestamp: absent optionals are left out of
    // the output, not written as null.
    EXPECT_EQ(toJson(decodeText<ScoreIssue>(kMinimal)).size(), 5u);
}

TEST(ScoreIssueJson, BadInputsFail)
{
    // Each case spoils one thing in a text that otherwise decodes, so the failure can only come
    // from that change. Optional keys may be absent, but when present they must have the right
    // type and form.
    expectEachFails<ScoreIssue>(kFull, {
        {"missing timestamp", [](Json& j) { j.erase("timestamp"); }},
        {"missing reason", [](Json& j) { j.erase("reason"); }},
        {"null judgeID", [](Json& j) { j["judgeID"] = nullptr; }},
        {"capitalised reason", [](Json& j) { j["reason"] = "WrongScore"; }},
        {"unknown reason", [](Json& j) { j["reason"] = "complaint"; }},
        {"text correctedValue", [](Json& j) { j["correctedValue"] = "9.05"; }},
        {"bad originalScoreID", [](Json& j) { j["originalScoreID"] = "44444444"; }},
        {"number note", [](Json& j) { j["note"] = 12; }},
    });
    // QList equality also compares positions, so reordering the reasons fails here just as adding
    // or dropping one does.
    EXPECT_EQ(allIssueReasons(), (QList<IssueReason>{IssueReason::wrongAthlete, IssueReason::wrongScore,
                                                     IssueReason::scoreEditRequest, IssueReason::technicalIssue,
                                                     IssueReason::other}));
    // Raw names match by exact case, and an unknown name gives an empty optional instead of
    // falling back to IssueReason::other.
    EXPECT_EQ(fromRaw<IssueReason>(QStringLiteral("other")), IssueReason::other);
    EXPECT_FALSE(fromRaw<IssueReason>(QStringLiteral("Other")).has_value());
}

// Starts from an issue that does lead to a correction and takes away one condition at a time.
// Reason, entry ID and value are all needed: wrongScore is not acted on even with both of the
// others present. An ID that matches no entry is reported separately, as scoreNotFound.
TEST(HostCorrection, OnlyAnEditRequestNamingAnEntryAndAValueActs)
{
    const QList<ScoreLog> logs{entry("44444444-4444-4444-4444-444444444444", 9.5),
                               entry("55555555-5555-5555-5555-555555555555", 8.0)};
    const ScoreIssue base = decodeText<ScoreIssue>(kFull);
    struct Case {
        const char* what;
        std::function<void(ScoreIssue&)> change;
        HostCorrection::Outcome expected;
    } cases[] = {
        {"edit request with entry and value", [](ScoreIssue&) {}, HostCorrection::Outcome::corrected},
        {"no originalScoreID", [](ScoreIssue& i) { i.originalScoreID.reset(); }, HostCorrection::Outcome::notActedOn},
        {"no correctedValue", [](ScoreIssue& i) { i.correctedValue.reset(); }, HostCorrection::Outcome::notActedOn},
        {"wrongScore naming entry and value", [](ScoreIssue& i) { i.reason = IssueReason::wrongScore; },
         HostCorrection::Outcome::notActedOn},
        {"other reason", [](ScoreIssue& i) { i.reason = IssueReason::other; }, HostCorrection::Outcome::notActedOn},
        {"unknown entry",
         [](ScoreIssue& i) { i.originalScoreID = QUuid::fromString(QStringLiteral("66666666-6666-6666-6666-666666666666")); },
         HostCorrection::Outcome::scoreNotFound},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps one change, such as a reset originalScoreID, from
        // leaking into the next.
        ScoreIssue issue = base;
        c.change(issue);
        const HostCorrection result = HostCorrection::of(issue, logs);
        EXPECT_EQ(result.outcome, c.expected) << c.what;
        // index is a list position only when the outcome is corrected; otherwise it is -1, so
        // callers must look at the outcome before indexing with it.
        if (c.expected != HostCorrection::Outcome::corrected) {
            EXPECT_EQ(result.index, -1) << c.what;
        }
    }
    // An empty list has nothing to correct.
    EXPECT_EQ(HostCorrection::of(base, {}).outcome, HostCorrection::Outcome::scoreNotFound);
}

TEST(HostCorrection, CorrectedEntryFields)
{
    // The matching entry stands second here, so the expected index of 1 cannot be met by simply
    // taking the first element.
    const QList<ScoreLog> logs{entry("55555555-5555-5555-5555-555555555555", 8.0),
                               entry("44444444-4444-4444-4444-444444444444", 9.5)};
    ScoreIssue issue = decodeText<ScoreIssue>(kFull);
    issue.athleteID = QUuid::createUuid(); // the report's athlete and apparatus are not used
    issue.apparatus = EventType::floor;

    const HostCorrection result = HostCorrection::of(issue, logs);
    // The remaining checks read the corrected entry, which means something only for this outcome,
    // so the test stops here on a mismatch.
    ASSERT_EQ(result.outcome, HostCorrection::Outcome::corrected);
    EXPECT_EQ(result.index, 1);
    const ScoreLog& e = result.entry;
    EXPECT_TRUE(e.isCorrected);
    EXPECT_EQ(e.correctedValue, 9.05);
    // The time of the correction is the report's own timestamp, not the moment at which it is
    // applied.
    EXPECT_EQ(e.correctedAt, 786543210.75);
    EXPECT_EQ(e.correctedBy, QStringLiteral("CCCCCCCC-3333-3333-3333-333333333333"));
    EXPECT_EQ(e.correctedByRole, ScoreEditor::judge);
    EXPECT_EQ(e.correctionReason, QStringLiteral("typed 9.5"));
    // Value, history, athlete and apparatus stay as they were.
    EXPECT_EQ(e.value, 9.5);
    // Still only the correction made by entry(): the new one goes into the corrected* fields and
    // is not appended to the history.
    EXPECT_EQ(e.corrections.size(), 1);
    EXPECT_EQ(e.athleteID, logs[1].athleteID);
    EXPECT_EQ(e.apparatus, EventType::beam);
    // judgeValue() gives the corrected 9.05 while value keeps the submitted 9.5.
    EXPECT_EQ(e.judgeValue(), 9.05);

    // Without a note the entry ends with no correction reason, also when it had one.
    QList<ScoreLog> withReason = logs;
    withReason[1].correctionReason = QStringLiteral("old reason");
    issue.note.reset();
    EXPECT_FALSE(HostCorrection::of(issue, withReason).entry.correctionReason.has_value());
}
