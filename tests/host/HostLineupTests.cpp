// Who competes where, as rotation and the judge devices read it: a gymnast
// added while a session runs and ticked into a group on an event is listed
// there at once and her group waits for her; a scratch from the scratch
// panel or "Descalificada" from the athlete editor is one and the same; a
// group done on every event stays done; and a random walk through a meet's
// day with late gymnasts, scratches by either path, single-judge athletes
// and early END MEETs keeps every device's list as one made afresh and
// rotates every group once its members are done.

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "JudgeListsFixture.h"
#include "host/Lineup.h"

using namespace corvexa;
using namespace corvexa::testing;
using namespace Qt::StringLiterals;

namespace {

bool groupDoneOn(const HostController& host, const PersistentGroup& group, EventType event)
{
    return !group.athleteIDs.isEmpty() && std::all_of(group.athleteIDs.cbegin(), group.athleteIDs.cend(),
                                                      [&](const QUuid& id) { return doneOn(host, id, event); });
}

class Lineups : public JudgeLists {
protected:
    // Two judges score the athlete on the event.
    void twoJudges(const QUuid& athleteID, EventType event)
    {
        for (int judge = 0; judge < 2; ++judge) {
            ScoreLog s;
            s.id = QUuid::createUuid();
            s.athleteID = athleteID;
            s.judgeID = QUuid::createUuidV5(QUuid(), u"judge-%1"_s.arg(judge));
            s.apparatus = event;
            s.value = 9.0;
            ASSERT_EQ(host->storeScore(s), ScoreOutcome::stored);
        }
    }
    // "Descalificada" ticked or unticked in the athlete editor, saved.
    void disqualifyInEditor(const QUuid& athleteID, bool on)
    {
        Athlete edited = *host->roster().find(athleteID);
        edited.isScratched = on;
        ASSERT_FALSE(host->saveAthlete(edited).has_value());
    }
    // A gymnast typed in at the scorers' table (Add Gymnast), on no event.
    Athlete lateGymnast(int bib)
    {
        Athlete late = testAthlete(u"Late%1"_s.arg(bib), u"Comer"_s, {});
        late.bibNumber = bib;
        host->addAthleteAndSync(late);
        return late;
    }
    // Group 1 (A0, A1) on vault and Group 2 (A2, A3) on bars, deployed and
    // started, with a device on each event.
    void dayRunning(QUuid& first, QUuid& second)
    {
        device(u"V1"_s, EventType::vault);
        device(u"B1"_s, EventType::bars);
        const QUuid day = session(u"Day"_s, {{athletes(0, 1), EventType::vault}, {athletes(2, 3), EventType::bars}});
        host->activateSession(day);
        host->startMeet();
        ASSERT_EQ(host->meet().phase, MeetPhase::live);
        first = host->sessionPlan().groups().at(0).id;
        second = host->sessionPlan().groups().at(1).id;
        ASSERT_TRUE(settle());
    }
};

} // namespace

