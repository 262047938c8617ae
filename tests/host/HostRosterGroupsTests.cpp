// Working groups, giving events, loading a roster with the judges brought up
// to date, the notice banner, the program switch and age divisions.

#include <gtest/gtest.h>

#include "HostTestSupport.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

// Drives a host controller through its public calls and reads the outcome back from the session
// plan, the roster, the released queues and the messages that joined judge devices receive. Each
// test starts on a fresh host whose roster is three athletes without events, and uses their ids to
// find them again. The tests of operations on many athletes first run the single operation in a
// loop and take its outcome as the expected one. Where judge devices take part, delivery is
// asynchronous, so a test waits for arrival and clears older messages before it looks at new ones.
class HostRosterGroups : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset has to come first, so that the host is built on the reset environment and not
        // on what an earlier test wrote.
        resetHostEnvironment();
        host = makeHost();
        // Tests rely on this order: index 0 is Ada, 1 is Bea and 2 is Cy.
        host->setAthletes({ada, bea, cy});
    }
    // The name is the same for each athlete made here, so tests tell them apart by position. An
    // age of nullopt stays missing, which is a case of its own for the divisions.
    Athlete withAge(QString level, std::optional<int> age, bool scratched = false)
    {
        Athlete a = testAthlete(u"N"_s, u"M"_s);
        a.level = level;
        a.age = age;
        a.isScratched = scratched;
        return a;
    }

    // The athletes are fields so that their ids stay the same for a whole test: a host gets
    // copies, and a copy is matched by id. The empty set means no events, so an event found later
    // was given by the call under test.
    Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s, {});
    Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s, {});
    Athlete cy = testAthlete(u"Cy"_s, u"Nord"_s, {});
    std::unique_ptr<HostController> host;
};

// Joins name and level because a name alone can occur on two levels: "Bronze Junior|Level 2" and
// "Bronze Junior|XCEL Bronze" are different divisions. The list order is kept, so a comparison
// also checks where new divisions were put.
QStringList names(const QList<AgeDivision>& divisions)
{
    QStringList out;
    for (const AgeDivision& d : divisions)
        out.push_back(d.name + u"|"_s + d.level);
    return out;
}

} // namespace

TEST_F(HostRosterGroups, BuildingGroups)
{
    host->addGroup();
    host->addGroup();
    EXPECT_EQ(host->sessionPlan().groups().at(1).name, u"Group 2"_s);
    EXPECT_EQ(host->sessionPlan().groups().at(1).currentEvent, EventType::unassigned);
    // Removing the first and adding another repeats a name.
    host->setPersistentGroups({host->sessionPlan().groups().at(1)});
    // One group is left, so the new one is numbered 1 + 1 = 2 and shares its name with the one
    // that stayed. From here on groups are told apart by id.
    host->addGroup();
    EXPECT_EQ(host->sessionPlan().groups().at(1).name, u"Group 2"_s);

    const QUuid g1 = host->sessionPlan().groups().at(0).id;
    const QUuid g2 = host->sessionPlan().groups().at(1).id;
    // A move does one of two things: an athlete who is not in the target joins it and leaves the
    // other groups, one who is already there is taken out.
    host->moveAthleteToGroup(ada.id, g1);
    host->moveAthleteToGroup(bea.id, g1);
    host->moveAthleteToGroup(ada.id, g2); // leaves g1
    EXPECT_EQ(host->sessionPlan().groups().at(0).athleteIDs, QList<QUuid>{bea.id});
    EXPECT_EQ(host->sessionPlan().groups().at(1).athleteIDs, QList<QUuid>{ada.id});
    host->moveAthleteToGroup(ada.id, g2); // toggles out again
    EXPECT_TRUE(host->sessionPlan().groups().at(1).athleteIDs.isEmpty());

    // An event that is not an apparatus is stored and saved, but nothing is applied or released.
    LogCapture log;
    host->setGroupEvent(g1, EventType::unassigned);
    EXPECT_TRUE(host->hasPendingAutosave());
    EXPECT_TRUE(host->releasedQueues().releasedAthleteIDsByEvent().isEmpty());
    host->setGroupEvent(g1, EventType::beam);
    // g1 is the group that came from the second addGroup, which is why the line names Group 2. Bea
    // is its only member by now, so she alone gets beam and is released.
    EXPECT_TRUE(log.contains(u"🛠️ Group event manually set: Group 2 → beam"_s));
    EXPECT_TRUE(host->roster().athletes().at(1).events.contains(EventType::beam));
    EXPECT_EQ(host->releasedQueues().releasedAthleteIDsByEvent().value(EventType::beam), QSet<QUuid>{bea.id});

    // The number passed counts from zero: 2 gives "Group 3".
    const PersistentGroup demo = DemoMeet::makeGroup(2, {ada, cy});
    EXPECT_EQ(demo.name, u"Group 3"_s);
    EXPECT_EQ(demo.athleteIDs, (QList<QUuid>{ada.id, cy.id}));
}

