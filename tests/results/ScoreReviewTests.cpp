// The score review list: which entries it lists and how each line reads.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QListView>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>

#include "ResultsTestSupport.h"
#include "results/HostScoreReviewView.h"
#include "results/ScoreReview.h"
#include "ui/HostSettings.h"

namespace corvexa::testing {
namespace {

class ScoreReview : public GuiTest {};

TEST_F(ScoreReview, EntriesToLines)
{
    Athlete ann = athlete(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("X"), QStringLiteral("4"),
                          QStringLiteral("J"));
    ann.federationID = QStringLiteral("  ");
    Athlete bea = athlete(QStringLiteral("Bea"), QStringLiteral("Roe"), QStringLiteral("X"), QStringLiteral("4"),
                          QStringLiteral("J"));
    bea.federationID = QStringLiteral("F-1");
    host().setAthletes({ann, bea});
    Meet meet = host().meet();
    meet.federation = FederationType::usag;
    host().setMeet(meet);
    // A judge device the meet knew before a resume: its id and label, no device code.
    ConnectedJudgeSnapshot device;
    device.id = QUuid::createUuid();
    device.judgeLabel = QStringLiteral("Beam Panel");
    restoreWith(host(), [&](MeetSnapshot& s) { s.judges = {device}; });
    ASSERT_EQ(host().connectedJudges().size(), 1);

    const auto entry = [&](const Athlete& a, EventType e, double v, ScoreEntryKind kind = ScoreEntryKind::normal) {
        ScoreLog log = judgeEntry(a.id, e, v, QStringLiteral("Jo"), 10, kind);
        return log;
    };
    // Bea's beam: 9.0 and 9.4 from two judges; her floor 9.45 and 9.50,
    // whose mean a double holds just below 9.475.
    QList<ScoreLog> base{entry(bea, EventType::beam, 9.0), entry(bea, EventType::beam, 9.4)};
    QList<ScoreLog> floor{entry(bea, EventType::floor, 9.45), entry(bea, EventType::floor, 9.50)};
    ScoreLog floorDeduction = entry(bea, EventType::floor, 0.05, ScoreEntryKind::neutralDeduction);

    ScoreLog scratch = entry(ann, EventType::unassigned, 0, ScoreEntryKind::scratch);
    ScoreLog corrected = entry(bea, EventType::vault, 9.1);
    corrected.isCorrected = true;
    corrected.correctedValue = 9.3;
    ScoreLog correctedNoValue = entry(bea, EventType::vault, 9.1);
    correctedNoValue.isCorrected = true;
    ScoreLog fifty = entry(bea, EventType::beam, 50, ScoreEntryKind::neutralDeduction);
    ScoreLog small = entry(bea, EventType::beam, 0.05, ScoreEntryKind::neutralDeduction);
    ScoreLog unknown = entry(bea, EventType::floor, 8.7);
    unknown.athleteID = QUuid::createUuid();
    ScoreLog blankName = entry(bea, EventType::bars, 9.0);
    blankName.judgeName = QStringLiteral("   ");
    blankName.judgeSlot = JudgeSlot::B;
    ScoreLog byDevice = entry(bea, EventType::bars, 9.0);
    byDevice.judgeName.reset();
    byDevice.judgeID = device.id;
    ScoreLog nothing = entry(ann, EventType::parallelBars, 9.0);
    nothing.judgeName.reset();

    struct Case {
        const char* what;
        QList<ScoreLog> logs; // the log; the last entry is the one looked at
        ReviewLine::Kind kind;
        const char16_t* value;
        const char16_t* net;
        const char16_t* athlete;
        bool warning;
        const char16_t* judge;
        const char16_t* event;
        bool pencil;
    };
    const Case cases[] = {
        {"scratch", {scratch}, ReviewLine::Kind::scratch, u"SCR", u"", u"Ann Lee", true, u"Jo", u"", false},
        {"corrected", {corrected}, ReviewLine::Kind::normal, u"9.10 → 9.30", u"", u"Bea Roe", false, u"Jo", u"VAULT",
         true},
        {"corrected without value", {correctedNoValue}, ReviewLine::Kind::normal, u"9.10", u"", u"Bea Roe", false,
         u"Jo", u"VAULT", true},
        {"deduction stored as 50", base + QList<ScoreLog>{fifty}, ReviewLine::Kind::deduction, u"-50.00", u"0.00",
         u"Bea Roe", false, u"Jo", u"BEAM", false},
        {"deduction of 0.05", base + QList<ScoreLog>{small}, ReviewLine::Kind::deduction, u"-0.05", u"9.15",
         u"Bea Roe", false, u"Jo", u"BEAM", false},
        {"a net of 9.425 held just below it", floor + QList<ScoreLog>{floorDeduction}, ReviewLine::Kind::deduction,
         u"-0.05", u"9.43", u"Bea Roe", false, u"Jo", u"FLOOR", false},
        {"unknown athlete", {unknown}, ReviewLine::Kind::normal, u"8.70", u"", u"Unknown Athlete", false, u"Jo",
         u"FLOOR", false},
        {"blank judge name falls to the slot", {blankName}, ReviewLine::Kind::normal, u"9.00", u"", u"Bea Roe", false,
         u"Judge B", u"BARS", false},
        {"then to the device's label", {byDevice}, ReviewLine::Kind::normal, u"9.00", u"", u"Bea Roe", false,
         u"Beam Panel", u"BARS", false},
        {"then to Judge", {nothing}, ReviewLine::Kind::normal, u"9.00", u"", u"Ann Lee", true, u"Judge",
         u"PARALLEL BARS", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restoreScoreLogs(host(), c.logs);
        const ReviewLine line = reviewLine(host(), c.logs.last());
        EXPECT_EQ(line.kind, c.kind);
        EXPECT_EQ(line.value, QString::fromUtf16(c.value));
        EXPECT_EQ(line.net, QString::fromUtf16(c.net));
        EXPECT_EQ(line.athlete, QString::fromUtf16(c.athlete));
        EXPECT_EQ(line.missingFederationID, c.warning);
        EXPECT_EQ(line.judge, QString::fromUtf16(c.judge));
        EXPECT_EQ(line.event, QString::fromUtf16(c.event));
        EXPECT_EQ(line.corrected, c.pencil);
        EXPECT_EQ(reviewLines(host(), c.logs).last(), line); // the lines of a whole list read the same
    }

    // A whole log at once: each line as alone, and every deduction's net
    // taken with the deduction in force (the later one).
    QList<ScoreLog> all = base + QList<ScoreLog>{fifty, scratch, corrected, small, unknown, byDevice, nothing};
    restoreScoreLogs(host(), all);
    const QList<ReviewLine> lines = reviewLines(host(), all);
    ASSERT_EQ(lines.size(), all.size());
    for (qsizetype i = 0; i < all.size(); ++i)
        EXPECT_EQ(lines[i], reviewLine(host(), all[i])) << i;
    EXPECT_EQ(lines[2].value, QStringLiteral("-50.00"));
    EXPECT_EQ(lines[2].net, QStringLiteral("9.15"));
    EXPECT_EQ(lines[6].athlete, QStringLiteral("Unknown Athlete"));

    // Without a federation no athlete is flagged.
    meet.federation.reset();
    host().setMeet(meet);
    restoreScoreLogs(host(), {scratch});
    EXPECT_FALSE(reviewLine(host(), scratch).missingFederationID);
}

// An entry that moved a final already made shows the final before and after
// it; the entries that made the final as it was, and an entry of a final
// never made, show their values alone.
TEST_F(ScoreReview, AnEntryThatMovedAMadeFinalShowsItsFinalBeforeAndAfter)
{
    const Athlete bea = athlete(QStringLiteral("Bea"), QStringLiteral("Roe"), QStringLiteral("X"), QStringLiteral("4"),
                                QStringLiteral("J"));
    const Athlete cy = athlete(QStringLiteral("Cy"), QStringLiteral("Nord"), QStringLiteral("X"), QStringLiteral("4"),
                               QStringLiteral("J"));
    host().setAthletes({bea, cy});
    const ScoreLog first = judgeEntry(bea.id, EventType::beam, 9.0, QStringLiteral("J1"), 100);
    const ScoreLog second = judgeEntry(bea.id, EventType::beam, 9.4, QStringLiteral("J2"), 110);
    const ScoreLog unmade = judgeEntry(cy.id, EventType::beam, 8.0, QStringLiteral("J1"), 120);
    FinalResult made;
    made.id = QUuid::createUuid();
    made.athleteID = bea.id;
    made.apparatus = EventType::beam;
    made.finalScore = 9.2;
    made.isFinalized = true;
    restoreKeepingRoster(host(), [&](MeetSnapshot& s) {
        s.scoreLogs = {first, second, unmade};
        s.finalResults = {made};
    });
    ScoreLog again = judgeEntry(bea.id, EventType::beam, 8.6, QStringLiteral("J1"), 200);
    again.judgeID = first.judgeID;
    ASSERT_EQ(host().storeScore(again), ScoreOutcome::stored);
    ScoreLog cyAgain = judgeEntry(cy.id, EventType::beam, 8.2, QStringLiteral("J1"), 210);
    cyAgain.judgeID = unmade.judgeID;
    ASSERT_EQ(host().storeScore(cyAgain), ScoreOutcome::stored);

    QHash<QUuid, QString> values;
    for (const ReviewLine& line : reviewLines(host(), host().scoreBook().logs()))
        values.insert(line.id, line.value);
    EXPECT_EQ(values.value(again.id), QStringLiteral("8.60  · final 9.20 → 9.00"));
    EXPECT_EQ(values.value(second.id), QStringLiteral("9.40"));
    EXPECT_EQ(values.value(cyAgain.id), QStringLiteral("8.20"));
    EXPECT_FALSE(values.contains(first.id)); // replaced
}

TEST_F(ScoreReview, NegligibleDeductionsAreLeftOut)
{
    const QUuid id = QUuid::createUuid();
    const std::pair<double, bool> cases[] = {{0.0005, true}, {0.001, true}, {0.05, false}, {0.5, false},
                                             {50, false},    {0.1, false},  {-0.0004, true}, {10.05, false}};
    for (const auto& [value, negligible] : cases)
        EXPECT_EQ(isNegligibleDeduction(judgeEntry(id, EventType::beam, value, QStringLiteral("J"), 1,
                                                   ScoreEntryKind::neutralDeduction)),
                  negligible)
            << value;
    EXPECT_FALSE(isNegligibleDeduction(judgeEntry(id, EventType::beam, 0, QStringLiteral("J"), 1)));
}

TEST_F(ScoreReview, SourceFollowsTheAuditSettingAndTheActiveSession)
{
    SmallMeet meet(host());
    // Entries out of time order: an outsider's entry stamped with the active
    // session, an insider's older entry from another session.
    ScoreLog outsider = judgeEntry(meet.beta10.at(0).id, EventType::bars, 9.0, QStringLiteral("J"), 5);
    outsider.sessionID = meet.session1.id;
    ScoreLog insider = judgeEntry(meet.alpha10.at(0).id, EventType::bars, 9.1, QStringLiteral("J"), 1);
    insider.sessionID = meet.session2.id;
    ScoreLog negligible = judgeEntry(meet.alpha10.at(0).id, EventType::bars, 0.0005, QStringLiteral("J"), 2,
                                     ScoreEntryKind::neutralDeduction);
    restoreWith(host(), [&](MeetSnapshot& s) {
        s.scoreLogs = {outsider, insider, negligible};
        s.activeSessionID = meet.session1.id;
    });

    HostScoreReviewView view(host(), gui().settings);
    ASSERT_EQ(view.lines().size(), 1);
    EXPECT_EQ(view.lines().at(0).id, insider.id);

    gui().settings.setShowAllLogs(true);
    ASSERT_EQ(view.lines().size(), 2); // at once, in the order held
    EXPECT_EQ(view.lines().at(0).id, outsider.id);
    EXPECT_EQ(view.lines().at(1).id, insider.id);

    gui().settings.setShowAllLogs(false);
    restoreActiveSession(host(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return view.lines().size() == 2; }));
    // In the order the host took them, whatever the tablets' stamps say.
    EXPECT_EQ(view.lines().at(0).id, outsider.id);
    EXPECT_FALSE(view.isShowingEmptyState());
    QAbstractItemModelTester tester(view.model());
}

// Both lists, with and without audit logs, through every change a live
// meet brings: new entries, a judge's entry replaced (gone from its place,
// the new one last in the logs), entries whose tablets' stamps are out of
// the order the host took them in, deductions whose net follows the athlete's scores, a correction,
// a scratch, changes arriving together, a renamed athlete and another
// active session. After each, each list shows exactly the lines a list made
// afresh would show, in the same order, and the lines come and go one by
// one (no reset of the list).
TEST_F(ScoreReview, TheListsFollowEveryChangeOfTheLogsLineByLine)
{
    SmallMeet meet(host());
    restoreActiveSession(host(), meet.session1.id);
    HostSettings audit;
    audit.setShowAllLogs(true);
    HostScoreReviewView session(host(), gui().settings);
    HostScoreReviewView all(host(), audit);
    QAbstractItemModelTester sessionTester(session.model());
    QAbstractItemModelTester allTester(all.model());
    QSignalSpy sessionResets(session.model(), &QAbstractItemModel::modelReset);
    QSignalSpy allResets(all.model(), &QAbstractItemModel::modelReset);

    const auto ids = [](const QList<ReviewLine>& lines) {
        QList<QUuid> out;
        for (const ReviewLine& line : lines)
            out.push_back(line.id);
        return out;
    };
    const auto inStep = [&](const char* after) {
        SCOPED_TRACE(after);
        const QList<ReviewLine> sessionFresh = reviewLines(host(), reviewLogs(host(), gui().settings));
        const QList<ReviewLine> allFresh = reviewLines(host(), reviewLogs(host(), audit));
        EXPECT_TRUE(waitUntil([&] { return session.lines() == sessionFresh && all.lines() == allFresh; }));
        EXPECT_EQ(ids(session.lines()), ids(sessionFresh));
        EXPECT_EQ(ids(all.lines()), ids(allFresh));
    };
    inStep("opened");
    ASSERT_EQ(session.lines().size(), 14); // the session's 7 athletes, two vault entries each
    ASSERT_EQ(all.lines().size(), 24);

    const Athlete ada = meet.alpha10.at(0);
    const Athlete gia = meet.gamma9.at(0);
    const Athlete outsider = meet.beta10.at(0);
    const QUuid judge1 = QUuid::createUuid();
    const QUuid judge2 = QUuid::createUuid();
    // Each judge scores from a device of its own (a device holds one entry
    // per athlete, event and slot).
    const auto score = [&](const Athlete& a, const QUuid& judge, double value, Date at) {
        ScoreLog log = judgeEntry(a.id, EventType::beam, value, judge == judge1 ? QStringLiteral("J1") : QStringLiteral("J2"), at);
        log.judgeID = judge;
        EXPECT_EQ(host().storeScore(log), ScoreOutcome::stored);
        return log;
    };

    // Both lists go in the order the host took the entries, whatever the
    // tablets' stamps say.
    const auto lineOf = [&](const QUuid& id) {
        for (const ReviewLine& line : session.lines())
            if (line.id == id)
                return line;
        return ReviewLine{};
    };
    const ScoreLog first = score(ada, judge1, 9.0, 800); // stamped before every other
    inStep("a new entry");
    EXPECT_EQ(session.lines().last().id, first.id); // taken last
    EXPECT_EQ(all.lines().last().id, first.id);

    // The same judge again, made later on its device and still before every
    // other entry of the meet.
    const ScoreLog again = score(ada, judge1, 9.2, 900);
    inStep("a judge's entry replaced");
    EXPECT_FALSE(ids(all.lines()).contains(first.id));
    EXPECT_EQ(all.lines().last().id, again.id);
    EXPECT_EQ(session.lines().last().id, again.id);

    const ScoreLog outside = score(outsider, judge1, 8.0, 6000);
    const ScoreLog tie = score(gia, judge2, 8.5, 1000); // stamped before the outsider's
    inStep("an outsider's entry and one stamped earlier");
    EXPECT_FALSE(ids(session.lines()).contains(outside.id));
    EXPECT_EQ(ids(all.lines()).mid(all.lines().size() - 2), (QList<QUuid>{outside.id, tie.id}));
    EXPECT_EQ(session.lines().last().id, tie.id);

    ScoreLog deduction = judgeEntry(ada.id, EventType::beam, 0.5, QStringLiteral("J1"), 7000,
                                    ScoreEntryKind::neutralDeduction);
    EXPECT_EQ(host().recordDeduction(deduction), ScoreOutcome::stored);
    inStep("a deduction");
    EXPECT_EQ(all.lines().last().net, QStringLiteral("8.70"));
    score(ada, judge2, 9.6, 7100); // the athlete's average rises: the deduction's net follows
    inStep("a score under a deduction");
    EXPECT_EQ(session.lines().at(session.lines().size() - 2).net, QStringLiteral("8.90"));

    ScoreLog negligible = judgeEntry(ada.id, EventType::beam, 0.0005, QStringLiteral("J1"), 7200,
                                     ScoreEntryKind::neutralDeduction);
    host().recordDeduction(negligible); // replaces the deduction, and is not listed itself
    inStep("a negligible deduction");
    EXPECT_FALSE(ids(all.lines()).contains(deduction.id));

    ScoreIssue issue;
    issue.reason = IssueReason::scoreEditRequest;
    issue.originalScoreID = again.id;
    issue.correctedValue = 9.4;
    issue.judgeID = judge1;
    host().hostCorrectScore(issue);
    inStep("a correction");
    EXPECT_EQ(lineOf(again.id).value, QStringLiteral("9.20 → 9.40"));
    EXPECT_TRUE(lineOf(again.id).corrected);

    host().toggleScratch(*meet.alpha9.at(0).bibNumber);
    inStep("a scratch");
    EXPECT_EQ(all.lines().last().kind, ReviewLine::Kind::scratch);

    // Several in one turn of the event loop: shown together.
    score(gia, judge1, 9.1, 8000);
    score(meet.gamma9.at(1), judge1, 9.3, 8001);
    score(gia, judge1, 9.0, 8002);
    inStep("changes together");
    EXPECT_EQ(sessionResets.size(), 0);
    EXPECT_EQ(allResets.size(), 0);

    QList<Athlete> roster = host().roster().athletes();
    for (Athlete& a : roster)
        if (a.id == gia.id)
            a.firstName = QStringLiteral("Gina");
    host().setAthletes(roster);
    inStep("an athlete renamed");
    const QList<ReviewLine> renamed = session.lines();
    EXPECT_TRUE(std::any_of(renamed.cbegin(), renamed.cend(),
                            [](const ReviewLine& line) { return line.athlete.startsWith(QStringLiteral("Gina ")); }));

    restoreActiveSession(host(), meet.session2.id);
    inStep("another session");
    EXPECT_TRUE(ids(session.lines()).contains(outside.id));
    score(outsider, judge2, 7.5, 100);
    inStep("a new entry in the other session");
    EXPECT_EQ(session.lines().last().athlete, outsider.firstName + u' ' + outsider.lastName);
}

TEST_F(ScoreReview, EmptyStateAndDemoSamples)
{
    HostScoreReviewView view(host(), gui().settings);
    EXPECT_TRUE(view.isShowingEmptyState());

    startDemoOver(host());
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.isShowingEmptyState()); // demo mode, empty roster

