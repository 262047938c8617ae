// A final is the same while the meet runs, after kill -9 and Resume (the
// snapshot written before, with the score journal after it), after Quit and
// Resume (the snapshot written whole) and in the project saved and opened
// again: the finals the score book made, and no other. Two judges' scores
// that nobody finalized are no final before a restart nor after one, though
// the group rotates on them. Random turns of entries, deductions,
// finalizes and corrections from real judge tablets over the loopback link
// give the same finals, and the same places, on every path.

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "JudgeScoringFixture.h"
#include "model/ScoreIssue.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

// Every athlete and event with a final, and the final (printed to three
// decimals, as the results CSV prints it).
using Finals = QMap<QString, QString>;
// Every athlete each results list places, with her division and place.
using Places = QStringList;

class FinalsAcrossRestart : public JudgeScoring {
public:
    void SetUp() override
    {
        JudgeScoring::SetUp();
        host->setAthletes({ada, bea, cy, zed});
        ASSERT_TRUE(joined({u"VLT1"_s, u"VLT2"_s, u"BEAM1"_s}));
        ASSERT_TRUE(assignJudge(*host, end(u"VLT1"_s)));
        ASSERT_TRUE(assignJudge(*host, end(u"VLT2"_s)));
        ASSERT_TRUE(assignJudge(*host, end(u"BEAM1"_s), EventType::beam));
        ASSERT_TRUE(settle());
        // No save falls due by itself: the disk holds the snapshot written
        // now and the journal after it, until the test quits.
        ASSERT_TRUE(savesOnlyWhenAsked());
    }

    // Every message sent is handled, and every final accepted is recorded
    // (one turn of the main queue after the board shows it).
    bool settle()
    {
        if (!JudgeScoring::settle())
            return false;
        QCoreApplication::processEvents();
        return true;
    }
    // Everything journaled so far is on disk: the journal is written in
    // order, so once BEAM1's score for Zed is there (no final: one judge),
    // so is every change before it.
    bool journaled()
    {
        const ScoreLog marker = entry(u"BEAM1"_s, zed, 9.0, EventType::beam);
        if (!scored(u"BEAM1"_s, marker))
            return false;
        const auto isMarker = [&](const JournalRecord& r) { return r.entry.id == marker.id; };
        return waitUntil([&] { return journalHolds(isMarker); });
    }

    Finals finals() const
    {
        Finals out;
        for (const Athlete& athlete : host->roster().athletes())
            for (EventType event : {EventType::vault, EventType::beam})
                if (const std::optional<double> final = host->finals().finalOf(athlete.id, event))
                    out.insert(athlete.firstName + u' ' + rawValue(event), QString::number(*final, 'f', 3));
        return out;
    }
    // The finals the score book made, which the results must hold alike.
    Finals madeInBook() const
    {
        Finals out;
        for (const Athlete& athlete : host->roster().athletes())
            for (EventType event : {EventType::vault, EventType::beam})
                if (const std::optional<double> made = host->scoreBook().madeFinal({athlete.id, event}))
                    out.insert(athlete.firstName + u' ' + rawValue(event), QString::number(*made, 'f', 3));
        return out;
    }
    Places places() const
    {
        Places out;
        for (std::optional<EventType> event : {std::optional(EventType::vault), std::optional<EventType>()})
            for (const DivisionPlacings& division :
                 host->results().resultPlacings(event, std::nullopt, ScoreList::resultsCsv))
                for (qsizetype i = 0; i < division.placed.size(); ++i)
                    out.push_back((event ? rawValue(*event) : u"AA"_s) + u' ' + division.division.ageDivision + u' '
                                  + division.placed.at(i).athlete().firstName + u' '
                                  + QString::number(division.places.at(i)));
        return out;
    }
    // What the disk holds once everything journaled is on it and every
    // message is handled: after kill -9 (the snapshot written before, with
    // the journal after it) and after Quit (the snapshot written whole).
    bool stopped(std::optional<MeetSnapshot>& killed, std::optional<MeetSnapshot>& quit)
    {
        if (!journaled() || !settle())
            return false;
        killed = durableSnapshot();
        if (!killed || host->autosaveNow(u"quit"_s) != HostController::SnapshotWrite::written)
            return false;
        quit = MeetSnapshotManager().load();
        return quit.has_value();
    }
    // A restart: the meet as the snapshot (and the journal) keep it,
    // resumed with the meet as it stands (live: the test's board never was).
    void resume(const MeetSnapshot& snapshot)
    {
        const Meet meet = host->meet();
        host->applySnapshot(snapshot);
        host->setMeet(meet);
        QCoreApplication::processEvents();
    }
    // The project saved, written out and read back, and opened again.
    void reopen()
    {
        const MeetDocument saved = JsonCodec<MeetDocument>::decode(
            JsonCodec<MeetDocument>::encode(host->makeMeetDocument()), "document");
        host->loadDocument(saved);
        QCoreApplication::processEvents();
    }
    // What the lists and the score book show now is what they showed live.
    void expectAsLive(const Finals& live, const Places& livePlaces, const char* after)
    {
        SCOPED_TRACE(after);
        EXPECT_EQ(finals(), live);
        EXPECT_EQ(madeInBook(), live);
        EXPECT_EQ(places(), livePlaces);
    }

    Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s, {EventType::vault});
    Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s, {EventType::vault});
    Athlete cy = testAthlete(u"Cy"_s, u"Nord"_s, {EventType::vault});
    Athlete zed = testAthlete(u"Zed"_s, u"Wu"_s, {EventType::beam});
};

} // namespace