// The single move toggles, so an id that occurs twice in the list cannot simply be dropped as a
// duplicate. Both ways start from the same groups, and the members must match in order too.
TEST_F(HostRosterGroups, MovingManyAtOnceEndsAsMovingThemOneByOne)
{
    Athlete dee = testAthlete(u"Dee"_s, u"Ott"_s, {});
    host->setAthletes({ada, bea, cy, dee});
    struct Case {
        const char* what;
        QList<QList<QUuid>> groups; // the working groups before; the first is the target
        QList<QUuid> moved;
        // When false, the target is a new id that fits no group, so the moves can only take
        // athletes out.
        bool targetExists = true;
    };
    // The fifth case traced, starting from an empty target: Ada in gives [ada], Bea in [ada, bea],
    // Ada out [bea], Cy in [bea, cy], Ada in [bea, cy, ada]. In the second, Ada goes out with both
    // her copies and Cy joins, which leaves [bea, cy].
    const QList<Case> cases{
        {"new ones added in the order given", {{ada.id}, {}}, {cy.id, bea.id}},
        {"present ones taken out, every copy", {{ada.id, bea.id, ada.id}, {}}, {ada.id, cy.id}},
        {"from another group into this one", {{}, {bea.id, cy.id, dee.id}}, {dee.id, bea.id}},
        {"an id twice goes in and out again", {{ada.id}, {cy.id}}, {cy.id, bea.id, cy.id}},
        {"three times: in, out, in at the end", {{}, {}}, {ada.id, bea.id, ada.id, cy.id, ada.id}},
        {"a group that is gone: the others still let go", {{ada.id}, {bea.id, cy.id}}, {cy.id, dee.id}, false},
        {"nothing moved", {{ada.id}, {bea.id}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<PersistentGroup> groups;
        for (const QList<QUuid>& members : c.groups) {
            PersistentGroup g;
            g.id = QUuid::createUuid();
            g.name = u"G"_s;
            g.athleteIDs = members;
            groups.push_back(g);
        }
        const QUuid target = c.targetExists ? groups.first().id : QUuid::createUuid();

        host->setPersistentGroups(groups);
        for (const QUuid& id : c.moved)
            host->moveAthleteToGroup(id, target);
        // Kept as a copy, because the starting groups are put back on the same host right after.
        const QList<PersistentGroup> oneByOne = host->sessionPlan().groups();

        host->setPersistentGroups(groups);
        int changes = 0;
        // Connected only after the groups are put back, so that this change is not counted. It is
        // disconnected in the same round because the counter lives for one round and the host for
        // longer.
        const QMetaObject::Connection counting =
            QObject::connect(host.get(), &HostController::persistentGroupsChanged, [&] { ++changes; });
        host->moveAthletesToGroup(c.moved, target);
        QObject::disconnect(counting);
        // A list that is not empty gives one signal however many ids it holds, also when the
        // target is gone. An empty list gives none.
        EXPECT_EQ(changes, c.moved.isEmpty() ? 0 : 1);
        // Stops here if the sizes differ, since the loop below indexes both lists with the same
        // number.
        ASSERT_EQ(host->sessionPlan().groups().size(), oneByOne.size());
        for (qsizetype g = 0; g < oneByOne.size(); ++g)
            EXPECT_EQ(host->sessionPlan().groups().at(g).athleteIDs, oneByOne.at(g).athleteIDs) << "group " << g;
    }
}

TEST_F(HostRosterGroups, WithAnActiveSessionInSetupNothingIsReleased)
{
    host->addGroup();
    const QUuid g = host->sessionPlan().groups().at(0).id;
    host->moveAthleteToGroup(ada.id, g);
    // The working groups become a session, which is activated: its groups are the working groups again.
    host->createSession(QStringLiteral("Morning"), std::nullopt);
    const QUuid session = host->sessionPlan().sessions().at(0).id;
    host->activateSession(session);
    ASSERT_EQ(host->sessionPlan().activeID(), session);
    ASSERT_EQ(host->sessionPlan().groups().at(0).id, g);
    EXPECT_EQ(host->meet().phase, MeetPhase::setup);
    // The group's id survived the activation, so g still finds it. Ada gets vault on her roster
    // entry, yet no queue is filled while the session is active and the meet is in setup.
    host->setGroupEvent(g, EventType::vault);
    EXPECT_TRUE(host->roster().athletes().at(0).events.contains(EventType::vault));
    EXPECT_TRUE(host->releasedQueues().releasedAthleteIDsByEvent().isEmpty());
    // Dropping an athlete on an event gives the event but leaves the released sets alone.
    host->assignAthleteToEvent(bea.id, EventType::floor);
    EXPECT_TRUE(host->roster().athletes().at(1).events.contains(EventType::floor));
    EXPECT_TRUE(host->releasedQueues().releasedAthleteIDsByEvent().isEmpty());
    // Without an active session (it was deleted) the athlete is released.
    host->deleteSession(session);
    ASSERT_FALSE(host->sessionPlan().activeID());
    // The capture starts after the calls made under the session, so the trigger line must come
    // from the assignment below.
    LogCapture log;
    // Bea has held floor since the first assignment. Giving it again still releases her, so an
    // event already held does not cut the call short.
    host->assignAthleteToEvent(bea.id, EventType::floor);
    EXPECT_EQ(host->releasedQueues().releasedAthleteIDsByEvent().value(EventType::floor), QSet<QUuid>{bea.id});
    EXPECT_TRUE(log.contains(u"✅ Triggering syncAthletes after data ready for floor"_s));
}

TEST_F(HostRosterGroups, LoadingARosterRebuildsDivisionsAndSyncsOnlineJudges)
{
    // Written before the devices join, so that the host can find vault for V1. I1 is left out on
    // purpose and ends up without events.
    RememberedAssignments::write({{QStringLiteral("V1"), EventType::vault}});
    JudgeEnd vault(QStringLiteral("V1"), portOf(*host));
    JudgeEnd idle(QStringLiteral("I1"), portOf(*host));
    ASSERT_TRUE(vault.waitJoined() && idle.waitJoined());
    // That a device has joined says nothing yet about the host's own list, so the count is polled
    // on the host.
    ASSERT_TRUE(waitUntil([&] { return host->connectedJudges().size() == 2; }));
    // As a resume brings it back: the host's event is beam with no athlete up,
    // the vault judge scores beam too, and a device not connected now scores vault.
    restoreWith(*host, [](MeetSnapshot& s) {
        // The fresh state drops any current athlete, so it has to be assigned before the event is
        // set.
        s.currentState = CurrentState{};
        s.currentState.currentEvent = EventType::beam;
        for (ConnectedJudgeSnapshot& j : s.judges)
            if (j.deviceCode == u"V1"_s)
                j.assignedEvents = {EventType::vault, EventType::beam};
        s.judges.push_back(savedJudgeDevice(QStringLiteral("Z9"), {EventType::vault}));
    });
    ASSERT_EQ(judgeRecord(*host, u"V1"_s)->assignedEvents, (QSet<EventType>{EventType::vault, EventType::beam}));
    ASSERT_TRUE(judgeRecord(*host, u"I1"_s)->assignedEvents.isEmpty());
    ASSERT_FALSE(judgeRecord(*host, u"Z9"_s)->isOnline);
    // The resume's own sync of the connected devices is over before the roster loads.
    ASSERT_TRUE(waitUntil([&] { return !host->judgeSync().judgesPendingFullSync().contains(u"V1"_s); }));
    // The round trips let what the host sent earlier arrive before the lists are cleared.
    // Otherwise a late message of the resume could be taken for the first one of the roster load.
    ASSERT_TRUE(vault.roundTrip(*host) && idle.roundTrip(*host));
    vault.received.clear();
    idle.received.clear();
    // No athlete loaded below has this level, so the division shows that loading adds to the list
    // and does not replace it.
    host->setAgeDivisions({AgeDivision{QUuid::createUuid(), u"Old"_s, u"Level 4"_s, 0, {}, true}});
    // Ada is not on the roster that is about to be loaded, so her release has to go with the old
    // one.
    host->restoreReleasedQueues({{QStringLiteral("vault"), {ada.id}}});

    LogCapture log;
    Athlete silver = withAge(QStringLiteral("XCEL Silver"), 8);
    silver.events = {EventType::beam};
    // The level is "4" and not "Level 4", so the existing division does not cover it and a pair of
    // its own is made. At 12 the athlete falls into the Senior one.
    const Athlete four = withAge(QStringLiteral("4"), 12);
    host->loadAthletes({silver, four});
    EXPECT_TRUE(log.contains(u"DEBUG LOAD ATHLETES: 2"_s));
    EXPECT_TRUE(host->releasedQueues().releasedAthleteIDsByEvent().isEmpty());
    // The meet's divisions stay; the template a level names comes in, and
    // the other level gets a Junior and a Senior division.
    EXPECT_EQ(names(host->ageDivisions()),
              (QStringList{u"Old|Level 4"_s, u"Silver Youth|XCEL Silver"_s, u"Silver Junior|XCEL Silver"_s,
                           u"Silver Senior|XCEL Silver"_s, u"4 Junior|4"_s, u"4 Senior|4"_s}));
    EXPECT_EQ(host->roster().athletes().at(0).ageCategory, u"Silver Youth"_s);
    EXPECT_EQ(host->roster().athletes().at(1).ageCategory, u"4 Senior"_s);
    EXPECT_EQ(host->currentIndex(), 0);

    // The host's event is beam: the vault-and-beam judge is assigned beam; the judge without events gets no assignment.
    ASSERT_TRUE(vault.waitFor(MessageType::allAthletesList));
    ASSERT_TRUE(idle.waitFor(MessageType::allAthletesList));
    // The assignment is read without another wait, so this relies on it reaching the judge before
    // the athlete list does. For the idle judge the arrived list gives the check for no assignment
    // its weight: the sync has run by then.
    ASSERT_FALSE(vault.payloads<m::JudgeAssignment>().isEmpty());
    EXPECT_EQ(vault.payloads<m::JudgeAssignment>().at(0).assignment.apparatus, EventType::beam);
    EXPECT_EQ(vault.payloads<m::JudgeAssignment>().at(0).assignment.judgeName, u"Judge"_s);
    EXPECT_TRUE(idle.payloads<m::JudgeAssignment>().isEmpty());
    EXPECT_EQ(vault.payloads<m::AllAthletesList>().at(0).athletes.size(), 2);

    // An empty roster: the count is 0, the divisions stay.
    const QList<AgeDivision> divisions = host->ageDivisions();
    host->loadAthletes({});
    EXPECT_TRUE(log.contains(u"DEBUG LOAD ATHLETES: 0"_s));
    EXPECT_EQ(host->ageDivisions(), divisions);
}

TEST_F(HostRosterGroups, NoticesProgramSwitchAndSnapshotQueues)
{
    LogCapture log;
    host->postSystemNotice(QStringLiteral("First"));
    // The id is copied because the second notice takes the place of the first. Each of the two
    // posts gets an id of its own.
    const QUuid first = host->systemNotice()->id;
    host->postSystemNotice(QStringLiteral("Meet must end first"));
    EXPECT_TRUE(log.contains(u"📢 systemNotice -> Meet must end first"_s));
    EXPECT_EQ(host->systemNotice()->message, u"Meet must end first"_s);
    EXPECT_EQ(host->systemNotice()->effect, AudienceEffect::confetti);
    EXPECT_EQ(host->systemNotice()->duration, 4.0);
    EXPECT_NE(host->systemNotice()->id, first);

    // An index away from the start makes it visible that the switch goes back to the first event
    // of the new program.
    restoreWith(*host, [](MeetSnapshot& s) { s.currentEventIndex = 3; });
    QList<Athlete> athletes = host->roster().athletes();
    // Vault is in both programs and pommel horse only in one, so the switch to mag keeps both and
    // the switch back leaves {vault}.
    athletes[0].events = {EventType::vault, EventType::pommelHorse};
    host->setAthletes(athletes);
    host->scheduleProgramChange(GymnasticsProgram::mag);
    EXPECT_EQ(host->meet().program, GymnasticsProgram::wag); // nothing happens before the queue runs
    ASSERT_TRUE(waitUntil([&] { return host->meet().program == GymnasticsProgram::mag; }));
    EXPECT_EQ(host->meet().events, defaultEvents(GymnasticsProgram::mag));
    EXPECT_EQ(host->roster().athletes().at(0).events, (QSet<EventType>{EventType::vault, EventType::pommelHorse}));
    EXPECT_EQ(host->currentState().currentEvent, defaultEvents(GymnasticsProgram::mag).first());
    EXPECT_FALSE(host->broadcastState()->currentAthleteID.has_value());
    // Unlike the scheduled change this one runs within the call, so its effects are checked
    // without waiting.
    host->changeProgram(GymnasticsProgram::wag);
    EXPECT_EQ(host->roster().athletes().at(0).events, QSet<EventType>{EventType::vault});
    // The two programs have event lists of their own, so the index must lie within the new list
    // after a switch.
    EXPECT_LT(host->currentEventIndex(), host->meet().events.size());
    // Two requests in a row: both run, in order, so the last one wins.
    int changes = 0;
    // The connection ends with this object. The host outlives the test body, and as the object is
    // declared after the counter it is destroyed first, so no signal can reach a counter that is
    // gone.
    QObject context;
    QObject::connect(host.get(), &HostController::meetChanged, &context, [&] { ++changes; });
    host->scheduleProgramChange(GymnasticsProgram::mag);
    host->scheduleProgramChange(GymnasticsProgram::wag);
    // Waits for the count and not for the program: the meet is on wag already, so a wait for wag
    // would be over before either request had run.
    ASSERT_TRUE(waitUntil([&] { return changes == 2; }));
    EXPECT_EQ(host->meet().program, GymnasticsProgram::wag);
}

TEST_F(HostRosterGroups, AgeDivisionUpkeep)
{
    // Written in lower case on purpose: the level still has to match the divisions of "XCEL
    // Bronze".
    const Athlete young = withAge(QStringLiteral("xcel bronze"), 10);
    const Athlete ageless = withAge(QStringLiteral("XCEL Bronze"), std::nullopt);
    // Shares its name with a division of the template but has another level, so it must not keep
    // that one from being added.
    const AgeDivision otherLevel{QUuid::createUuid(), u"Bronze Junior"_s, u"Level 2"_s, 0, {}, true};
    const AgeDivision switchedOff{QUuid::createUuid(), u"Bronze Senior"_s, u"XCEL Bronze"_s, 12, {}, false};
    host->setAthletes({young, ageless});
    host->setAgeDivisions({otherLevel, switchedOff});
    LogCapture log;
    host->applyDivisionTemplate(AgeDivisionTemplate::xcelBronze);
    // The second run must add nothing. The first adds Youth and Junior to the two divisions there,
    // which makes four, and the switched-off Senior is neither doubled nor switched on again.
    host->applyDivisionTemplate(AgeDivisionTemplate::xcelBronze);
    EXPECT_EQ(names(host->ageDivisions()), (QStringList{u"Bronze Junior|Level 2"_s, u"Bronze Senior|XCEL Bronze"_s,
                                                        u"Bronze Youth|XCEL Bronze"_s, u"Bronze Junior|XCEL Bronze"_s}));
    EXPECT_FALSE(host->ageDivisions().at(1).isActive);
    EXPECT_TRUE(log.contains(u"📊 Active age divisions:"_s));
    // No recompute is called here: applying the template brings the categories up to date itself.
    // An athlete without an age fits no division, whatever her level.
    EXPECT_EQ(host->roster().athletes().at(0).ageCategory, u"Bronze Junior"_s);
    EXPECT_EQ(host->roster().athletes().at(1).ageCategory, u"Unassigned"_s);

    // Overlapping ranges: the earlier division wins.
    const AgeDivision first{QUuid::createUuid(), u"L4 A"_s, u"Level 4"_s, 5, 12, true};
    const AgeDivision second{QUuid::createUuid(), u"L4 B"_s, u"Level 4"_s, 8, {}, true};
    host->setAgeDivisions({first, second});
    // Age 9 lies in 5 to 12 and also in 8 and up, so the list order decides. The athlete passed in
    // need not be on the roster.
    EXPECT_EQ(host->ageCategory(withAge(u"Level 4"_s, 9)), u"L4 A"_s);
    EXPECT_EQ(host->ageCategory(withAge(u"Level 5"_s, 9)), u"Unassigned"_s);

    // Split suggestions count unscratched athletes of active divisions only.
    const AgeDivision junior{QUuid::createUuid(), u"L4 Junior"_s, u"Level 4"_s, 9, 11, true};
    const AgeDivision crowded{QUuid::createUuid(), u"Off"_s, u"Level 9"_s, 0, {}, false};
    // The first athlete on Level 4 is scratched, so a count of 13 gives 12 who compete and 14
    // gives 13. The Level 9 athletes belong to the division that is switched off.
    const auto roster = [&](int count, int offCount) {
        QList<Athlete> list;
        for (int i = 0; i < count; ++i)
            list.push_back(withAge(u"Level 4"_s, 10, i == 0));
        for (int i = 0; i < offCount; ++i)
            list.push_back(withAge(u"Level 9"_s, 10));
        return list;
    };
    host->setAgeDivisions({junior, crowded});
    host->setAthletes(roster(13, 30));
    // The new athletes carry no category yet, so it is worked out before the suggestions are asked
    // for.
    host->recomputeAgeCategories();
    // 12 athletes with a limit of 12 still fit; a split is suggested from 13 on.
    EXPECT_TRUE(host->divisionSplitSuggestions(12).isEmpty());
    host->setAthletes(roster(14, 30));
    host->recomputeAgeCategories();
    const auto suggestions = host->divisionSplitSuggestions(12);
    ASSERT_EQ(suggestions.size(), 1);
    EXPECT_EQ(suggestions.at(0).athleteCount, 13);
    EXPECT_EQ(suggestions.at(0).division.name, u"L4 Junior"_s);
}

// Giving many athletes an event at once ends as giving it to each in turn:
// the same events, the same released athletes (none while a session is
// active), ids of no athlete passed over; but the roster changes once, the
// trigger line is written once and the event's judges get one list.
TEST_F(HostRosterGroups, ManyAthletesAtOnceEndAsOneAfterAnother)
{
    const QUuid nobody = QUuid::createUuid();
    // Neither in roster order nor free of repeats: Cy comes first and again at the end, with an
    // unknown id in between.
    const QList<QUuid> ids{cy.id, nobody, ada.id, cy.id};
    struct Case {
        const char* what;
        bool activeSession;
        EventType event;
        int triggerLines; // of the operation for many
    };
    const Case cases[] = {
        {"no session", false, EventType::vault, 1},
        {"active session", true, EventType::vault, 1},
        {"all-around", false, EventType::allAround, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds the same start twice, once for each way. Bea holds the event beforehand but is
        // not among the ids, so she shows that holding an event does not release anyone.
        const auto arranged = [&] {
            auto h = makeHost();
            Athlete had = bea;
            had.events = {c.event};
            h->setAthletes({ada, had, cy});
            if (c.activeSession) {
                h->addGroup();
                h->moveAthleteToGroup(ada.id, h->sessionPlan().groups().at(0).id);
                h->createSession(QStringLiteral("Morning"), std::nullopt);
                h->activateSession(h->sessionPlan().sessions().at(0).id);
            }
            return h;
        };
        auto oneByOne = arranged();
        for (const QUuid& id : ids)
            oneByOne->assignAthleteToEvent(id, c.event);
        auto atOnce = arranged();
        int changes = 0;
        QObject::connect(atOnce.get(), &HostController::athletesChanged, [&] { ++changes; });
        // Starts after the one-by-one run, whose trigger lines would otherwise be counted too.
        LogCapture log;
        atOnce->assignAthletesToEvent(ids, c.event);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(log.count(u"✅ Triggering syncAthletes after data ready for "_s), c.triggerLines);
        for (qsizetype i = 0; i < 3; ++i)
            EXPECT_EQ(atOnce->roster().athletes().at(i).events, oneByOne->roster().athletes().at(i).events) << i;
        // Cy is in the list twice and still has the event: giving an event does not toggle as
        // moving to a group does.
        EXPECT_TRUE(atOnce->roster().athletes().at(2).events.contains(c.event));
        EXPECT_EQ(atOnce->releasedQueues().releasedAthleteIDsByEvent(), oneByOne->releasedQueues().releasedAthleteIDsByEvent());
        // Without a session Ada and Cy are released, and Cy's second mention adds nothing to a
        // set: 2. A session or all-around leaves 0.
        EXPECT_EQ(atOnce->releasedQueues().releasedAthleteIDsByEvent().value(c.event).size(),
                  c.activeSession || c.event == EventType::allAround ? 0 : 2);
    }

    // Every scoring event for many: the same as one by one, one change.
    auto oneByOne = makeHost();
    oneByOne->setAthletes({ada, bea, cy});
    for (const QUuid& id : ids)
        oneByOne->assignAllEvents(id);
    int changes = 0;
    QObject::connect(host.get(), &HostController::athletesChanged, [&] { ++changes; });
    host->assignAllEvents(ids);
    EXPECT_EQ(changes, 1);
    for (qsizetype i = 0; i < 3; ++i)
        EXPECT_EQ(host->roster().athletes().at(i).events, oneByOne->roster().athletes().at(i).events) << i;
    EXPECT_TRUE(host->roster().athletes().at(1).events.isEmpty());
    // The list type is written out because bare braces would also fit the overload that takes one
    // id.
    host->assignAllEvents(QList<QUuid>{nobody});
    EXPECT_EQ(changes, 1); // nobody's: nothing changes
}

// The judges of the event hear once, with every athlete given it.
TEST_F(HostRosterGroups, ManyAthletesAtOnceReachTheEventsJudgesInOneList)
{
    // The new host is made before the assignment lets go of the old one.
    host = makeHost();
    auto judge = joinIdleJudge(*host, u"K1"_s);
    ASSERT_TRUE(judge);
    // The judge has to be on vault before the athletes get the event, or the list would have
    // nobody to go to.
    host->assignJudgeToEvent(*judgeRecord(*host, u"K1"_s), u"Panel 1"_s, EventType::vault);
    host->setAthletes({ada, bea, cy});
    ASSERT_TRUE(judge->roundTrip(*host));
    // Drops what the assignment and the new roster caused, so that the count below covers one
    // call.
    judge->received.clear();
    host->assignAthletesToEvent({cy.id, ada.id}, EventType::vault);
    // After this round trip a second list, had one been sent, would have arrived as well. That is
    // what makes the count of one meaningful.
    ASSERT_TRUE(judge->roundTrip(*host));
    const auto lists = judge->payloads<m::EventAthletesList>();
    ASSERT_EQ(lists.size(), 1);
    QList<QUuid> listed;
    for (const Athlete& a : lists.first().athletes)
        listed.push_back(a.id);
    EXPECT_EQ(listed, (QList<QUuid>{ada.id, cy.id})); // roster order
}
