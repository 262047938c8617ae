// Every final moves only the way the judges meant, and never silently, over
// the real loopback link with scripted judge tablets whose clocks are off the
// host's: a tablet's clock set back or forward, tablets that leave an event
// and come back, a tablet back with scores made while it was offline and
// the director's choice where the host cannot order them, messages after
// END MEET, a final already
// made that changes, a change of another session's final during the running
// one, a restart in the middle of a score, and a finalize from a device that
// holds no judge place.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <functional>

#include "JudgeScoringFixture.h"
#include "host/ScoreQuestionTexts.h"
#include "model/ScoreIssue.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

class MadeFinals : public JudgeScoring {
public:
    // The tablets' clocks are off the host's.
    MadeFinals()
        : JudgeScoring({{u"VLT1"_s, 0}, {u"VLT2"_s, -3600}, {u"SPARE"_s, 1800}, {u"BEAM1"_s, 3600},
                        {u"BEAM2"_s, -1200}})
    {
    }
    void SetUp() override
    {
        JudgeScoring::SetUp();
        host->setAthletes({ada, bea, cy, eve});
        ASSERT_TRUE(joined({u"VLT1"_s, u"VLT2"_s, u"BEAM1"_s, u"BEAM2"_s, u"SPARE"_s}));
        ASSERT_TRUE(assignJudge(*host, end(u"VLT1"_s)));
        ASSERT_TRUE(assignJudge(*host, end(u"VLT2"_s)));
        ASSERT_TRUE(assignJudge(*host, end(u"BEAM1"_s), EventType::beam));
        ASSERT_TRUE(assignJudge(*host, end(u"BEAM2"_s), EventType::beam));
        ASSERT_TRUE(greeted(u"SPARE"_s));
        ASSERT_TRUE(settle());
        for (JudgeEnd* judge : std::as_const(ends))
            judge->received.clear();
    }

    // The director moves the device to the event.
    void move(const QString& code, EventType event)
    {
        host->assignJudgeToEvent(*judgeRecord(*host, code), QString(), event);
    }
    // Ada's final on vault made from VLT1's 9.2 and VLT2's 9.0.
    bool adaFinalMade()
    {
        first = entry(u"VLT1"_s, ada, 9.2);
        second = entry(u"VLT2"_s, ada, 9.0);
        if (!scored(u"VLT1"_s, first) || !scored(u"VLT2"_s, second))
            return false;
        finalize(u"VLT1"_s, ada);
        return everyoneShows(ada, 9.1, {u"VLT1"_s, u"VLT2"_s});
    }
    // The values of the athlete's entries on the event by device.
    QStringList entriesOf(const Athlete& athlete, EventType event) const
    {
        QStringList out;
        for (const ScoreLog* s : host->scoreBook().entriesOf(athlete.id, event))
            if (s->kind == ScoreEntryKind::normal)
                out.push_back(s->deviceID + u' ' + QString::number(s->judgeValue()));
        out.sort();
        return out;
    }
    QString notice() const { return host->systemNotice() ? host->systemNotice()->message : QString(); }
    // The tablet loses its link: the host sees its transport drop.
    bool dropLink(const QString& code)
    {
        LogCapture log;
        judgeIDs.insert(code, ends.value(code)->judgeID);
        delete ends.take(code);
        return waitUntil([&] { return log.contains(u"⚠️ Judge transport dropped: "_s + code); });
    }
    // It is back, on a new connection, and greets the host.
    bool backOnline(const QString& code)
    {
        auto* back = new JudgeEnd(code, portOf(*host));
        ends.insert(code, back);
        back->judgeID = judgeIDs.value(code);
        back->older = olderEnds.contains(code);
        if (!back->waitJoined())
            return false;
        back->hello();
        return waitUntil([&] {
            const ConnectedJudge* record = judgeRecord(*host, code);
            return record && record->isOnline && record->peerID;
        }) && back->roundTrip(*host);
    }
    // The notices that last, as the host last worked them out, with the
    // lines of the questions each card lists.
    QString lastingNotice() const
    {
        QStringList messages;
        for (const LastingNotice& n : host->lastingNotices()) {
            messages.push_back(n.message);
            if (!n.asksScoreQuestions || !n.event)
                continue;
            const ScoreQuestionStore& open = host->scoreBook().openQuestions();
            for (const QUuid& id : open.entriesOf({n.deviceCode, *n.event}))
                messages.push_back(scoreQuestionTexts(*host, *open.find(id)).line);
        }
        return messages.join(u'\n');
    }
    // A session of one group of these athletes on the event, deployed: the
    // one START MEET takes up again after END MEET.
    void sessionRuns(const QString& name, const QList<Athlete>& athletes, EventType event)
    {
        MeetSession day;
        day.id = QUuid::createUuid();
        day.name = name;
        day.status = SessionStatus::planned;
        PersistentGroup group;
        group.id = QUuid::createUuid();
        group.name = name;
        for (const Athlete& athlete : athletes)
            group.athleteIDs.push_back(athlete.id);
        group.currentEvent = event;
        day.athleteIDs = group.athleteIDs;
        day.groups = {group};
        host->setSessions({day});
        host->activateSession(day.id);
    }
    // The beam tablet BEAM2 loses its link and its judge enters 9.0 for Cy
    // offline; the director removes it, the spare takes its place B and
    // scores 8.4 live; BEAM1's 9.4 and its finalize make 8.9. The spare moves
    // away, BEAM2 returns and sends its queue: 8.9 stands and the director is
    // asked in one lasting notice (askingAboutCy). `offline` is BEAM2's entry.
    // An older judge end (BEAM2 in olderEnds) sends its queue without the mark.
    bool askedAboutCy(ScoreLog& offline)
    {
        if (!dropLink(u"BEAM2"_s))
            return false;
        offline = entry(u"BEAM2"_s, cy, 9.0, EventType::beam);
        offline.madeOffline = !olderEnds.contains(u"BEAM2"_s);
        host->removeJudge(*judgeRecord(*host, u"BEAM2"_s));
        if (!assignJudge(*host, end(u"SPARE"_s), EventType::beam)
            || host->judgePlaceOf(u"SPARE"_s, EventType::beam) != JudgeSlot::B)
            return false;
        spareOnCy = entry(u"SPARE"_s, cy, 8.4, EventType::beam, ScoreEntryKind::normal, 20);
        if (!scored(u"SPARE"_s, spareOnCy) || !scored(u"BEAM1"_s, entry(u"BEAM1"_s, cy, 9.4, EventType::beam)))
            return false;
        finalize(u"BEAM1"_s, cy, EventType::beam);
        if (!waitUntil([&] { return near(finalResult(cy, EventType::beam), 8.9); }))
            return false;
        move(u"SPARE"_s, EventType::bars);
        if (!backOnline(u"BEAM2"_s) || !assignJudge(*host, end(u"BEAM2"_s), EventType::beam))
            return false;
        host->setSystemNotice(std::nullopt);
        if (!scored(u"BEAM2"_s, offline) || !settle())
            return false;
        EXPECT_NEAR(finalResult(cy, EventType::beam).value_or(-1), 8.9, 1e-9);
        const bool asked = waitUntil([&] { return askingAboutCy(); });
        EXPECT_TRUE(asked) << lastingNotice().toStdString();
        return asked;
    }
    // The one lasting notice asks about Cy on beam, place B: BEAM2's 9.0
    // against the spare's 8.4, which stands.
    bool askingAboutCy() const
    {
        return host->lastingNotices().size() == 1 && lastingNotice().contains(u"Cy Nord"_s)
            && lastingNotice().contains(u"Beam"_s) && lastingNotice().contains(u"9.000"_s)
            && lastingNotice().contains(u"8.400"_s) && lastingNotice().contains(u"BEAM2"_s)
            && lastingNotice().contains(u"SPARE"_s) && lastingNotice().contains(u"judge place B"_s);
    }
    // Each case of a test on a host of its own: the fixture's set-up again
    // for every case but the first.
    void afreshButFirst()
    {
        if (casesRun++ > 0) {
            TearDown();
            SetUp();
        }
    }
    // How the host stops before it is started again: Quit (the snapshot
    // written whole) or kill -9 (the snapshot written before, and the
    // score journal after it).
    enum class Restart { quit, killed };
    static const char* said(Restart restart) { return restart == Restart::quit ? "quit" : "kill -9"; }
    // The restart, then Resume: the meet as the disk holds it after Quit,
    // or after kill -9 once the journal holds a record of `last` (when
    // given); whether there was one to resume.
    bool restarted(Restart restart, std::optional<JournalRecord::Kind> last = std::nullopt)
    {
        std::optional<MeetSnapshot> disk;
        if (restart == Restart::quit) {
            if (host->autosaveNow(u"quit"_s) != HostController::SnapshotWrite::written)
                return false;
            disk = MeetSnapshotManager().load();
        } else {
            const auto holdsLast = [&](const JournalRecord& r) { return r.kind == *last; };
            if (last && !waitUntil([&] { return journalHolds(holdsLast); }))
                return false;
            disk = durableSnapshot();
        }
        if (!disk)
            return false;
        resume(*disk);
        return true;
    }
    // A restart: the meet as the restore snapshot (and the journal, when
    // given) keep it, resumed with the roster and the meet as they stand.
    void resume(const MeetSnapshot& snapshot)
    {
        const QList<Athlete> roster = host->roster().athletes();
        const Meet meet = host->meet();
        host->applySnapshot(snapshot);
        host->setAthletes(roster);
        host->setMeet(meet);
    }

    Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s, {EventType::vault});
    Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s, {EventType::vault});
    Athlete cy = testAthlete(u"Cy"_s, u"Nord"_s, {EventType::beam});
    Athlete eve = testAthlete(u"Eve"_s, u"Park"_s, {EventType::beam});
    ScoreLog first, second;
    ScoreLog spareOnCy;
    int casesRun = 0;
    // Judge ends that come back as older ones: they never say they mark
    // what waited in their queue.
    QSet<QString> olderEnds;
};

} // namespace