// A gymnast added while the session runs and ticked into the group standing
// on vault: the vault device lists her at once; her group stays on vault
// while she is to go, and rotates once she is done or scratched, by either path.
TEST_F(Lineups, AGymnastTickedIntoARunningGroupIsListedAtOnceAndHerGroupWaitsForHer)
{
    struct Case {
        const char* how;
        std::function<void(const Athlete&)> finish;
    };
    const QList<Case> cases{
        {"she is scored", [this](const Athlete& a) { twoJudges(a.id, EventType::vault); }},
        {"the scratch panel", [this](const Athlete& a) { host->toggleScratch(*a.bibNumber); }},
        {"the athlete editor", [this](const Athlete& a) { disqualifyInEditor(a.id, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        stop();
        start(6);
        QUuid first;
        QUuid second;
        dayRunning(first, second);
        ASSERT_EQ(listed(u"V1"_s), athletes(0, 1));

        const Athlete late = lateGymnast(50);
        ASSERT_TRUE(settle());
        EXPECT_EQ(listed(u"V1"_s), athletes(0, 1)); // in no group yet
        host->moveAthleteToGroup(late.id, first);
        ASSERT_TRUE(settle());
        EXPECT_EQ(listed(u"V1"_s), athletes(0, 1) + QList<QUuid>{late.id});
        EXPECT_EQ(listed(u"V1"_s), freshList(EventType::vault));
        EXPECT_EQ(host->lineup().sessionOf(late.id), host->sessionPlan().activeID());
        EXPECT_EQ(host->lineup().eventOf(late.id), EventType::vault);
        // Her scores are taken from the device that lists her.
        EXPECT_TRUE(stores(u"V1"_s, entry(u"V1"_s, late.id)));

        // The others are done: the group waits for her.
        twoJudges(roster[0].id, EventType::vault);
        twoJudges(roster[1].id, EventType::vault);
        ASSERT_TRUE(settle());
        EXPECT_EQ(groupEvent(first), EventType::vault);

        c.finish(*host->roster().find(late.id));
        ASSERT_TRUE(settle());
        EXPECT_EQ(groupEvent(first), EventType::bars);
        EXPECT_EQ(groupEvent(second), EventType::bars);
        EXPECT_EQ(listed(u"B1"_s), freshList(EventType::bars));
    }
}

// The group rotates as soon as her second judge's score is in; her vault
// final is made after that: she stays on vault's list, as the members the
// group took there do, so the finalize is taken.
TEST_F(Lineups, AGymnastTickedIntoARunningGroupStaysOnItsEventAfterItRotates)
{
    QUuid first;
    QUuid second;
    dayRunning(first, second);
    const Athlete late = lateGymnast(50);
    host->moveAthleteToGroup(late.id, first);
    twoJudges(roster[0].id, EventType::vault);
    twoJudges(roster[1].id, EventType::vault);
    twoJudges(late.id, EventType::vault);
    ASSERT_TRUE(settle());
    ASSERT_EQ(groupEvent(first), EventType::bars);
    EXPECT_EQ(hostList(EventType::vault), athletes(0, 1) + QList<QUuid>{late.id});
    EXPECT_TRUE(host->lineup().listsOn(*host->roster().find(late.id), EventType::vault));
    EXPECT_EQ(listed(u"V1"_s), athletes(0, 1) + QList<QUuid>{late.id});
}

// "Descalificada" in the athlete editor is the scratch panel's scratch: the
// last of a group still to go, disqualified either way, lets the group
// rotate, with the scratch's marker in the score log; taken back either way,
// she is listed on her group's event again.
TEST_F(Lineups, ADisqualificationInTheEditorIsTheScratchPanelsScratch)
{
    struct Case {
        const char* path;
        bool editor;
    };
    for (const Case& c : {Case{"scratch panel", false}, Case{"athlete editor", true}}) {
        SCOPED_TRACE(c.path);
        stop();
        start(6);
        QUuid first;
        QUuid second;
        dayRunning(first, second);
        const auto scratch = [&](int index, bool on) {
            if (c.editor)
                disqualifyInEditor(roster[index].id, on);
            else
                host->toggleScratch(*roster[index].bibNumber);
        };
        const auto markers = [&](int index) {
            return std::count_if(host->scoreBook().logs().cbegin(), host->scoreBook().logs().cend(), [&](const ScoreLog& log) {
                return log.athleteID == roster[index].id && log.kind == ScoreEntryKind::scratch;
            });
        };

        // Bars: A2 scratched and back again lists her again.
        scratch(2, true);
        ASSERT_TRUE(settle());
        EXPECT_EQ(listed(u"B1"_s), athletes(3, 3));
        EXPECT_EQ(markers(2), 1);
        scratch(2, false);
        ASSERT_TRUE(settle());
        EXPECT_EQ(listed(u"B1"_s), athletes(2, 3));
        EXPECT_EQ(markers(2), 2);
        EXPECT_EQ(groupEvent(second), EventType::bars);

        // Vault: A0 done, A1 the last to go is disqualified.
        twoJudges(roster[0].id, EventType::vault);
        ASSERT_TRUE(settle());
        EXPECT_EQ(groupEvent(first), EventType::vault);
        scratch(1, true);
        ASSERT_TRUE(settle());
        EXPECT_TRUE(host->roster().find(roster[1].id)->isScratched);
        EXPECT_EQ(markers(1), 1);
        EXPECT_EQ(groupEvent(first), EventType::bars);
        EXPECT_EQ(listed(u"V1"_s), freshList(EventType::vault));
    }
}

// A group that has competed on every event is done: after its last event it
// stays there rather than going round to its first event again, also when
// the director rotates it.
TEST_F(Lineups, AGroupDoneOnEveryEventStaysAndIsNotSentAgain)
{
    QUuid first;
    QUuid second;
    dayRunning(first, second);
    const QList<EventType> rotation = host->scoringEvents();
    ASSERT_EQ(rotation.first(), EventType::vault);
    for (EventType event : rotation) {
        ASSERT_EQ(groupEvent(first), event);
        twoJudges(roster[0].id, event);
        twoJudges(roster[1].id, event);
        ASSERT_TRUE(settle());
    }
    const int vaultLists = lists(u"V1"_s);
    EXPECT_EQ(groupEvent(first), rotation.last());
    EXPECT_TRUE(host->lineup().groupDoneEverywhere(host->sessionPlan().groups().at(0)));
    EXPECT_FALSE(host->lineup().rotationDue(host->sessionPlan().groups().at(0)));
    // A director's rotation of it changes nothing either.
    host->rotateGroup(first);
    ASSERT_TRUE(settle());
    EXPECT_EQ(groupEvent(first), rotation.last());
    EXPECT_EQ(lists(u"V1"_s), vaultLists);
}

// Random turns of a meet's day: sessions deployed, started and ended early,
// gymnasts added late and ticked into running groups, members leaving
// groups, scratches and disqualifications by either path and taken back,
// scores from two judges or from one only. After each turn every device
// lists what its event lists made afresh, and in a live meet no working
// group stands on an event where all its members are done while it has an
// event left.
TEST_F(Lineups, EveryDeviceListsItsEventAfreshAndEveryGroupRotatesWhenItsMembersAreDone)
{
    for (const quint32 seed : {3u, 2024u, 777777u}) {
        SCOPED_TRACE(seed);
        const QList<QPair<QString, EventType>> pairs = startRandomDay(16);
        const QList<EventType> events = host->meet().events;
        QRandomGenerator rng(seed);
        const auto pick = [&rng](qsizetype size) { return qsizetype(rng.bounded(int(size))); };
        int nextBib = 100;
        int sessionsMade = 0;
        int late = 0;
        int ticked = 0;
        int rotations = 0;
        int editorScratches = 0;
        int panelScratches = 0;
        int earlyEnds = 0;
        const auto anyAthlete = [&]() -> Athlete { return host->roster().athletes().at(pick(host->roster().athletes().size())); };
        const auto running = [&] { return host->meetDay().runningSession().has_value(); };
        const QList<DayAction> actions{
            {"new session",
             [&] {
                 host->setPersistentGroups({});
                 QList<QUuid> free;
                 for (const Athlete& a : host->roster().athletes())
                     if (!a.isScratched && !host->isAthleteInOpenSession(a.id))
                         free.push_back(a.id);
                 if (free.size() < 2)
                     return;
                 newSessionOf(free, rng, ++sessionsMade);
             },
             [](const MeetDay& day) { return day.runningSession() || day.stage() == MeetStage::live ? 0 : 2; }},
            {"deploy",
             [&] {
                 const MeetDay day = host->meetDay();
                 for (const MeetSession& s : host->sessionPlan().sessions())
                     if (day.allows(SessionMove::deploy, s) || day.allows(SessionMove::deployAgain, s)) {
                         host->activateSession(s.id);
                         return;
                     }
             },
             [](const MeetDay& day) { return day.runningSession() ? 0 : 2; }},
            {"start meet", [&] { host->startMeet(); }, [](const MeetDay& day) { return day.mayStart() ? 3 : 0; }},
            {"end meet early",
             [&] {
                 ++earlyEnds;
                 host->endMeet();
             },
             [](const MeetDay& day) { return day.mayEnd() ? 1 : 0; }},
            {"late gymnast",
             [&] {
                 Athlete a = testAthlete(u"Late%1"_s.arg(nextBib), u"Comer"_s, {});
                 a.bibNumber = nextBib++;
                 host->addAthleteAndSync(a);
                 ++late;
                 const QList<PersistentGroup> groups = host->sessionPlan().groups();
                 if (running() && !groups.isEmpty() && rng.bounded(2) == 0) {
                     host->moveAthleteToGroup(a.id, groups.at(pick(groups.size())).id);
                     ++ticked;
                 }
             },
             [](const MeetDay& day) { return day.runningSession() ? 2 : 1; }},
            {"tick into or out of a running group",
             [&] {
                 const QList<PersistentGroup> groups = host->sessionPlan().groups();
                 if (!running() || groups.isEmpty())
                     return;
                 const Athlete a = anyAthlete();
                 const std::optional<MeetSession> session = host->meetDay().runningSession();
                 // As the group card allows: not one another open session holds.
                 if (host->meetDay().isInOpenSession(a.id, session->id))
                     return;
                 host->moveAthleteToGroup(a.id, groups.at(pick(groups.size())).id);
                 ++ticked;
             },
             [](const MeetDay& day) { return day.runningSession() ? 2 : 0; }},
            {"scratch panel",
             [&] {
                 const Athlete a = anyAthlete();
                 host->toggleScratch(*a.bibNumber);
                 ++panelScratches;
             }},
            {"athlete editor",
             [&] {
                 Athlete a = anyAthlete();
                 a.isScratched = !a.isScratched;
                 EXPECT_FALSE(host->saveAthlete(a).has_value());
                 ++editorScratches;
             }},
            {"scores",
             [&] {
                 const EventType event = events.at(pick(events.size()));
                 QStringList codes;
                 for (const auto& [code, on] : pairs)
                     if (on == event)
                         codes.push_back(code);
                 const QList<QUuid> onList = listed(codes.first());
                 for (qsizetype i = 0; i < std::min<qsizetype>(onList.size(), 3); ++i) {
                     // One athlete in four gets one judge's score only.
                     const bool single = rng.bounded(4) == 0;
                     for (const QString& code : single ? codes.mid(0, 1) : codes)
                         stores(code, entry(code, onList.at(i)));
                 }
             },
             [](const MeetDay& day) { return day.stage() == MeetStage::live ? 6 : 0; }},
        };

        QHash<QUuid, EventType> standing;
        QStringList trail;
        for (int turn = 0; turn < 70; ++turn) {
            const DayAction& action = pickAction(actions, host->meetDay(), rng);
            trail.push_back(QString::fromUtf8(action.name));
            action.run();
            SCOPED_TRACE(qPrintable(trail.join(u", "_s)));
            ASSERT_TRUE(settle());
            for (const auto& [code, event] : pairs) {
                const DeviceView view = viewOf(*ends[code]);
                if (!view.told)
                    continue; // in the lobby after END MEET
                EXPECT_EQ(view.listed(), freshList(*view.told)) << qPrintable(code);
            }
            for (const PersistentGroup& g : host->sessionPlan().groups()) {
                if (standing.contains(g.id) && standing.value(g.id) != g.currentEvent)
                    ++rotations;
                standing.insert(g.id, g.currentEvent);
                if (host->meet().phase != MeetPhase::live || !isApparatusEvent(g.currentEvent)
                    || !groupDoneOn(*host, g, g.currentEvent))
                    continue;
                // Done where it stands: it has competed everywhere.
                for (EventType event : events)
                    EXPECT_TRUE(groupDoneOn(*host, g, event)) << qPrintable(g.name) << " on " << qPrintable(rawValue(event));
            }
        }
        // The walk went through what it is about.
        EXPECT_GE(sessionsMade, 2);
        EXPECT_GT(late, 2);
        EXPECT_GT(ticked, 2);
        EXPECT_GE(rotations, 1);
        EXPECT_GT(editorScratches, 2);
        EXPECT_GT(panelScratches, 2);
        EXPECT_GE(earlyEnds, 1);
    }
}