// The issue's meet: two judges score every gymnast and nobody finalizes.
// The group rotates on the scores, and no list places anyone, before and
// after kill -9, Quit or a reopened project. A finalize after the restart
// makes the final from the restored scores, as it would have live.
TEST_F(FinalsAcrossRestart, TwoJudgesScoresNobodyFinalizedAreNoFinalBeforeOrAfterARestart)
{
    PersistentGroup group;
    group.id = QUuid::createUuid();
    group.name = u"Group 1"_s;
    group.athleteIDs = {ada.id, bea.id, cy.id};
    group.currentEvent = EventType::vault;
    host->setPersistentGroups({group});
    for (const Athlete* athlete : {&ada, &bea, &cy}) {
        ASSERT_TRUE(scored(u"VLT1"_s, entry(u"VLT1"_s, *athlete, 9.2)));
        ASSERT_TRUE(scored(u"VLT2"_s, entry(u"VLT2"_s, *athlete, 9.0)));
    }
    ASSERT_TRUE(settle());
    EXPECT_NE(host->sessionPlan().groups().first().currentEvent, EventType::vault); // rotated on the scores
    EXPECT_TRUE(finals().isEmpty());
    EXPECT_TRUE(places().isEmpty());
    EXPECT_FALSE(host->results().hasPublicResults());

    std::optional<MeetSnapshot> killed, quit;
    ASSERT_TRUE(stopped(killed, quit));
    resume(*killed);
    expectAsLive({}, {}, "kill -9");
    reopen();
    expectAsLive({}, {}, "reopened");
    resume(*quit);
    expectAsLive({}, {}, "quit");
    EXPECT_FALSE(host->results().hasPublicResults());

    // Ada's head judge finalizes after the restart: her final is made from
    // the scores kept, as it would have been before, and the project keeps it.
    finalize(u"VLT1"_s, ada);
    ASSERT_TRUE(settle());
    const Finals adaOnly{{u"Ada vault"_s, u"9.100"_s}};
    ASSERT_TRUE(waitUntil([&] { return finals() == adaOnly; }));
    EXPECT_EQ(places(), (Places{u"vault Unassigned Ada 1"_s}));
    reopen();
    expectAsLive(adaOnly, {u"vault Unassigned Ada 1"_s}, "reopened after the final");
}

// Random turns of judge entries, deductions, finalizes, the judges' own
// corrections and the director's: the finals and places live are the
// finals the score book made, and every restart and the reopened project
// give them alike.
TEST_F(FinalsAcrossRestart, RandomTurnsGiveTheSameFinalsLiveAndAfterEveryRestart)
{
    const QList<const Athlete*> gymnasts{&ada, &bea, &cy};
    const QStringList devices{u"VLT1"_s, u"VLT2"_s};
    for (quint32 seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        if (seed > 1) {
            TearDown();
            SetUp();
        }
        QRandomGenerator random(seed);
        QHash<QString, QList<ScoreLog>> sent; // each device's normal entries, in order
        for (int turn = 0; turn < 24; ++turn) {
            const Athlete& athlete = *gymnasts.at(random.bounded(int(gymnasts.size())));
            const QString code = devices.at(random.bounded(int(devices.size())));
            switch (random.bounded(6)) {
            case 0:
            case 1: { // a judge's score
                const ScoreLog s = entry(code, athlete, 8.0 + random.bounded(20) / 10.0);
                ASSERT_TRUE(scored(code, s));
                sent[code].push_back(s);
                break;
            }
            case 2: // a neutral deduction
                ASSERT_TRUE(scored(code, entry(code, athlete, random.bounded(1, 4) / 10.0, EventType::vault,
                                               ScoreEntryKind::neutralDeduction)));
                break;
            case 3: // a finalize, with or without two judges' scores yet
                finalize(code, athlete);
                break;
            case 4: { // the judge corrects an entry of its own
                if (sent.value(code).isEmpty())
                    break;
                ScoreLog corrected = sent.value(code).at(random.bounded(int(sent.value(code).size())));
                corrected.isCorrected = true;
                corrected.correctedValue = 8.0 + random.bounded(20) / 10.0;
                corrected.correctedAt = now.load() + 30;
                now = now.load() + 60;
                send(code, NetworkMessage{m::ScoreCorrected{host->meet().id, corrected}});
                break;
            }
            default: { // the director corrects an entry on the judge's request
                if (sent.value(code).isEmpty())
                    break;
                const ScoreLog& about = sent.value(code).at(random.bounded(int(sent.value(code).size())));
                ScoreIssue issue;
                issue.id = QUuid::createUuid();
                issue.judgeID = about.judgeID;
                issue.reason = IssueReason::scoreEditRequest;
                issue.originalScoreID = about.id;
                issue.correctedValue = 8.0 + random.bounded(20) / 10.0;
                now = now.load() + 60;
                send(code, NetworkMessage{m::ScoreIssue{host->meet().id, issue}});
                break;
            }
            }
            ASSERT_TRUE(settle());
            // The results hold the finals the book made, once recorded.
            ASSERT_TRUE(waitUntil([&] { return finals() == madeInBook(); }))
                << "turn " << turn << ": " << QStringList(finals().keys()).join(u", "_s).toStdString();
        }
        const Finals live = finals();
        const Places livePlaces = places();

        std::optional<MeetSnapshot> killed, quit;
        ASSERT_TRUE(stopped(killed, quit));
        resume(*killed);
        expectAsLive(live, livePlaces, "kill -9");
        resume(*quit);
        expectAsLive(live, livePlaces, "quit");
        reopen();
        expectAsLive(live, livePlaces, "reopened");
    }
}