// Two beam tablets scored Cy; both leave beam (one to vault, one to floor)
// and come back, in the other order, or swapped because a spare held a place
// meanwhile. Whatever places they get, neither acknowledged score is lost,
// also after a restart; each tablet's new score replaces only its own.
TEST_F(MadeFinals, ADeviceNeverLosesItsScoreToAnotherDeviceThatStillJudges)
{
    enum class Back { otherOrder, swapped };
    for (Back back : {Back::otherOrder, Back::swapped}) {
        SCOPED_TRACE(back == Back::otherOrder ? "back in the other order" : "back swapped");
        afreshButFirst();
        ASSERT_TRUE(scored(u"BEAM1"_s, entry(u"BEAM1"_s, cy, 9.05, EventType::beam)));
        ASSERT_TRUE(scored(u"BEAM2"_s, entry(u"BEAM2"_s, cy, 8.55, EventType::beam)));
        ASSERT_EQ(host->judgePlaceHolders(EventType::beam), (QStringList{u"BEAM1"_s, u"BEAM2"_s}));
        move(u"BEAM1"_s, EventType::vault);
        move(u"BEAM2"_s, EventType::floor);
        if (back == Back::otherOrder) {
            move(u"BEAM2"_s, EventType::beam);
            move(u"BEAM1"_s, EventType::beam);
            // Each takes its old place back: it is free.
            EXPECT_EQ(host->judgePlaceHolders(EventType::beam), (QStringList{u"BEAM1"_s, u"BEAM2"_s}));
        } else {
            move(u"SPARE"_s, EventType::beam);
            move(u"BEAM1"_s, EventType::beam);
            move(u"SPARE"_s, EventType::bars);
            move(u"BEAM2"_s, EventType::beam);
            EXPECT_EQ(host->judgePlaceHolders(EventType::beam), (QStringList{u"BEAM2"_s, u"BEAM1"_s}));
        }
        ASSERT_TRUE(settle());
        ASSERT_TRUE(scored(u"BEAM2"_s, entry(u"BEAM2"_s, cy, 8.65, EventType::beam)));
        ASSERT_TRUE(scored(u"BEAM1"_s, entry(u"BEAM1"_s, eve, 9.3, EventType::beam)));
        ASSERT_TRUE(scored(u"BEAM2"_s, entry(u"BEAM2"_s, eve, 8.9, EventType::beam)));
        const QStringList cyEntries{u"BEAM1 9.05"_s, u"BEAM2 8.65"_s};
        const QStringList eveEntries{u"BEAM1 9.3"_s, u"BEAM2 8.9"_s};
        EXPECT_EQ(entriesOf(cy, EventType::beam), cyEntries);
        EXPECT_EQ(entriesOf(eve, EventType::beam), eveEntries);
        EXPECT_NEAR(host->scoreBook().finalScoreOf(cy.id, EventType::beam).value_or(-1), 8.85, 1e-9);

        const QStringList places = host->judgePlaceHolders(EventType::beam);
        restoreKeepingRoster(*host, [](MeetSnapshot&) {});
        EXPECT_EQ(entriesOf(cy, EventType::beam), cyEntries);
        EXPECT_EQ(entriesOf(eve, EventType::beam), eveEntries);
        EXPECT_EQ(host->judgePlaceHolders(EventType::beam), places);
        // After the restart too, each tablet's re-score replaces its own entry only.
        ASSERT_TRUE(scored(u"BEAM1"_s, entry(u"BEAM1"_s, cy, 9.15, EventType::beam)));
        EXPECT_EQ(entriesOf(cy, EventType::beam), (QStringList{u"BEAM1 9.15"_s, u"BEAM2 8.65"_s}));
    }
}

// A tablet's clock is set back or forward in the middle of the meet: its
// judge's later entry, and each later correction of it, counts over her
// earlier one, whatever its stamps say (the link is one ordered stream).
TEST_F(MadeFinals, ATabletsClockSetBackOrForwardNeverDecidesItsOwnEntries)
{
    ahead[u"VLT1"_s] = 600; // ten minutes fast
    ASSERT_TRUE(adaFinalMade());
    LogCapture log;
    ahead[u"VLT1"_s] = 0; // set right
    const ScoreLog again = entry(u"VLT1"_s, ada, 9.6);
    ASSERT_TRUE(scored(u"VLT1"_s, again));
    EXPECT_TRUE(everyoneShows(ada, 9.3, {u"VLT1"_s, u"VLT2"_s})) << board().value_or(-1);
    EXPECT_TRUE(notice().contains(u"9.100"_s) && notice().contains(u"9.300"_s)) << notice().toStdString();
    EXPECT_EQ(entriesOf(ada, EventType::vault), (QStringList{u"VLT1 9.6"_s, u"VLT2 9"_s}));

    // Its corrections of that entry, the clock going back, forward and back.
    struct Step {
        Date ahead;
        double value;
        double final;
    };
    for (const Step& step : {Step{-600, 9.4, 9.2}, Step{1200, 9.8, 9.4}, Step{-3600, 9.0, 9.0}}) {
        SCOPED_TRACE(step.value);
        ahead[u"VLT1"_s] = step.ahead;
        now = now.load() + 60;
        ScoreLog corrected = again;
        corrected.isCorrected = true;
        corrected.correctedValue = step.value;
        corrected.correctedAt = now.load() + step.ahead;
        send(u"VLT1"_s, NetworkMessage{m::ScoreCorrected{host->meet().id, corrected}});
        EXPECT_TRUE(everyoneShows(ada, step.final, {u"VLT1"_s, u"VLT2"_s})) << board().value_or(-1);
    }
    EXPECT_FALSE(log.contains(u"Entry made before the one that stands"_s));

    // After a restart the last correction stands, and resending an earlier
    // entry of the tablet changes nothing.
    restoreKeepingRoster(*host, [](MeetSnapshot&) {});
    EXPECT_NEAR(host->scoreBook().finalScoreOf(ada.id, EventType::vault).value_or(-1), 9.0, 1e-9);
    ASSERT_TRUE(scored(u"VLT1"_s, first));
    EXPECT_NEAR(host->scoreBook().finalScoreOf(ada.id, EventType::vault).value_or(-1), 9.0, 1e-9);
    EXPECT_FALSE(host->scoreBook().find(first.id));
}