    QList<Athlete> seven;
    for (int i = 0; i < 7; ++i)
        seven.push_back(athlete(QStringLiteral("G%1").arg(i), QStringLiteral("X"), QStringLiteral("C"),
                                QStringLiteral("4"), QStringLiteral("J")));
    host().setAthletes(seven);
    ASSERT_TRUE(waitUntil([&] { return view.lines().size() == 5; }));
    for (int i = 0; i < 5; ++i) {
        const ReviewLine line = view.lines().at(i); // lines() gives a list of its own
        EXPECT_EQ(line.athlete, seven.at(i).firstName + QStringLiteral(" X"));
        EXPECT_EQ(line.event, QStringLiteral("FLOOR"));
        EXPECT_EQ(line.judge, QStringLiteral("Judge"));
        const double value = line.value.toDouble();
        EXPECT_TRUE(value >= 8.5 && value <= 9.8) << value;
    }
    const QList<ScoreLog> samples = sampleLogs(host());
    ASSERT_EQ(samples.size(), 5);
    EXPECT_EQ(samples.first().deviceID, QStringLiteral("DEMO"));
    EXPECT_EQ(samples.first().apparatus, EventType::floor);
}

TEST_F(ScoreReview, TheValueShowsWholeHoweverNarrowTheRow)
{
    ReviewLine corrected;
    corrected.kind = ReviewLine::Kind::normal;
    corrected.value = QStringLiteral("9.20 → 9.35");
    corrected.athlete = QStringLiteral("Alexandria Montgomery-Whitfield");
    corrected.judge = QStringLiteral("Head Judge Panel A");
    corrected.event = QStringLiteral("PARALLEL BARS");
    corrected.corrected = true;
    ReviewLine deduction = corrected;
    deduction.kind = ReviewLine::Kind::deduction;
    deduction.value = QStringLiteral("-0.50");
    deduction.net = QStringLiteral("10.00");
    deduction.corrected = false;
    deduction.missingFederationID = true;

    QFont font = QApplication::font();
    for (const int width : {260, 340, 480, 900}) {
        for (const ReviewLine& line : {corrected, deduction}) {
            SCOPED_TRACE(width);
            SCOPED_TRACE(line.value.toStdString());
            const QRect row(0, 0, width, 30);
            const QList<ReviewLineText> pieces = layOutReviewLine(line, row, font, Qt::black);
            // The value's pieces come first, each drawn whole in a box wide enough for it.
            QStringList values{line.value};
            if (line.kind == ReviewLine::Kind::deduction)
                values = {line.value, QStringLiteral("→"), line.net};
            ASSERT_GE(pieces.size(), values.size());
            for (qsizetype i = 0; i < values.size(); ++i) {
                EXPECT_EQ(pieces.at(i).text, values.at(i));
                EXPECT_GE(pieces.at(i).box.width(),
                          std::ceil(QFontMetricsF(pieces.at(i).font).horizontalAdvance(values.at(i))));
            }
            // The event shows whole too; nothing overlaps or leaves the row.
            bool eventShown = false;
            for (const ReviewLineText& piece : pieces)
                eventShown = eventShown || piece.text == line.event;
            EXPECT_TRUE(eventShown);
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                EXPECT_TRUE(row.contains(pieces.at(i).box) || pieces.at(i).box.isEmpty()) << pieces.at(i).text.toStdString();
                for (qsizetype k = i + 1; k < pieces.size(); ++k)
                    EXPECT_FALSE(pieces.at(i).box.intersects(pieces.at(k).box))
                        << pieces.at(i).text.toStdString() << " / " << pieces.at(k).text.toStdString();
            }
            // The name gives way: shortened with "…" when narrow, whole when there is room.
            const auto name = std::find_if(pieces.cbegin(), pieces.cend(), [&](const ReviewLineText& piece) {
                return piece.font.weight() == QFont::DemiBold && piece.text.startsWith(QStringLiteral("Alex"));
            });
            if (width >= 900) {
                ASSERT_TRUE(name != pieces.cend() && name->text == line.athlete);
            } else if (name != pieces.cend()) {
                EXPECT_TRUE(name->text == line.athlete || name->text.endsWith(QChar(0x2026))) << name->text.toStdString();
            }
        }
    }
}

} // namespace
} // namespace corvexa::testing