// VLT2 loses its link and its judge enters 9.1 for Ada on it, its clock an
// hour off either way, before or after the spare that took its place scored
// Ada there: the host saw the spare's 8.7 arrive after VLT2 was last heard,
// so nobody can tell which came later, whatever the tablets' clocks say.
// What stands is kept and the director is asked, in one lasting notice;
// nothing moves until she chooses. An entry it made offline where nothing
// came since it was last heard counts.
TEST_F(MadeFinals, AnEntryMadeOfflineCountsOnlyWhereNothingCameSinceItsTabletWasLastHeard)
{
    struct Case {
        const char* what;
        Date vlt2Ahead;
        bool madeBeforeSpare;
    };
    const QList<Case> cases{
        {"made before the spare's, its clock an hour behind", -3600, true},
        {"made before the spare's, its clock an hour ahead", 3600, true},
        {"made after the spare's, its clock an hour behind", -3600, false},
        {"made after the spare's, its clock an hour ahead", 3600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        afreshButFirst();
        ahead[u"VLT2"_s] = c.vlt2Ahead;
        ASSERT_TRUE(scored(u"VLT1"_s, entry(u"VLT1"_s, bea, 9.0)));
        ASSERT_TRUE(scored(u"VLT2"_s, entry(u"VLT2"_s, bea, 9.0)));
        ASSERT_TRUE(dropLink(u"VLT2"_s));
        // Made offline where nothing came since: it counts when it is sent.
        ScoreLog beaAgain = entry(u"VLT2"_s, bea, 9.4);
        beaAgain.madeOffline = true;

        host->removeJudge(*judgeRecord(*host, u"VLT2"_s));
        ASSERT_TRUE(assignJudge(*host, end(u"SPARE"_s)));
        ScoreLog offline;
        if (c.madeBeforeSpare)
            offline = entry(u"VLT2"_s, ada, 9.1);
        const ScoreLog spare = entry(u"SPARE"_s, ada, 8.7);
        ASSERT_TRUE(scored(u"SPARE"_s, spare));
        if (!c.madeBeforeSpare)
            offline = entry(u"VLT2"_s, ada, 9.1);
        offline.madeOffline = true;
        ASSERT_TRUE(scored(u"VLT1"_s, entry(u"VLT1"_s, ada, 9.3)));
        finalize(u"VLT1"_s, ada);
        ASSERT_TRUE(everyoneShows(ada, 9.0, {u"VLT1"_s, u"SPARE"_s}));

        move(u"SPARE"_s, EventType::bars);
        ASSERT_TRUE(backOnline(u"VLT2"_s));
        ASSERT_TRUE(assignJudge(*host, end(u"VLT2"_s)));
        ASSERT_EQ(host->judgePlaceOf(u"VLT2"_s, EventType::vault), JudgeSlot::B);
        host->setSystemNotice(std::nullopt);
        ASSERT_TRUE(scored(u"VLT2"_s, beaAgain));
        ASSERT_TRUE(scored(u"VLT2"_s, offline));
        ASSERT_TRUE(settle());
        EXPECT_TRUE(host->scoreBook().find(beaAgain.id));
        EXPECT_NEAR(host->scoreBook().finalScoreOf(bea.id, EventType::vault).value_or(-1), 9.2, 1e-9);
        // Ada's: kept what stands, and asked.
        EXPECT_TRUE(everyoneShows(ada, 9.0, {u"VLT1"_s})) << board().value_or(-1);
        EXPECT_FALSE(host->scoreBook().find(offline.id));
        ASSERT_EQ(host->scoreBook().questions().size(), 1);
        ASSERT_TRUE(waitUntil([&] { return !host->lastingNotices().isEmpty(); }));
        ASSERT_EQ(host->lastingNotices().size(), 1) << lastingNotice().toStdString();
        const ScoreQuestionTexts asked = scoreQuestionTexts(*host, host->scoreBook().questions().first());
        for (const QString& word : {u"Ada Lind"_s, u"Vault"_s, u"9.100"_s, u"8.700"_s, u"VLT2"_s, u"SPARE"_s})
            EXPECT_TRUE(asked.line.contains(word)) << asked.line.toStdString() << " lacks " << word.toStdString();
        EXPECT_TRUE(host->lastingNotices().first().asksScoreQuestions);
        EXPECT_FALSE(host->systemNotice()) << notice().toStdString();
        // Sent again, the same answer and the same one notice.
        ASSERT_TRUE(scored(u"VLT2"_s, offline));
        EXPECT_EQ(host->scoreBook().questions().size(), 1);
        EXPECT_NEAR(host->scoreBook().finalScoreOf(ada.id, EventType::vault).value_or(-1), 9.0, 1e-9);
    }
}

// The beam tablet B2, new to the meet, loses its link before it sent a
// score; its judge enters 9.0 for Cy offline. The director removes it, the
// spare takes its place and scores 8.4 live; B1's 9.4 and its finalize make
// 8.9. The spare moves away, B2 returns and sends its queue: 8.9 stays and
// the director is asked, in one lasting notice naming Cy, beam, place B,
// both values, both devices. Quit and kill -9 then Resume keep the question
// and what stands; her choice of B2's entry makes 9.2, told as every change
// of a final, kept in the score audit, and kept by a restart after it.
TEST_F(MadeFinals, WhatTheHostCannotOrderTheDirectorChoosesAndARestartKeepsIt)
{
    for (Restart restart : {Restart::quit, Restart::killed}) {
        SCOPED_TRACE(said(restart));
        afreshButFirst();
        ASSERT_TRUE(savesOnlyWhenAsked());

        ScoreLog offline;
        ASSERT_TRUE(askedAboutCy(offline));
        EXPECT_FALSE(host->systemNotice()) << notice().toStdString();
        const auto asked = [&] { return askingAboutCy(); };

        // Quit (the snapshot written) or kill -9 (the snapshot before, and
        // the journal), then Resume: the question and what stands are kept.
        ASSERT_TRUE(restarted(restart, JournalRecord::Kind::score));
        EXPECT_NEAR(finalResult(cy, EventType::beam).value_or(-1), 8.9, 1e-9);
        ASSERT_EQ(host->scoreBook().questions().size(), 1);
        EXPECT_TRUE(waitUntil(asked)) << lastingNotice().toStdString();

        // The director chooses B2's entry: the final moves, and is told.
        EXPECT_FALSE(host->chooseScore(QUuid::createUuid(), true));
        ASSERT_TRUE(host->chooseScore(offline.id, true));
        ASSERT_TRUE(waitUntil([&] { return near(finalResult(cy, EventType::beam), 9.2); }));
        EXPECT_TRUE(notice().contains(u"Cy Nord"_s) && notice().contains(u"8.900"_s) && notice().contains(u"9.200"_s))
            << notice().toStdString();
        EXPECT_TRUE(waitUntil([&] { return host->lastingNotices().isEmpty(); })) << lastingNotice().toStdString();
        const QString audit = host->makeScoreAuditCSV();
        EXPECT_TRUE(audit.contains(u"Cy Nord,HOST,HOST,choice,BEAM,8.400,9.000,YES"_s)) << audit.toStdString();
        EXPECT_TRUE(audit.contains(u",final,BEAM,8.900,9.200,YES"_s)) << audit.toStdString();

        ASSERT_TRUE(restarted(restart, JournalRecord::Kind::choice));
        EXPECT_NEAR(finalResult(cy, EventType::beam).value_or(-1), 9.2, 1e-9);
        EXPECT_NEAR(host->scoreBook().finalScoreOf(cy.id, EventType::beam).value_or(-1), 9.2, 1e-9);
        EXPECT_TRUE(host->scoreBook().questions().isEmpty());
        EXPECT_EQ(host->scoreBook().choices().size(), 1);
        // The queue sent again changes nothing.
        ASSERT_TRUE(scored(u"BEAM2"_s, offline));
        EXPECT_NEAR(host->scoreBook().finalScoreOf(cy.id, EventType::beam).value_or(-1), 9.2, 1e-9);
        EXPECT_TRUE(host->lastingNotices().isEmpty()) << lastingNotice().toStdString();
    }
}

// BEAM2's offline 9.0 for Cy is asked about (the spare's 8.4 stands, with
// BEAM1's 9.4: 8.9); BEAM2's judge corrects her entry to 9.6. The question
// shows 9.6, a kill -9 and Resume keep it so, and the director's choice of
// BEAM2's entry makes 9.5 (not 9.2).
// After a kill -9 and Resume the question still shows BEAM2's corrected 9.6
// against the spare's 8.4, with 8.9 standing; counting BEAM2's entry then
// makes 9.5 from BEAM1's 9.4 and BEAM2's 9.6.
#define countBeam2sCorrectionAfterAKill(offline, asksWithCorrection)                                    \
    do {                                                                                                \
        ASSERT_TRUE(restarted(Restart::killed, JournalRecord::Kind::correction));                     \
        EXPECT_TRUE(waitUntil(asksWithCorrection)) << lastingNotice().toStdString();                   \
        EXPECT_NEAR(finalResult(cy, EventType::beam).value_or(-1), 8.9, 1e-9);                         \
        ASSERT_TRUE(host->chooseScore((offline).id, true));                                             \
        ASSERT_TRUE(waitUntil([&] { return near(finalResult(cy, EventType::beam), 9.5); }))            \
            << finalResult(cy, EventType::beam).value_or(-1);                                           \
        EXPECT_EQ(entriesOf(cy, EventType::beam), (QStringList{u"BEAM1 9.4"_s, u"BEAM2 9.6"_s}));     \
    } while (false)

TEST_F(MadeFinals, ACorrectionOfAnEntryAskedAboutFollowsTheEntry)
{
    ASSERT_TRUE(savesOnlyWhenAsked());
    ScoreLog offline;
    ASSERT_TRUE(askedAboutCy(offline));
    LogCapture log;
    ScoreLog corrected = offline;
    corrected.isCorrected = true;
    corrected.correctedValue = 9.6;
    corrected.correctedAt = offline.submittedAt + 120;
    send(u"BEAM2"_s, NetworkMessage{m::ScoreCorrected{host->meet().id, corrected}});
    ASSERT_TRUE(settle());
    EXPECT_FALSE(log.contains(u"sin original"_s));
    const auto showsCorrected = [&] {
        return host->lastingNotices().size() == 1 && lastingNotice().contains(u"9.600"_s)
            && lastingNotice().contains(u"8.400"_s) && !lastingNotice().contains(u"9.000"_s);
    };
    EXPECT_TRUE(waitUntil(showsCorrected)) << lastingNotice().toStdString();
    EXPECT_NEAR(finalResult(cy, EventType::beam).value_or(-1), 8.9, 1e-9);

    countBeam2sCorrectionAfterAKill(offline, showsCorrected);
    EXPECT_TRUE(notice().contains(u"8.900"_s) && notice().contains(u"9.500"_s)) << notice().toStdString();
}

// The director kept the spare's 8.4 over BEAM2's offline 9.0 for Cy; BEAM2's
// judge then corrects her entry to 9.6. The choice was made on 9.0, so the
// question is asked again with 9.6 while 8.9 stands; a kill -9 and Resume
// keep it so, and counting BEAM2's entry then makes 9.5. Nothing is refused.
TEST_F(MadeFinals, ACorrectionOfAnEntryAChoiceKeptOutAsksTheQuestionAgain)
{
    ASSERT_TRUE(savesOnlyWhenAsked());
    ScoreLog offline;
    ASSERT_TRUE(askedAboutCy(offline));
    ASSERT_TRUE(host->chooseScore(offline.id, false));
    ASSERT_TRUE(waitUntil([&] { return host->lastingNotices().isEmpty(); })) << lastingNotice().toStdString();
    host->setSystemNotice(std::nullopt);
    const qsizetype syncs = end(u"BEAM2"_s).payloads<m::SyncState>().size();

    ScoreLog corrected = offline;
    corrected.isCorrected = true;
    corrected.correctedValue = 9.6;
    corrected.correctedAt = offline.submittedAt + 120;
    send(u"BEAM2"_s, NetworkMessage{m::ScoreCorrected{host->meet().id, corrected}});
    ASSERT_TRUE(settle());
    const auto askedAgain = [&] {
        return host->lastingNotices().size() == 1 && lastingNotice().contains(u"Cy Nord"_s)
            && lastingNotice().contains(u"9.600"_s) && lastingNotice().contains(u"8.400"_s)
            && !lastingNotice().contains(u"9.000"_s);
    };
    EXPECT_TRUE(waitUntil(askedAgain)) << lastingNotice().toStdString();
    EXPECT_NEAR(finalResult(cy, EventType::beam).value_or(-1), 8.9, 1e-9);
    EXPECT_FALSE(host->systemNotice()) << notice().toStdString();
    EXPECT_EQ(end(u"BEAM2"_s).payloads<m::SyncState>().size(), syncs);

    countBeam2sCorrectionAfterAKill(offline, askedAgain);
    const QString audit = host->makeScoreAuditCSV();
    EXPECT_TRUE(audit.contains(u"Cy Nord,HOST,HOST,choice,BEAM,8.400,9.000,NO"_s)) << audit.toStdString();
    EXPECT_TRUE(audit.contains(u"Cy Nord,HOST,HOST,choice,BEAM,8.400,9.600,YES"_s)) << audit.toStdString();
}

// A correction of an entry that counts no more changes nothing, and is
// answered: the device gets the scores as the host holds them (its full
// sync, without that entry), and the director a notice naming the device,
// the athlete, the event and the value. An entry replaced by its device's
// later one; one a choice kept out, whose place a later entry took since;
// one asked about, settled by its device's later entry.
TEST_F(MadeFinals, ACorrectionOfAnEntryThatNoLongerCountsIsAnsweredAndTold)
{
    struct Case {
        const char* name;
        // Makes the entry to be corrected count no more; its device and
        // athlete, and the final that then stands.
        std::function<ScoreLog()> make;
        const Athlete* athlete;
        EventType event;
        double final;
    };
    const QList<Case> cases{
        {"replaced by its device's later entry",
         [&] {
             const ScoreLog replaced = entry(u"VLT1"_s, ada, 9.2);
             EXPECT_TRUE(scored(u"VLT1"_s, replaced));
             EXPECT_TRUE(scored(u"VLT1"_s, entry(u"VLT1"_s, ada, 9.4)));
             EXPECT_TRUE(scored(u"VLT2"_s, entry(u"VLT2"_s, ada, 9.0)));
             finalize(u"VLT1"_s, ada);
             return replaced;
         },
         &ada, EventType::vault, 9.2},
        {"kept out by a choice, its place taken since",
         [&] {
             ScoreLog offline;
             EXPECT_TRUE(askedAboutCy(offline));
             EXPECT_TRUE(host->chooseScore(offline.id, false));
             EXPECT_TRUE(scored(u"BEAM2"_s, entry(u"BEAM2"_s, cy, 9.1, EventType::beam)));
             return offline;
         },
         &cy, EventType::beam, 9.25},
        {"asked about, settled by its device's later entry",
         [&] {
             ScoreLog offline;
             EXPECT_TRUE(askedAboutCy(offline));
             EXPECT_TRUE(scored(u"BEAM2"_s, entry(u"BEAM2"_s, cy, 9.1, EventType::beam)));
             return offline;
         },
         &cy, EventType::beam, 9.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        afreshButFirst();
        const ScoreLog gone = c.make();
        ASSERT_TRUE(waitUntil([&] { return near(finalResult(*c.athlete, c.event), c.final); }))
            << finalResult(*c.athlete, c.event).value_or(-1);
        ASSERT_FALSE(host->scoreBook().find(gone.id));
        ASSERT_TRUE(settle());
        host->setSystemNotice(std::nullopt);
        const QStringList before = entriesOf(*c.athlete, c.event);
        JudgeEnd& device = end(gone.deviceID);
        device.received.clear();

        ScoreLog corrected = gone;
        corrected.isCorrected = true;
        corrected.correctedValue = 9.6;
        corrected.correctedAt = gone.submittedAt + 120;
        send(gone.deviceID, NetworkMessage{m::ScoreCorrected{host->meet().id, corrected}});
        ASSERT_TRUE(settle());

        // Answered with what the host holds, which is not that entry.
        ASSERT_TRUE(waitUntil([&] { return !device.payloads<m::SyncState>().isEmpty(); }));
        const QList<ScoreLog> held = device.payloads<m::SyncState>().last().scores;
        EXPECT_FALSE(std::any_of(held.cbegin(), held.cend(), [&](const ScoreLog& s) { return s.id == gone.id; }));
        EXPECT_EQ(held.size(), host->scoreBook().size());
        // Told, naming the device, the athlete, the event and the value.
        const QString told = notice();
        for (const QString& word : QStringList{gone.deviceID, c.athlete->firstName + u' ' + c.athlete->lastName,
                                               displayName(c.event), u"9.600"_s})
            EXPECT_TRUE(told.contains(word)) << told.toStdString();
        // Nothing changed.
        EXPECT_EQ(entriesOf(*c.athlete, c.event), before);
        EXPECT_NEAR(finalResult(*c.athlete, c.event).value_or(-1), c.final, 1e-9);
        EXPECT_TRUE(host->lastingNotices().isEmpty()) << lastingNotice().toStdString();
    }
}

// An older judge end, which never says it marks what waited in its queue,
// sends its queue after its link came back: its 9.0 for Cy, made before the
// spare's 8.4 reached the host while it was away, does not replace it: 8.9
// stands and the director is asked, as of a marked one, also after a kill -9
// and Resume. Its judge's entry for Eve, whom nobody scored in its place
// while it was away, counts.
TEST_F(MadeFinals, AnOlderJudgeEndsQueueIsAskedAboutWhereAnotherDeviceScoredWhileItWasAway)
{
    ASSERT_TRUE(savesOnlyWhenAsked());
    olderEnds.insert(u"BEAM2"_s);
    ScoreLog offline;
    ASSERT_TRUE(askedAboutCy(offline));
    EXPECT_FALSE(offline.madeOffline);
    EXPECT_FALSE(host->scoreBook().find(offline.id));
    EXPECT_NEAR(finalResult(cy, EventType::beam).value_or(-1), 8.9, 1e-9);

    ASSERT_TRUE(restarted(Restart::killed, JournalRecord::Kind::score));
    ASSERT_EQ(host->scoreBook().questions().size(), 1);
    EXPECT_TRUE(waitUntil([&] { return askingAboutCy(); })) << lastingNotice().toStdString();
    EXPECT_NEAR(finalResult(cy, EventType::beam).value_or(-1), 8.9, 1e-9);
    // Sent again after the restart: the same answer.
    ASSERT_TRUE(scored(u"BEAM2"_s, offline));
    EXPECT_EQ(host->scoreBook().questions().size(), 1);

    ASSERT_TRUE(scored(u"BEAM1"_s, entry(u"BEAM1"_s, eve, 9.2, EventType::beam)));
    ASSERT_TRUE(scored(u"BEAM2"_s, entry(u"BEAM2"_s, eve, 9.0, EventType::beam)));
    EXPECT_EQ(entriesOf(eve, EventType::beam), (QStringList{u"BEAM1 9.2"_s, u"BEAM2 9"_s}));
    EXPECT_EQ(host->scoreBook().questions().size(), 1);
}

// The director's choice reaches the board and the tablets only once the
// journal holds it: a host killed in between comes back with the question,
// and nobody has seen an answer it no longer knows.
TEST_F(MadeFinals, TheBoardHearsOfAChoiceOnlyOnceTheJournalHoldsIt)
{
    ScoreLog offline;
    ASSERT_TRUE(askedAboutCy(offline));
    ASSERT_TRUE(savesOnlyWhenAsked());
    std::optional<bool> journaledWhenShown;
    QObject::connect(host.get(), &HostController::broadcastStateChanged, host.get(), [&] {
        if (journaledWhenShown || !near(board(), 9.2))
            return;
        journaledWhenShown = journalHolds([&](const JournalRecord& r) {
            return r.kind == JournalRecord::Kind::choice && r.entry.id == offline.id;
        });
    });
    ASSERT_TRUE(host->chooseScore(offline.id, true));
    EXPECT_FALSE(near(board(), 9.2));
    ASSERT_TRUE(waitUntil([&] { return journaledWhenShown.has_value(); }));
    EXPECT_TRUE(*journaledWhenShown);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(near(tablet(u"BEAM1"_s), 9.2)) << tablet(u"BEAM1"_s).value_or(-1);
    EXPECT_TRUE(waitUntil([&] { return near(finalResult(cy, EventType::beam), 9.2); }));
}

// One click settles a whole card: "count all" over BEAM2's questions on
// beam counts each of its entries as one choice would, journaled. A choice
// made by mistake is changed the same way: the spare's 8.4 counts again, the
// final's move is told and kept in the score audit, and a kill -9 then
// Resume keeps it. Once a later entry took the place, it cannot be changed.
TEST_F(MadeFinals, ACardIsSettledInOneClickAndAChoiceIsChangedLikeTheFirst)
{
    for (Restart restart : {Restart::quit, Restart::killed}) {
        SCOPED_TRACE(said(restart));
        afreshButFirst();
        ASSERT_TRUE(savesOnlyWhenAsked());
        ScoreLog offline;
        ASSERT_TRUE(askedAboutCy(offline));

        EXPECT_EQ(host->chooseScores(u"SPARE"_s, EventType::beam, true), 0);
        EXPECT_EQ(host->chooseScores(u"BEAM2"_s, EventType::beam, true), 1);
        ASSERT_TRUE(waitUntil([&] { return near(finalResult(cy, EventType::beam), 9.2); }));
        EXPECT_TRUE(waitUntil([&] { return host->lastingNotices().isEmpty(); })) << lastingNotice().toStdString();
        EXPECT_EQ(host->chooseScores(u"BEAM2"_s, EventType::beam, true), 0);

        // Changed: the spare's entry counts again, told like any change of a final.
        host->setSystemNotice(std::nullopt);
        EXPECT_FALSE(host->chooseScore(offline.id, true));
        ASSERT_TRUE(host->chooseScore(offline.id, false));
        ASSERT_TRUE(waitUntil([&] { return near(finalResult(cy, EventType::beam), 8.9); }));
        EXPECT_TRUE(notice().contains(u"Cy Nord"_s) && notice().contains(u"9.200"_s) && notice().contains(u"8.900"_s))
            << notice().toStdString();
        EXPECT_TRUE(host->scoreBook().find(spareOnCy.id));
        EXPECT_FALSE(host->scoreBook().find(offline.id));
        const QString audit = host->makeScoreAuditCSV();
        EXPECT_TRUE(audit.contains(u"Cy Nord,HOST,HOST,choice,BEAM,8.400,9.000,YES"_s)) << audit.toStdString();
        EXPECT_TRUE(audit.contains(u"Cy Nord,HOST,HOST,choice,BEAM,8.400,9.000,NO,\"choice changed: director kept"_s))
            << audit.toStdString();
        EXPECT_TRUE(audit.contains(u",final,BEAM,9.200,8.900,YES"_s)) << audit.toStdString();

        // The changed choice is journaled (the kill -9 comes after it).
        ASSERT_TRUE(waitUntil([&] {
            return journalHolds(
                [](const JournalRecord& r) { return r.kind == JournalRecord::Kind::choice && !r.entryCounts; });
        }));
        ASSERT_TRUE(restarted(restart));
        EXPECT_NEAR(finalResult(cy, EventType::beam).value_or(-1), 8.9, 1e-9);
        EXPECT_EQ(host->scoreBook().choices().size(), 2);
        EXPECT_TRUE(host->lastingNotices().isEmpty()) << lastingNotice().toStdString();

        // BEAM2 scores Cy again live: what the choice was between is gone
        // from place B.
        ASSERT_TRUE(scored(u"BEAM2"_s, entry(u"BEAM2"_s, cy, 9.1, EventType::beam)));
        EXPECT_FALSE(host->scoreBook().find(spareOnCy.id));
        EXPECT_FALSE(host->chooseScore(offline.id, true));
        EXPECT_EQ(host->scoreBook().choices().size(), 2);
    }
}

// A question still open when the project is saved is kept by the project:
// saved, a new meet made, the project opened again from the project list,
// the same lasting notice asks the same choices, and 8.9 stands until the
// director chooses; her choice is then told and kept in the score audit. A
// project saved after the choice keeps it: reopened, the replaced entry
// does not count again and nothing is asked. A project without the order
// (an older build's) opens as before.
TEST_F(MadeFinals, AProjectSavedWithAQuestionOpenKeepsItAndTheChoiceMade)
{
    ScoreLog offline;
    ASSERT_TRUE(askedAboutCy(offline));
    const QList<LastingNotice> told = host->lastingNotices();
    // Day one ends with the question open.
    sessionRuns(u"Saturday"_s, {cy, eve}, EventType::beam);
    ASSERT_TRUE(settle());
    host->endMeet();
    ASSERT_TRUE(settle());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(u"Spring Open.cvx"_s);
    // Save Project, New Meet, then the project opened from the list.
    const auto reopen = [&] {
        bool saved = false;
        QObject::connect(host.get(), &HostController::projectFileSaved, host.get(),
                         [&](const MeetDocument&, const std::optional<QString>& error) { saved = !error; },
                         Qt::SingleShotConnection);
        EXPECT_TRUE(host->saveProjectFile(host->makeMeetDocument(), path));
        EXPECT_TRUE(waitUntil([&] { return saved; }));
        host->resetForNewMeet(u"Autumn Cup"_s, GymnasticsProgram::wag);
        EXPECT_TRUE(waitUntil([&] { return host->lastingNotices().isEmpty(); })) << lastingNotice().toStdString();
        std::optional<MeetDocument> read;
        QObject::connect(host.get(), &HostController::projectFileRead, host.get(),
                         [&](const QString&, const std::optional<MeetDocument>& document) { read = document; },
                         Qt::SingleShotConnection);
        EXPECT_TRUE(host->readProjectFile(path));
        EXPECT_TRUE(waitUntil([&] { return read.has_value(); }));
        if (read)
            host->loadDocument(*read);
        return read;
    };

    const std::optional<MeetDocument> document = reopen();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->scoreOrder.questions.size(), 1);
    ASSERT_EQ(host->scoreBook().questions().size(), 1);
    ASSERT_TRUE(waitUntil([&] { return host->lastingNotices() == told; })) << lastingNotice().toStdString();
    EXPECT_NEAR(finalResult(cy, EventType::beam).value_or(-1), 8.9, 1e-9);
    EXPECT_NEAR(host->scoreBook().finalScoreOf(cy.id, EventType::beam).value_or(-1), 8.9, 1e-9);
    // Day two starts with it still asked, and what stands still counts.
    host->startMeet();
    ASSERT_TRUE(settle());
    ASSERT_EQ(host->meet().phase, MeetPhase::live);
    ASSERT_TRUE(waitUntil([&] { return host->lastingNotices() == host->lastingNoticesNow(); }));
    EXPECT_EQ(host->lastingNotices(), told) << lastingNotice().toStdString();
    EXPECT_NEAR(finalResult(cy, EventType::beam).value_or(-1), 8.9, 1e-9);

    // The director chooses BEAM2's entry: the final moves, told and audited.
    host->setSystemNotice(std::nullopt);
    ASSERT_TRUE(host->chooseScore(offline.id, true));
    ASSERT_TRUE(waitUntil([&] { return near(finalResult(cy, EventType::beam), 9.2); }));
    EXPECT_TRUE(notice().contains(u"Cy Nord"_s) && notice().contains(u"8.900"_s) && notice().contains(u"9.200"_s))
        << notice().toStdString();
    EXPECT_TRUE(waitUntil([&] { return host->lastingNotices().isEmpty(); })) << lastingNotice().toStdString();
    EXPECT_TRUE(host->savedProject().hasUnsavedChanges());
    const auto audited = [&] {
        const QString audit = host->makeScoreAuditCSV();
        return audit.contains(u"Cy Nord,HOST,HOST,choice,BEAM,8.400,9.000,YES"_s)
            && audit.contains(u",final,BEAM,8.900,9.200,YES"_s);
    };
    EXPECT_TRUE(audited()) << host->makeScoreAuditCSV().toStdString();

    // Saved after the choice and opened again: the choice stands.
    ASSERT_TRUE(reopen());
    ASSERT_TRUE(settle());
    EXPECT_NEAR(finalResult(cy, EventType::beam).value_or(-1), 9.2, 1e-9);
    EXPECT_EQ(entriesOf(cy, EventType::beam), (QStringList{u"BEAM1 9.4"_s, u"BEAM2 9"_s}));
    EXPECT_TRUE(host->scoreBook().questions().isEmpty());
    EXPECT_EQ(host->scoreBook().choices().size(), 1);
    // The spare's entry it replaced is answered, and counts no more, if sent again.
    EXPECT_TRUE(host->scoreBook().order().answered.contains(spareOnCy.id));
    EXPECT_TRUE(audited()) << host->makeScoreAuditCSV().toStdString();
    EXPECT_TRUE(host->lastingNotices().isEmpty()) << lastingNotice().toStdString();
    EXPECT_FALSE(host->savedProject().hasUnsavedChanges());

    // A project of an older build, which kept no order: it opens, and
    // nothing of it changes.
    Json older = parseJson(encodeText(*document));
    ASSERT_TRUE(older.is_object());
    ASSERT_TRUE(older.contains("scoreOrder"));
    older.erase("scoreOrder");
    const MeetDocument old = decodeText<MeetDocument>(QByteArray::fromStdString(older.dump()));
    EXPECT_TRUE(old.scoreOrder.isEmpty());
    EXPECT_EQ(encodeText(old.confirmedScores), encodeText(document->confirmedScores));
    MeetDocument plain = old;
    EXPECT_FALSE(parseJson(encodeText(plain)).contains("scoreOrder"));
}

// VLT2 comes back with entries for Ada and Bea on vault made offline while
// the spare scored both in its place: one lasting notice of VLT2 on vault
// names each athlete, with the choices for each. Moved to floor, it comes
// back again with an entry for Ada there the spare also scored: a notice of
// its own, beside the first. Each choice closes its athlete's line only.
TEST_F(MadeFinals, OneNoticePerReturningTabletAndEventNamesEachAthlete)
{
    ada.events = {EventType::vault, EventType::floor};
    host->setAthletes({ada, bea, cy, eve});
    ASSERT_TRUE(settle());
    // VLT2 is away while the spare scores in its place, then comes back
    // with its queue: entries made offline for the athletes given.
    const auto awayAndBack = [&](EventType event, const QList<std::pair<Athlete, double>>& made,
                                 QList<ScoreLog>& offline) {
        if (!dropLink(u"VLT2"_s))
            return false;
        for (const auto& [athlete, value] : made) {
            offline.push_back(entry(u"VLT2"_s, athlete, value, event));
            offline.last().madeOffline = true;
        }
        host->removeJudge(*judgeRecord(*host, u"VLT2"_s));
        if (!assignJudge(*host, end(u"SPARE"_s), event))
            return false;
        for (const auto& [athlete, value] : made)
            if (!scored(u"SPARE"_s, entry(u"SPARE"_s, athlete, value - 0.5, event)))
                return false;
        move(u"SPARE"_s, EventType::bars);
        if (!backOnline(u"VLT2"_s) || !assignJudge(*host, end(u"VLT2"_s), event))
            return false;
        for (const ScoreLog& s : std::as_const(offline))
            if (!scored(u"VLT2"_s, s))
                return false;
        return settle();
    };
    const auto noticeOf = [&](EventType event) -> std::optional<LastingNotice> {
        for (const LastingNotice& n : host->lastingNotices())
            if (n.key == u"scoreQuestions:VLT2:"_s + rawValue(event))
                return n;
        return std::nullopt;
    };

    QList<ScoreLog> onVault;
    ASSERT_TRUE(awayAndBack(EventType::vault, {{ada, 9.1}, {bea, 9.3}}, onVault));
    ASSERT_EQ(host->scoreBook().questions().size(), 2);
    ASSERT_TRUE(waitUntil([&] { return noticeOf(EventType::vault).has_value(); })) << lastingNotice().toStdString();
    EXPECT_EQ(host->lastingNotices().size(), 1) << lastingNotice().toStdString();
    const LastingNotice vault = *noticeOf(EventType::vault);
    EXPECT_TRUE(vault.asksScoreQuestions);
    EXPECT_TRUE(vault.message.contains(u"VLT2"_s) && vault.message.contains(u"Vault"_s)) << vault.message.toStdString();
    // Its card lists each athlete's question, oldest first, with both values
    // and the two choices.
    const auto cardOf = [&](EventType event) {
        QStringList texts;
        for (const QUuid& id : host->scoreBook().openQuestions().entriesOf({u"VLT2"_s, event})) {
            const ScoreQuestionTexts t = scoreQuestionTexts(*host, *host->scoreBook().openQuestions().find(id));
            texts.push_back(t.line + u" | "_s + t.take + u" | "_s + t.keep);
        }
        return texts;
    };
    EXPECT_EQ(host->scoreBook().openQuestions().entriesOf({u"VLT2"_s, EventType::vault}),
              (QList<QUuid>{onVault.at(0).id, onVault.at(1).id}));
    const QStringList vaultCard = cardOf(EventType::vault);
    ASSERT_EQ(vaultCard.size(), 2);
    for (const QString& word : {u"Ada Lind"_s, u"9.100"_s, u"8.600"_s, u"count 9.100 from VLT2"_s,
                                u"keep 8.600 from SPARE"_s})
        EXPECT_TRUE(vaultCard.at(0).contains(word)) << vaultCard.at(0).toStdString() << " lacks " << word.toStdString();
    for (const QString& word : {u"Bea Moss"_s, u"9.300"_s, u"8.800"_s})
        EXPECT_TRUE(vaultCard.at(1).contains(word)) << vaultCard.at(1).toStdString() << " lacks " << word.toStdString();

    // The same tablet on floor: its own notice, the first one unchanged.
    move(u"VLT2"_s, EventType::floor);
    ASSERT_TRUE(settle());
    QList<ScoreLog> onFloor;
    ASSERT_TRUE(awayAndBack(EventType::floor, {{ada, 9.5}}, onFloor));
    ASSERT_EQ(host->scoreBook().questions().size(), 3);
    ASSERT_TRUE(waitUntil([&] { return noticeOf(EventType::floor).has_value(); })) << lastingNotice().toStdString();
    EXPECT_EQ(host->lastingNotices().size(), 2) << lastingNotice().toStdString();
    EXPECT_EQ(noticeOf(EventType::vault), vault);
    const LastingNotice floor = *noticeOf(EventType::floor);
    EXPECT_TRUE(floor.message.contains(u"Floor"_s)) << floor.message.toStdString();
    const QStringList floorCard = cardOf(EventType::floor);
    ASSERT_EQ(floorCard.size(), 1);
    EXPECT_TRUE(floorCard.at(0).contains(u"Ada Lind"_s) && floorCard.at(0).contains(u"9.500"_s)
                && floorCard.at(0).contains(u"Floor"_s))
        << floorCard.at(0).toStdString();
    EXPECT_EQ(cardOf(EventType::vault), vaultCard);

    // Bea's choice leaves Ada's line and the floor notice as they are.
    ASSERT_TRUE(host->chooseScore(onVault.at(1).id, false));
    EXPECT_EQ(cardOf(EventType::vault), QStringList{vaultCard.at(0)});
    ASSERT_TRUE(settle());
    EXPECT_EQ(noticeOf(EventType::vault), vault);
    EXPECT_EQ(noticeOf(EventType::floor), floor);
    EXPECT_EQ(cardOf(EventType::floor), floorCard);
}

// The director keeps what stands, from the notice's own button: the entry
// asked about never counts, also when sent again or after a restart.
TEST_F(MadeFinals, KeepingWhatStandsClosesTheQuestion)
{
    ASSERT_TRUE(scored(u"VLT2"_s, entry(u"VLT2"_s, bea, 9.0)));
    ASSERT_TRUE(dropLink(u"VLT2"_s));
    ScoreLog offline = entry(u"VLT2"_s, ada, 9.6);
    offline.madeOffline = true;
    host->removeJudge(*judgeRecord(*host, u"VLT2"_s));
    ASSERT_TRUE(assignJudge(*host, end(u"SPARE"_s)));
    ASSERT_TRUE(scored(u"SPARE"_s, entry(u"SPARE"_s, ada, 8.6)));
    ASSERT_TRUE(scored(u"VLT1"_s, entry(u"VLT1"_s, ada, 9.0)));
    finalize(u"VLT1"_s, ada);
    ASSERT_TRUE(waitUntil([&] { return near(finalResult(ada), 8.8); }));
    move(u"SPARE"_s, EventType::bars);
    ASSERT_TRUE(backOnline(u"VLT2"_s));
    ASSERT_TRUE(assignJudge(*host, end(u"VLT2"_s)));
    ASSERT_TRUE(scored(u"VLT2"_s, offline));
    ASSERT_TRUE(waitUntil([&] { return host->lastingNotices().size() == 1; })) << lastingNotice().toStdString();
    ASSERT_EQ(host->scoreBook().questions().size(), 1);
    const ScoreQuestionTexts asked = scoreQuestionTexts(*host, host->scoreBook().questions().first());
    EXPECT_TRUE(asked.keep.contains(u"8.600"_s) && asked.keep.contains(u"SPARE"_s)) << asked.keep.toStdString();
    ASSERT_TRUE(host->chooseScore(offline.id, false));
    EXPECT_TRUE(waitUntil([&] { return host->lastingNotices().isEmpty(); }));
    EXPECT_NEAR(finalResult(ada).value_or(-1), 8.8, 1e-9);
    EXPECT_TRUE(host->makeScoreAuditCSV().contains(u"Ada Lind,HOST,HOST,choice,VAULT,8.600,9.600,NO"_s));
    ASSERT_TRUE(scored(u"VLT2"_s, offline));
    restoreKeepingRoster(*host, [](MeetSnapshot&) {});
    ASSERT_TRUE(scored(u"VLT2"_s, offline));
    EXPECT_NEAR(host->scoreBook().finalScoreOf(ada.id, EventType::vault).value_or(-1), 8.8, 1e-9);
    EXPECT_TRUE(host->scoreBook().questions().isEmpty());
    // Its judge's next entry, sent live, counts: made after all that came.
    ASSERT_TRUE(scored(u"VLT2"_s, entry(u"VLT2"_s, ada, 9.4)));
    EXPECT_NEAR(host->scoreBook().finalScoreOf(ada.id, EventType::vault).value_or(-1), 9.2, 1e-9);
}

// After END MEET no device message changes a score or a final: each is
// refused, the device hears that the meet ended, and the director is told
// naming the device.
TEST_F(MadeFinals, AfterEndMeetNoDeviceMessageChangesAScoreOrAFinal)
{
    struct Case {
        const char* what;
        std::function<NetworkMessage(MadeFinals&)> message;
    };
    const QList<Case> cases{
        {"a score", [](MadeFinals& f) { return NetworkMessage{m::Score{f.host->meet().id, f.entry(u"VLT1"_s, f.ada, 5.0)}}; }},
        {"a deduction",
         [](MadeFinals& f) {
             return NetworkMessage{m::Score{f.host->meet().id,
                                            f.entry(u"VLT1"_s, f.ada, 0.5, EventType::vault, ScoreEntryKind::neutralDeduction)}};
         }},
        {"a correction",
         [](MadeFinals& f) {
             ScoreLog corrected = f.first;
             corrected.isCorrected = true;
             corrected.correctedValue = 8.0;
             corrected.correctedAt = f.first.submittedAt + 600;
             return NetworkMessage{m::ScoreCorrected{f.host->meet().id, corrected}};
         }},
        {"an edit request",
         [](MadeFinals& f) {
             ScoreIssue issue;
             issue.id = QUuid::createUuid();
             issue.judgeID = f.first.judgeID;
             issue.reason = IssueReason::scoreEditRequest;
             issue.originalScoreID = f.first.id;
             issue.correctedValue = 8.0;
             return NetworkMessage{m::ScoreIssue{f.host->meet().id, issue}};
         }},
        {"a final result",
         [](MadeFinals& f) { return NetworkMessage{m::UpdateFinalResult{f.host->meet().id, f.ada.id, EventType::vault, 0.5, true}}; }},
        {"a finalize", [](MadeFinals& f) { return NetworkMessage{m::FinalizeScore{f.host->meet().id, f.bea.id, EventType::vault, 0}}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        afreshButFirst();
        ASSERT_TRUE(adaFinalMade());
        // Bea's entries are in; her final was never asked for.
        ASSERT_TRUE(scored(u"VLT1"_s, entry(u"VLT1"_s, bea, 9.4)));
        ASSERT_TRUE(scored(u"VLT2"_s, entry(u"VLT2"_s, bea, 9.0)));
        host->endMeet();
        ASSERT_TRUE(settle());
        const QByteArray logs = encodeText(host->scoreBook().logs());
        const QByteArray finals = encodeText(host->finals().list());
        end(u"VLT1"_s).received.clear();
        LogCapture log;
        send(u"VLT1"_s, c.message(*this));
        ASSERT_TRUE(settle());
        ASSERT_TRUE(settle()); // and whatever a turn of the event loop would follow it with
        EXPECT_EQ(encodeText(host->scoreBook().logs()), logs);
        EXPECT_EQ(encodeText(host->finals().list()), finals);
        EXPECT_TRUE(host->scoreBook().finalChanges().isEmpty());
        EXPECT_EQ(log.count(u"📌 Lasting notice -> Judge device VLT1"_s), 1);
        EXPECT_TRUE(lastingNotice().contains(u"meet ended"_s)) << lastingNotice().toStdString();
        EXPECT_TRUE(end(u"VLT1"_s).first(MessageType::judgeResetToLobby));
    }
}

// Every change of a final already made (a new entry, a deduction, a
// device's correction, the director's correction) is told in a notice that
// names the athlete, the event, the old and the new final; the score audit
// keeps the earlier value with who changed it and when; the board and the
// results follow.
TEST_F(MadeFinals, EveryChangeOfAMadeFinalIsToldAndKeptInTheScoreAudit)
{
    struct Case {
        const char* what;
        std::function<void(MadeFinals&)> change;
        double final;
        QString by;
    };
    const QList<Case> cases{
        {"a new entry", [](MadeFinals& f) { f.send(u"VLT2"_s, f.entry(u"VLT2"_s, f.ada, 8.0)); }, 8.6, u"VLT2"_s},
        {"a deduction",
         [](MadeFinals& f) {
             f.send(u"VLT1"_s, f.entry(u"VLT1"_s, f.ada, 0.2, EventType::vault, ScoreEntryKind::neutralDeduction));
         },
         8.9, u"VLT1"_s},
        {"a device's correction",
         [](MadeFinals& f) {
             ScoreLog corrected = f.second;
             corrected.isCorrected = true;
             corrected.correctedValue = 8.4;
             corrected.correctedAt = f.second.submittedAt + 600;
             f.send(u"VLT2"_s, NetworkMessage{m::ScoreCorrected{f.host->meet().id, corrected}});
         },
         8.8, u"VLT2"_s},
        {"the director's correction of an edit request",
         [](MadeFinals& f) {
             ScoreIssue issue;
             issue.id = QUuid::createUuid();
             issue.judgeID = f.first.judgeID;
             issue.reason = IssueReason::scoreEditRequest;
             issue.originalScoreID = f.first.id;
             issue.correctedValue = 9.6;
             f.send(u"VLT1"_s, NetworkMessage{m::ScoreIssue{f.host->meet().id, issue}});
         },
         9.3, u"HOST"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        afreshButFirst();
        ASSERT_TRUE(adaFinalMade());
        const Date changedAt = now.load() + 60;
        now = changedAt - 60; // the change reaches the host a minute on
        c.change(*this);
        ASSERT_TRUE(everyoneShows(ada, c.final, {u"VLT1"_s, u"VLT2"_s}));
        const QString finalText = QString::number(c.final, 'f', 3);
        for (const QString& word : {u"Ada Lind"_s, u"Vault"_s, u"9.100"_s, finalText})
            EXPECT_TRUE(notice().contains(word)) << notice().toStdString() << " lacks " << word.toStdString();
        ASSERT_EQ(host->scoreBook().finalChanges().size(), 1);
        const FinalChange& changed = host->scoreBook().finalChanges().first();
        EXPECT_EQ(changed.athleteID, ada.id);
        EXPECT_NEAR(changed.from, 9.1, 1e-9);
        EXPECT_NEAR(changed.to, c.final, 1e-9);
        EXPECT_EQ(changed.by, c.by);
        // The audit's row of the change: the earlier final and the new one, who and when.
        const QStringList rows = host->makeScoreAuditCSV().split(u'\n');
        const auto row = std::find_if(rows.cbegin(), rows.cend(), [](const QString& r) {
            return r.startsWith(u"Ada Lind,"_s) && r.contains(u",final,VAULT,"_s);
        });
        ASSERT_NE(row, rows.cend()) << host->makeScoreAuditCSV().toStdString();
        EXPECT_TRUE(row->contains(u",VAULT,9.100,"_s + finalText + u",YES,"_s)) << row->toStdString();
        EXPECT_TRUE(row->contains(c.by)) << row->toStdString();
        // Kept by the snapshot too.
        restoreKeepingRoster(*host, [](MeetSnapshot&) {});
        EXPECT_EQ(host->scoreBook().finalChanges().size(), 1);
    }
}

// During the afternoon session a vault judge corrects a morning entry whose
// final was made: the director is told and the results follow, but the live
// board and the tablets go on showing the afternoon's gymnast.
TEST_F(MadeFinals, AChangeOfAnotherSessionsFinalStaysOffTheLiveBoard)
{
    const auto session = [&](const QString& name, const Athlete& athlete, SessionStatus status) {
        MeetSession s;
        s.id = QUuid::createUuid();
        s.name = name;
        s.status = status;
        s.athleteIDs = {athlete.id};
        PersistentGroup group;
        group.id = QUuid::createUuid();
        group.name = name;
        group.athleteIDs = {athlete.id};
        group.currentEvent = EventType::vault;
        s.groups = {group};
        return s;
    };
    const MeetSession morning = session(u"Morning"_s, ada, SessionStatus::planned);
    const MeetSession afternoon = session(u"Afternoon"_s, bea, SessionStatus::planned);
    host->setSessions({morning, afternoon});
    host->activateSession(morning.id);
    ASSERT_TRUE(adaFinalMade());

    host->activateSession(afternoon.id); // the morning is completed
    ASSERT_TRUE(settle());
    ASSERT_TRUE(scored(u"VLT1"_s, entry(u"VLT1"_s, bea, 9.4)));
    ASSERT_TRUE(scored(u"VLT2"_s, entry(u"VLT2"_s, bea, 9.2)));
    finalize(u"VLT2"_s, bea);
    ASSERT_TRUE(everyoneShows(bea, 9.3, {u"VLT1"_s, u"VLT2"_s}));

    ScoreLog corrected = first;
    corrected.isCorrected = true;
    corrected.correctedValue = 9.8;
    corrected.correctedAt = first.submittedAt + 3600;
    send(u"VLT1"_s, NetworkMessage{m::ScoreCorrected{host->meet().id, corrected}});
    ASSERT_TRUE(waitUntil([&] { return near(finalResult(ada), 9.4); }));
    EXPECT_TRUE(notice().contains(u"Ada Lind"_s) && notice().contains(u"9.400"_s)) << notice().toStdString();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(everyoneShows(bea, 9.3, {u"VLT1"_s, u"VLT2"_s}));
    EXPECT_EQ(host->broadcastState()->currentAthleteID, bea.id);
}

// A restart in the middle of a score (Quit, or kill -9 and Resume) keeps the
// finalize that waits for its partner's score, whose arrival after the
// restart makes the final on the board and the tablets, and each device's
// judge place: beam's two tablets that have not scored yet keep theirs, and
// a device assigned next takes neither.
TEST_F(MadeFinals, ARestartKeepsTheFinalizesWaitingAndEachDevicesPlace)
{
    for (Restart restart : {Restart::quit, Restart::killed}) {
        SCOPED_TRACE(said(restart));
        afreshButFirst();
        // No save falls due by itself: what is on disk is the snapshot
        // written below and the journal after it.
        // On disk: a snapshot of the places as the fixture left them; the
        // spare's place on floor is taken after it (in the journal only).
        ASSERT_TRUE(savesOnlyWhenAsked(600000));
        move(u"SPARE"_s, EventType::floor);
        ASSERT_TRUE(scored(u"VLT1"_s, entry(u"VLT1"_s, ada, 9.2)));
        finalize(u"VLT1"_s, ada);
        ASSERT_TRUE(settle());
        ASSERT_EQ(host->waitingFinalizes(), (QList<AthleteEventKey>{{ada.id, EventType::vault}}));
        const QStringList beam = host->judgePlaceHolders(EventType::beam);
        const QStringList vault = host->judgePlaceHolders(EventType::vault);
        ASSERT_EQ(beam, (QStringList{u"BEAM1"_s, u"BEAM2"_s}));
        ASSERT_EQ(host->judgePlaceHolders(EventType::floor), (QStringList{u"SPARE"_s, QString()}));

        ASSERT_TRUE(restarted(restart, JournalRecord::Kind::finalize));

        EXPECT_EQ(host->waitingFinalizes(), (QList<AthleteEventKey>{{ada.id, EventType::vault}}));
        EXPECT_EQ(host->judgePlaceHolders(EventType::beam), beam);
        EXPECT_EQ(host->judgePlaceHolders(EventType::vault), vault);
        EXPECT_EQ(host->judgePlaceHolders(EventType::floor), (QStringList{u"SPARE"_s, QString()}));
        EXPECT_EQ(host->judgePlaceOf(u"BEAM1"_s, EventType::beam), JudgeSlot::A);
        // A device assigned next takes no place another device holds.
        move(u"SPARE"_s, EventType::beam);
        EXPECT_FALSE(host->judgePlaceOf(u"SPARE"_s, EventType::beam));
        const ScoreLog third = entry(u"SPARE"_s, cy, 7.0, EventType::beam);
        send(u"SPARE"_s, third);
        ASSERT_TRUE(settle());
        EXPECT_EQ(acks(u"SPARE"_s, third.id), 0);
        EXPECT_TRUE(scored(u"BEAM1"_s, entry(u"BEAM1"_s, cy, 9.0, EventType::beam)));
        EXPECT_EQ(host->judgePlaceOf(u"BEAM1"_s, EventType::beam), JudgeSlot::A);

        // The partner's score after the restart makes the final.
        ASSERT_TRUE(scored(u"VLT2"_s, entry(u"VLT2"_s, ada, 9.0)));
        EXPECT_TRUE(everyoneShows(ada, 9.1, {u"VLT1"_s, u"VLT2"_s}));
        EXPECT_TRUE(host->waitingFinalizes().isEmpty());
    }
}

// A finalize counts only from a device that holds a judge place on the
// event, for an athlete on its list: a third device on vault, and a finalize
// for an athlete the running session does not release, make no final.
TEST_F(MadeFinals, OnlyADeviceHoldingAPlaceFinalizesForAnAthleteOnItsList)
{
    ASSERT_TRUE(scored(u"VLT1"_s, entry(u"VLT1"_s, ada, 9.2)));
    ASSERT_TRUE(scored(u"VLT2"_s, entry(u"VLT2"_s, ada, 9.0)));
    move(u"SPARE"_s, EventType::vault);
    ASSERT_FALSE(host->judgePlaceOf(u"SPARE"_s, EventType::vault));
    finalize(u"SPARE"_s, ada);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(settle());
    EXPECT_FALSE(host->finals().hasFinal(ada.id, EventType::vault));
    EXPECT_FALSE(board());

    // A session that releases Bea alone to vault: Ada is on no list.
    MeetSession afternoon;
    afternoon.id = QUuid::createUuid();
    afternoon.name = u"Afternoon"_s;
    afternoon.athleteIDs = {bea.id};
    PersistentGroup group;
    group.id = QUuid::createUuid();
    group.name = u"G"_s;
    group.athleteIDs = {bea.id};
    group.currentEvent = EventType::vault;
    afternoon.groups = {group};
    host->setSessions({afternoon});
    host->activateSession(afternoon.id);
    ASSERT_TRUE(settle());
    const ScoreLog refused = entry(u"VLT1"_s, ada, 9.4);
    send(u"VLT1"_s, refused);
    finalize(u"VLT1"_s, ada);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(settle());
    EXPECT_EQ(acks(u"VLT1"_s, refused.id), 0);
    EXPECT_FALSE(host->finals().hasFinal(ada.id, EventType::vault));

    // From a device in its place, for an athlete on its list: made.
    finalize(u"VLT1"_s, bea);
    ASSERT_TRUE(scored(u"VLT1"_s, entry(u"VLT1"_s, bea, 9.4)));
    ASSERT_TRUE(scored(u"VLT2"_s, entry(u"VLT2"_s, bea, 9.2)));
    EXPECT_TRUE(everyoneShows(bea, 9.3, {u"VLT1"_s, u"VLT2"_s}));
}

// A final waiting for its partner's score, told to the director, is kept
// across Quit and kill -9 then Resume; so is its notice: it is there again
// at once after the restore, and stays until the partner's score makes the
// final.
TEST_F(MadeFinals, AfterARestartTheNoticeOfAWaitingFinalIsThereAtOnce)
{
    for (Restart restart : {Restart::quit, Restart::killed}) {
        SCOPED_TRACE(said(restart));
        afreshButFirst();
        ASSERT_TRUE(savesOnlyWhenAsked(10)); // a final's wait told almost at once
        ASSERT_TRUE(scored(u"VLT1"_s, entry(u"VLT1"_s, ada, 9.2)));
        finalize(u"VLT1"_s, ada);
        ASSERT_TRUE(settle());
        ASSERT_TRUE(waitUntil([&] { return lastingNotice().contains(u"Ada Lind"_s); })) << lastingNotice().toStdString();
        const QString told = lastingNotice();

        ASSERT_TRUE(restarted(restart, JournalRecord::Kind::finalize));
        ASSERT_EQ(host->waitingFinalizes(), (QList<AthleteEventKey>{{ada.id, EventType::vault}}));
        // Worked out on the next turn of the event loop, as every change.
        ASSERT_TRUE(settle());
        ASSERT_TRUE(waitUntil([&] { return host->lastingNotices() == host->lastingNoticesNow(); }));
        EXPECT_EQ(lastingNotice(), told);
        // New scores do not take it away; the partner's score does.
        ASSERT_TRUE(scored(u"VLT1"_s, entry(u"VLT1"_s, bea, 9.0)));
        ASSERT_TRUE(settle());
        EXPECT_EQ(lastingNotice(), told);
        ASSERT_TRUE(scored(u"VLT2"_s, entry(u"VLT2"_s, ada, 9.0)));
        EXPECT_TRUE(everyoneShows(ada, 9.1, {u"VLT1"_s, u"VLT2"_s}));
        ASSERT_TRUE(waitUntil([&] { return !lastingNotice().contains(u"Ada Lind"_s); })) << lastingNotice().toStdString();
    }
}

// After a restart (Quit or kill -9, then Resume) every lasting condition
// that the restored meet still holds is told again at once, each notice as
// it was: a question the director has not answered, a final waiting for its
// partner, a device without a place on its event; the events short of
// judges stay so on the Judges panel. The refusal of entries a tablet paired
// again under a new code made under its old one (no key to show it is the
// same tablet) is of messages, not of the meet: the restored meet does not
// hold them, and the tablet, never acknowledged, sends them again; the
// notice comes back with the first.
TEST_F(MadeFinals, AfterARestartEveryLastingConditionOfTheMeetIsToldAgainAtOnce)
{
    struct Case {
        const char* what;
        // Brings the condition about; the key of its notice.
        std::function<bool()> make;
        QString key;
        // The journal record that holds it after kill -9; none: the devices'
        // assignments are kept by the snapshot alone, written soon after.
        std::optional<JournalRecord::Kind> journaled;
        // Told again at once, or only when the tablet sends again (`again`).
        bool atOnce = true;
        std::function<bool()> again = {};
    };
    ScoreLog offline;
    ScoreLog underOldCode;
    const QList<Case> cases{
        {"a question open", [&] { return askedAboutCy(offline); }, u"scoreQuestions:BEAM2:beam"_s,
         JournalRecord::Kind::score},
        {"a final waiting",
         [&] {
             if (!scored(u"VLT1"_s, entry(u"VLT1"_s, ada, 9.2)))
                 return false;
             finalize(u"VLT1"_s, ada);
             return settle();
         },
         u"finalsWait:vault"_s, JournalRecord::Kind::finalize},
        {"a device without a place", [&] { return assignJudge(*host, end(u"SPARE"_s)); }, u"noJudgePlace:SPARE"_s,
         std::nullopt},
        {"entries under an old code refused",
         [&] {
             // VLT2 goes; a tablet without its key is paired as VLT9 and
             // sends what it made as VLT2.
             if (!dropLink(u"VLT2"_s))
                 return false;
             host->removeJudge(*judgeRecord(*host, u"VLT2"_s));
             ends.insert(u"VLT9"_s, new JudgeEnd(u"VLT9"_s, portOf(*host)));
             if (!end(u"VLT9"_s).waitJoined() || !assignJudge(*host, end(u"VLT9"_s)))
                 return false;
             underOldCode = entry(u"VLT2"_s, bea, 9.0);
             send(u"VLT9"_s, underOldCode);
             return end(u"VLT9"_s).roundTrip(*host);
         },
         u"scoreRefused:%1:VLT9"_s.arg(int(ScoreRefusal::otherDevice)), std::nullopt, false,
         [&] {
             send(u"VLT9"_s, underOldCode);
             return end(u"VLT9"_s).roundTrip(*host) && acks(u"VLT9"_s, underOldCode.id) == 0;
         }},
    };
    const auto noticeOf = [&](const QString& key) -> std::optional<LastingNotice> {
        for (const LastingNotice& n : host->lastingNotices())
            if (n.key == key)
                return n;
        return std::nullopt;
    };
    const auto worked = [&] {
        return settle() && waitUntil([&] { return host->lastingNotices() == host->lastingNoticesNow(); });
    };
    for (const Case& c : cases)
        for (Restart restart : {Restart::quit, Restart::killed}) {
            SCOPED_TRACE(std::string(c.what) + ", " + said(restart));
            afreshButFirst();
            ASSERT_TRUE(savesOnlyWhenAsked(10));
            ASSERT_TRUE(c.make());
            ASSERT_TRUE(waitUntil([&] { return noticeOf(c.key).has_value(); })) << lastingNotice().toStdString();
            const LastingNotice told = *noticeOf(c.key);
            if (!c.journaled) {
                ASSERT_EQ(host->autosaveNow(u"soon after"_s), HostController::SnapshotWrite::written);
            }
            const QList<EventType> short_ = host->eventsShortOfJudges();

            ASSERT_TRUE(restarted(restart, c.journaled));
            ASSERT_TRUE(worked());
            EXPECT_EQ(host->eventsShortOfJudges(), short_);
            if (c.atOnce) {
                EXPECT_EQ(noticeOf(c.key), told) << lastingNotice().toStdString();
                continue;
            }
            EXPECT_FALSE(noticeOf(c.key)) << lastingNotice().toStdString();
            ASSERT_TRUE(c.again());
            ASSERT_TRUE(worked());
            EXPECT_EQ(noticeOf(c.key), told) << lastingNotice().toStdString();
        }
}

// After END MEET two tablets go on sending every kind of message that
// would change a score or a final, many times over: each one is refused and
// answered alike (the meet ended, back to the lobby), not only the first;
// the log holds a device's first refusal and then counts, however many
// come; the director gets one notice per device.
TEST_F(MadeFinals, AfterEndMeetEveryRefusedMessageIsAnsweredAndTheFloodCounted)
{
    ASSERT_TRUE(adaFinalMade());
    host->endMeet();
    ASSERT_TRUE(settle());
    const auto messages = [&](const QString& code, const ScoreLog& own) {
        ScoreLog corrected = own;
        corrected.isCorrected = true;
        corrected.correctedValue = 8.0;
        corrected.correctedAt = own.submittedAt + 600;
        ScoreIssue issue;
        issue.id = QUuid::createUuid();
        issue.judgeID = own.judgeID;
        issue.reason = IssueReason::scoreEditRequest;
        issue.originalScoreID = own.id;
        issue.correctedValue = 8.0;
        return QList<NetworkMessage>{
            NetworkMessage{m::Score{host->meet().id, entry(code, bea, 5.0)}},
            NetworkMessage{m::Score{host->meet().id,
                                    entry(code, ada, 0.5, EventType::vault, ScoreEntryKind::neutralDeduction)}},
            NetworkMessage{m::ScoreCorrected{host->meet().id, corrected}},
            NetworkMessage{m::ScoreIssue{host->meet().id, issue}},
            NetworkMessage{m::UpdateFinalResult{host->meet().id, ada.id, EventType::vault, 0.5, true}},
            NetworkMessage{m::FinalizeScore{host->meet().id, bea.id, EventType::vault, 0}},
        };
    };
    const QByteArray logs = encodeText(host->scoreBook().logs());
    const QByteArray finals = encodeText(host->finals().list());
    for (const QString& code : {u"VLT1"_s, u"VLT2"_s})
        end(code).received.clear();
    LogCapture log;
    constexpr int rounds = 50;
    for (int round = 0; round < rounds; ++round) {
        for (const NetworkMessage& message : messages(u"VLT1"_s, first))
            send(u"VLT1"_s, message);
        for (const NetworkMessage& message : messages(u"VLT2"_s, second))
            send(u"VLT2"_s, message);
    }
    ASSERT_TRUE(settle());
    const qsizetype sent = rounds * messages(u"VLT1"_s, first).size();
    for (const QString& code : {u"VLT1"_s, u"VLT2"_s}) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(end(code).payloads<m::JudgeResetToLobby>().size(), sent);
        EXPECT_EQ(log.count(u"📌 Lasting notice -> Judge device "_s + code), 1);
    }
    EXPECT_EQ(encodeText(host->scoreBook().logs()), logs);
    EXPECT_EQ(encodeText(host->finals().list()), finals);
    // The refusals logged: each device's first, then a count of the rest.
    // 600 messages: a line of each device's first, and few others.
    EXPECT_LE(log.count(u"meet completed"_s), 8);
    EXPECT_LE(log.lines().size(), 40) << log.lines().join(u'\n').toStdString();
    host.reset(); // what is still counted is written
    EXPECT_GE(log.count(u"more like lines not shown"_s), 2);
}

// Day one's vault finals are made, the meet ended, the project saved and
// the host quit. Day two the project is opened from the project list, the
// meet started again, and a vault tablet corrects its day-one entry: the
// final moves, and that is told as before the reopen (a notice naming the
// athlete, the old and the new final) and kept as a row of the score audit.
// The finals made stay made in the saved project; one saved by an older
// build, which kept none, loads as before.
TEST_F(MadeFinals, AReopenedProjectTellsEveryChangeOfAFinalMadeOnAnEarlierDay)
{
    sessionRuns(u"Saturday"_s, {ada, bea}, EventType::vault);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(adaFinalMade());
    host->endMeet();
    ASSERT_TRUE(settle());
    const QByteArray saved = encodeText(host->makeMeetDocument());

    // Quit, and a new process the next day.
    qDeleteAll(ends);
    ends.clear();
    host.reset();
    resetHostEnvironment();
    Meet blank;
    blank.id = QUuid::createUuid();
    blank.name = u"New Meet"_s;
    host = makeHost(blank, EventType::vault, shortDurations());
    host->loadDocument(decodeText<MeetDocument>(saved));
    EXPECT_TRUE(host->finals().hasFinal(ada.id, EventType::vault));
    host->startMeet();
    for (const QString& code : {u"VLT1"_s, u"VLT2"_s}) {
        ends.insert(code, new JudgeEnd(code, portOf(*host)));
        ASSERT_TRUE(ends[code]->waitJoined());
        ASSERT_TRUE(assignJudge(*host, end(code)));
    }
    ASSERT_TRUE(settle());
    ASSERT_EQ(host->meet().phase, MeetPhase::live);
    host->setSystemNotice(std::nullopt);

    ScoreLog corrected = second;
    corrected.isCorrected = true;
    corrected.correctedValue = 8.4;
    corrected.correctedAt = second.submittedAt + 86400;
    send(u"VLT2"_s, NetworkMessage{m::ScoreCorrected{host->meet().id, corrected}});
    ASSERT_TRUE(waitUntil([&] { return near(finalResult(ada), 8.8); })) << finalResult(ada).value_or(-1);
    for (const QString& word : {u"Ada Lind"_s, u"Vault"_s, u"9.100"_s, u"8.800"_s})
        EXPECT_TRUE(notice().contains(word)) << notice().toStdString() << " lacks " << word.toStdString();
    ASSERT_EQ(host->scoreBook().finalChanges().size(), 1);
    EXPECT_NEAR(host->scoreBook().finalChanges().first().from, 9.1, 1e-9);
    const QString audit = host->makeScoreAuditCSV();
    EXPECT_TRUE(audit.contains(u",final,VAULT,9.100,8.800,YES,"_s)) << audit.toStdString();

    // A project of an older build: the same meet with no finals kept.
    Json older = parseJson(saved);
    ASSERT_TRUE(older.is_object());
    older.erase("madeFinals");
    const MeetDocument old = decodeText<MeetDocument>(QByteArray::fromStdString(older.dump()));
    EXPECT_TRUE(old.madeFinals.isEmpty());
    EXPECT_EQ(old.confirmedScores.size(), decodeText<MeetDocument>(saved).confirmedScores.size());
}
