// What each judge device lists, over the real loopback link with scripted
// judge devices. One function of the meet gives every event's list: with a
// session, the athletes it releases to the event; without, the athletes the
// dashboard shows on the event. After any change of the meet each device
// holds the list of the event it was told it judges, sent once per turn and
// only when it differs from what the device holds; what a device is told, its
// record on the Judges panel and what the host takes from it agree.

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "JudgeListsFixture.h"
#include "host/JudgeLists.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;
namespace m = corvexa::message;

// All Events, one group on vault, a session made of it and deployed: every
// event's devices get that event's list as the session releases it, an event
// without a group an empty one, and the host takes scores only for the
// athletes a device lists.
TEST_F(JudgeLists, DeployListsEveryEventAsTheSessionReleasesIt)
{
    const QList<QUuid> everyone = idsOf(roster);
    host->assignAllEvents(everyone);
    const QList<QPair<QString, EventType>> devices{
        {u"V1"_s, EventType::vault}, {u"B1"_s, EventType::bars}, {u"E1"_s, EventType::beam}, {u"F1"_s, EventType::floor}};
    for (const auto& [code, event] : devices)
        device(code, event);
    ASSERT_TRUE(settle());
    for (const auto& [code, event] : devices)
        EXPECT_EQ(listed(code), everyone) << qPrintable(code);

    const QUuid morning = session(u"Morning"_s, {{athletes(0, 2), EventType::vault}});
    host->activateSession(morning);
    ASSERT_TRUE(settle());

    EXPECT_EQ(listed(u"V1"_s), athletes(0, 2));
    for (const auto& [code, event] : devices) {
        EXPECT_EQ(listed(code), hostList(event)) << qPrintable(code);
        if (event != EventType::vault) {
            EXPECT_TRUE(listed(code).isEmpty()) << qPrintable(code);
        }
    }
    // A bars score for a vaulter of the session, or for an athlete outside
    // it, is not stored; her vault score is.
    EXPECT_FALSE(stores(u"B1"_s, entry(u"B1"_s, roster[0].id)));
    EXPECT_FALSE(stores(u"B1"_s, entry(u"B1"_s, roster[5].id)));
    EXPECT_FALSE(stores(u"V1"_s, entry(u"V1"_s, roster[5].id)));
    EXPECT_TRUE(stores(u"V1"_s, entry(u"V1"_s, roster[0].id)));
}

// A scratch and its undoing reach the event's devices with a session as
// without one, and the host refuses what the device no longer lists.
TEST_F(JudgeLists, AScratchReachesTheDevicesWithOrWithoutASession)
{
    host->assignAthletesToEvent(athletes(0, 5), EventType::vault);
    device(u"V1"_s, EventType::vault);
    ASSERT_TRUE(settle());
    ASSERT_EQ(listed(u"V1"_s), athletes(0, 5));

    const QUuid a1 = roster[1].id;
    struct Case {
        const char* when;
        std::function<void()> setUp;
        QList<QUuid> listedBefore;
    };
    const QList<Case> cases{
        {"without a session", [] {}, athletes(0, 5)},
        {"while a session runs",
         [&] {
             host->activateSession(session(u"Morning"_s, {{athletes(0, 3), EventType::vault}}));
             host->startMeet();
         },
         athletes(0, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        c.setUp();
        ASSERT_TRUE(settle());
        ASSERT_EQ(listed(u"V1"_s), c.listedBefore);

        host->toggleScratch(2); // A1
        ASSERT_TRUE(settle());
        QList<QUuid> without = c.listedBefore;
        without.removeAll(a1);
        EXPECT_EQ(listed(u"V1"_s), without);
        EXPECT_EQ(listed(u"V1"_s), hostList(EventType::vault));
        EXPECT_FALSE(stores(u"V1"_s, entry(u"V1"_s, a1)));

        host->toggleScratch(2);
        ASSERT_TRUE(settle());
        EXPECT_EQ(listed(u"V1"_s), c.listedBefore);
        EXPECT_TRUE(stores(u"V1"_s, entry(u"V1"_s, a1)));
    }
}

// During a live rotation the director swaps two vaulters' bibs through a
// spare number in Edit Gymnast, mends a name and changes a level: the vault
// device shows each athlete as the host holds her after every turn, so the
// judge scoring "#2" scores the gymnast the host calls #2. A change to an
// athlete the device does not list sends it nothing.
TEST_F(JudgeLists, WhatADeviceShowsOfItsAthletesFollowsTheHost)
{
    const QUuid morning = session(u"Morning"_s, {{athletes(0, 3), EventType::vault}, {athletes(4, 5), EventType::bars}});
    host->activateSession(morning);
    host->startMeet();
    device(u"V1"_s, EventType::vault);
    ASSERT_TRUE(settle());
    ASSERT_EQ(listed(u"V1"_s), athletes(0, 3));
    ASSERT_EQ(shownOn(u"V1"_s).mid(0, 2), (QStringList{u"#1 A0 Lind (Level 4)"_s, u"#2 A1 Lind (Level 4)"_s}));

    const auto edit = [&](int index, const std::function<void(Athlete&)>& change) {
        Athlete a = *host->roster().find(roster[index].id);
        change(a);
        ASSERT_FALSE(host->saveAthlete(a).has_value());
    };
    struct Case {
        const char* what;
        std::function<void()> run;
        QStringList shownFirst;
    };
    const QList<Case> cases{
        {"bibs swapped through a spare number in one turn",
         [&] {
             edit(0, [](Athlete& a) { a.bibNumber = 99; });
             edit(1, [](Athlete& a) { a.bibNumber = 1; });
             edit(0, [](Athlete& a) { a.bibNumber = 2; });
         },
         {u"#2 A0 Lind (Level 4)"_s, u"#1 A1 Lind (Level 4)"_s}},
        {"a name mended", [&] { edit(1, [](Athlete& a) { a.lastName = u"Lindqvist"_s; }); },
         {u"#2 A0 Lind (Level 4)"_s, u"#1 A1 Lindqvist (Level 4)"_s}},
        {"a level changed", [&] { edit(0, [](Athlete& a) { a.level = u"Level 5"_s; }); },
         {u"#2 A0 Lind (Level 5)"_s, u"#1 A1 Lindqvist (Level 4)"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = lists(u"V1"_s);
        c.run();
        ASSERT_TRUE(settle());
        EXPECT_EQ(lists(u"V1"_s), before + 1);
        EXPECT_EQ(listed(u"V1"_s), athletes(0, 3));
        EXPECT_EQ(shownOn(u"V1"_s).mid(0, 2), c.shownFirst);
        EXPECT_EQ(shownOn(u"V1"_s), rosterShows(hostList(EventType::vault)));
    }
    // A bars athlete's new bib is nothing the vault device shows.
    const int before = lists(u"V1"_s);
    edit(4, [](Athlete& a) { a.bibNumber = 77; });
    ASSERT_TRUE(settle());
    EXPECT_EQ(lists(u"V1"_s), before);
}

// Every detail a list carries of an athlete tells two lists apart, each
// alone, but her events and session (which say which lists she is on: a new
// event of hers sends no other event's list again). The cases cover every
// key the link writes of a full record, so a detail added to the record and
// its codec is not left out of the comparison.
TEST(JudgeListBook, ListsDifferInAnyDetailShownOfAnAthlete)
{
    Athlete full = testAthlete(u"Ada"_s, u"Lind"_s, {EventType::vault, EventType::beam});
    full.birthDate = 400000000.0;
    full.age = 11;
    full.bibNumber = 101;
    full.federationType = FederationType::usag;
    full.federationID = u"123"_s;
    full.group = u"Red"_s;
    full.heat = u"1"_s;
    full.ageCategory = u"Junior"_s;
    full.notes = u"left-handed"_s;
    full.familyInfo = FamilyInfo{};
    full.sessionID = QUuid::createUuid();
    const Athlete other = testAthlete(u"Bea"_s, u"Lind"_s);

    struct Change {
        const char* key;
        std::function<void(Athlete&)> change;
        bool shown = true;
    };
    const QList<Change> changes{
        {"id", [](Athlete& a) { a.id = QUuid::createUuid(); }},
        {"firstName", [](Athlete& a) { a.firstName = u"Adah"_s; }},
        {"lastName", [](Athlete& a) { a.lastName = u"Lindh"_s; }},
        {"club", [](Athlete& a) { a.club = u"Southside"_s; }},
        {"level", [](Athlete& a) { a.level = u"Level 5"_s; }},
        {"birthDate", [](Athlete& a) { a.birthDate = 400086400.0; }},
        {"age", [](Athlete& a) { a.age = 12; }},
        {"bibNumber", [](Athlete& a) { a.bibNumber = 102; }},
        {"federationType", [](Athlete& a) { a.federationType = FederationType::nga; }},
        {"federationID", [](Athlete& a) { a.federationID = u"124"_s; }},
        {"group", [](Athlete& a) { a.group = u"Blue"_s; }},
        {"heat", [](Athlete& a) { a.heat = u"2"_s; }},
        {"ageCategory", [](Athlete& a) { a.ageCategory = u"Senior"_s; }},
        {"notes", [](Athlete& a) { a.notes.reset(); }},
        {"familyInfo", [](Athlete& a) { a.familyInfo->medicalNotes = u"asthma"_s; }},
        {"isScratched", [](Athlete& a) { a.isScratched = true; }},
        {"events", [](Athlete& a) { a.events.remove(EventType::beam); }, false},
        {"sessionID", [](Athlete& a) { a.sessionID.reset(); }, false},
    };
    EXPECT_TRUE(listsShowAlike({full, other}, {full, other}));
    EXPECT_FALSE(listsShowAlike({full, other}, {other, full}));
    EXPECT_FALSE(listsShowAlike({full, other}, {full}));
    QSet<QString> covered;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.key);
        Athlete changed = full;
        c.change(changed);
        ASSERT_NE(toJson(changed).value(c.key, Json()), toJson(full).value(c.key, Json()));
        EXPECT_EQ(listsShowAlike({full, other}, {changed, other}), !c.shown);
        covered.insert(QString::fromUtf8(c.key));
    }
    QSet<QString> written;
    const Json fullJson = toJson(full);
    for (auto it = fullJson.cbegin(); it != fullJson.cend(); ++it)
        written.insert(QString::fromStdString(it.key()));
    EXPECT_EQ(covered, written);
}

// Deleting the active session: the devices are shown the waiting board and
// empty lists first, then the lists the host now has for their events.
TEST_F(JudgeLists, DeletingTheActiveSessionGivesTheDevicesTheHostsListsAfterTheWait)
{
    host->assignAllEvents(athletes(2, 3));
    device(u"V1"_s, EventType::vault);
    const QUuid morning = session(u"Morning"_s, {{athletes(0, 1), EventType::vault}});
    host->activateSession(morning);
    host->startMeet();
    ASSERT_TRUE(settle());
    ASSERT_EQ(listed(u"V1"_s), athletes(0, 1));

    const qsizetype before = ends[u"V1"_s]->received.size();
    host->deleteSession(morning);
    ASSERT_TRUE(settle());

    QList<MessageType> after;
    for (qsizetype i = before; i < ends[u"V1"_s]->received.size(); ++i)
        after.push_back(ends[u"V1"_s]->received.at(i).message.type());
    ASSERT_GE(after.size(), 3);
    EXPECT_EQ(after.mid(0, 3),
              (QList<MessageType>{MessageType::allAthletesList, MessageType::eventAthletesList, MessageType::broadcast}));
    EXPECT_EQ(host->waitingForJudges(), u"Waiting for redeploy"_s);
    // The device, the dashboard and the host's intake agree on A2 and A3.
    EXPECT_EQ(listed(u"V1"_s), athletes(2, 3));
    EXPECT_EQ(idsOf(host->sessionAthletesOnEvent(EventType::vault)), athletes(2, 3));
    EXPECT_TRUE(stores(u"V1"_s, entry(u"V1"_s, roster[2].id)));
    EXPECT_FALSE(stores(u"V1"_s, entry(u"V1"_s, roster[0].id)));
}

// A device code never seen before pairs while a session runs: it is told no
// event, its card offers "Assign" and its scores are refused, until the
// director assigns it; then it is told that event with its lists and the
// meet's state, and its scores are taken.
TEST_F(JudgeLists, ANewDeviceDuringASessionWaitsForTheDirectorsAssignment)
{
    device(u"V1"_s, EventType::vault);
    host->activateSession(session(u"Morning"_s, {{athletes(0, 3), EventType::vault}}));
    host->startMeet();
    ASSERT_TRUE(settle());
    ASSERT_EQ(listed(u"V1"_s), athletes(0, 3));

    JudgeEnd& tablet = join(u"N9"_s);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(tablet.first(MessageType::judgeAssignment).has_value());
    EXPECT_FALSE(viewOf(tablet).told.has_value());
    EXPECT_TRUE(judgeRecord(*host, u"N9"_s)->assignedEvents.isEmpty());
    ScoreLog unasked = entry(u"N9"_s, roster[0].id);
    unasked.judgeID = judgeRecord(*host, u"N9"_s)->id;
    unasked.apparatus = EventType::vault;
    EXPECT_FALSE(stores(u"N9"_s, unasked));

    tablet.received.clear();
    host->assignJudgeToEvent(*judgeRecord(*host, u"N9"_s), u"Judge 3"_s, EventType::vault);
    ASSERT_TRUE(settle());
    EXPECT_EQ(tablet.kinds().mid(0, 4), (QList<MessageType>{MessageType::judgeAssignment, MessageType::allAthletesList,
                                                            MessageType::eventAthletesList, MessageType::syncState}));
    EXPECT_EQ(viewOf(tablet).told, EventType::vault);
    EXPECT_EQ(judgeRecord(*host, u"N9"_s)->assignedEvents, QSet<EventType>{EventType::vault});
    EXPECT_EQ(listed(u"N9"_s), athletes(0, 3));
    EXPECT_FALSE(host->judgeSync().judgesPendingFullSync().contains(u"N9"_s));
    EXPECT_TRUE(stores(u"N9"_s, entry(u"N9"_s, roster[0].id)));
}

// A scratched member counts as done: her group rotates once the others are,
// whether she was scratched before their scores or after them.
TEST_F(JudgeLists, AScratchedMemberWithoutScoresLetsHerGroupRotate)
{
    const QUuid first = groupOn(athletes(0, 2), EventType::vault);
    const QUuid second = groupOn(athletes(3, 5), EventType::vault);
    host->startMeet();
    ASSERT_EQ(host->meet().phase, MeetPhase::live);
    const auto scoreTwice = [&](const Athlete& a) {
        for (int judge = 0; judge < 2; ++judge) {
            ScoreLog s;
            s.id = QUuid::createUuid();
            s.athleteID = a.id;
            s.judgeID = QUuid::createUuidV5(QUuid(), u"judge-%1"_s.arg(judge));
            s.apparatus = EventType::vault;
            s.value = 9.0;
            ASSERT_EQ(host->storeScore(s), ScoreOutcome::stored);
        }
    };

    // Scratched before her turn: the others' scores complete the group.
    host->toggleScratch(3); // A2
    scoreTwice(roster[0]);
    EXPECT_EQ(groupEvent(first), EventType::vault);
    scoreTwice(roster[1]);
    EXPECT_EQ(groupEvent(first), EventType::bars);

    // Scratched when the others are done: the scratch completes it.
    scoreTwice(roster[3]);
    scoreTwice(roster[4]);
    EXPECT_EQ(groupEvent(second), EventType::vault);
    host->toggleScratch(6); // A5
    EXPECT_EQ(groupEvent(second), EventType::bars);
}

// A hundred scratches in one turn, and then, while a session runs, their
// undoing: each device whose list changed gets it once; a device whose list
// did not change gets none. Athletes unscratched while their group stands
// released on its event are listed there again.
TEST_F(JudgeLists, ManyScratchesInOneTurnSendEachChangedListOnce)
{
    stop();
    start(120);
    for (int i = 0; i < roster.size(); ++i)
        host->assignAthleteToEvent(roster[i].id, EventType::vault);
    for (int i = 0; i < roster.size(); i += 2)
        host->assignAthleteToEvent(roster[i].id, EventType::beam);
    device(u"V1"_s, EventType::vault);
    device(u"E1"_s, EventType::beam);
    device(u"B1"_s, EventType::bars);
    ASSERT_TRUE(settle());

    struct Case {
        const char* when;
        std::function<void()> setUp;
    };
    const QList<Case> cases{
        {"without a session", [] {}},
        {"while a session runs",
         [&] {
             host->activateSession(session(u"Day"_s, {{idsOf(host->roster().athletes()), EventType::vault}}));
             host->startMeet();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        c.setUp();
        ASSERT_TRUE(settle());
        const QMap<QString, int> before{{u"V1"_s, lists(u"V1"_s)}, {u"E1"_s, lists(u"E1"_s)}, {u"B1"_s, lists(u"B1"_s)}};
        const QMap<QString, QList<QUuid>> held{{u"V1"_s, listed(u"V1"_s)}, {u"E1"_s, listed(u"E1"_s)}};

        for (int bib = 1; bib <= 100; ++bib)
            host->toggleScratch(bib);
        ASSERT_TRUE(settle());

        for (const QString& code : {u"V1"_s, u"E1"_s, u"B1"_s}) {
            const EventType event = *viewOf(*ends[code]).told;
            EXPECT_EQ(listed(code), hostList(event)) << qPrintable(code);
            const int expected = listed(code) == held.value(code) ? 0 : 1;
            EXPECT_EQ(lists(code) - before[code], expected) << qPrintable(code);
        }
        EXPECT_EQ(lists(u"V1"_s) - before[u"V1"_s], 1);
    }
}

// Random turns of a director's actions, sessions among them; after each
// turn every device that was told an event lists exactly what the meet
// gives that event, made afresh; its record holds that event; and the host
// takes its scores for the athletes it lists and refuses the others.
TEST_F(JudgeLists, EveryDeviceListsWhatTheMeetGivesItsEventAfterRandomTurns)
{
    for (const quint32 seed : {7u, 1234u, 99991u}) {
        SCOPED_TRACE(seed);
        stop();
        start(14);
        QRandomGenerator rng(seed);
        const QList<QPair<QString, EventType>> devices{{u"V1"_s, EventType::vault},
                                                       {u"B1"_s, EventType::bars},
                                                       {u"E1"_s, EventType::beam},
                                                       {u"F1"_s, EventType::floor}};
        for (const auto& [code, event] : devices)
            device(code, event);
        int nextBib = int(roster.size()) + 1;
        std::optional<MeetSnapshot> saved;

        const auto pick = [&rng](qsizetype size) { return qsizetype(rng.bounded(int(size))); };
        const auto anyAthlete = [&]() -> std::optional<Athlete> {
            const QList<Athlete> all = host->roster().athletes();
            if (all.isEmpty())
                return std::nullopt;
            return all.at(pick(all.size()));
        };
        const auto anyEvent = [&] {
            const QList<EventType> events = host->scoringEvents();
            return events.at(pick(events.size()));
        };
        const auto someAthletes = [&](int most) {
            QList<QUuid> ids;
            for (int n = 1 + int(rng.bounded(most)); n > 0; --n)
                if (const std::optional<Athlete> a = anyAthlete(); a && !ids.contains(a->id))
                    ids.push_back(a->id);
            return ids;
        };
        const auto anySession = [&](std::function<bool(const MeetSession&)> fits) -> std::optional<QUuid> {
            QList<QUuid> ids;
            for (const MeetSession& s : host->sessionPlan().sessions())
                if (fits(s))
                    ids.push_back(s.id);
            if (ids.isEmpty())
                return std::nullopt;
            return ids.at(pick(ids.size()));
        };
        struct Action {
            const char* name;
            std::function<void()> run;
        };
        const QList<Action> actions{
            {"drop",
             [&] {
                 if (const auto a = anyAthlete())
                     host->assignAthleteToEvent(a->id, anyEvent());
             }},
            {"all events", [&] { host->assignAllEvents(someAthletes(3)); }},
            {"editor",
             [&] {
                 if (std::optional<Athlete> a = anyAthlete()) {
                     const EventType event = anyEvent();
                     if (a->events.contains(event))
                         a->events.remove(event);
                     else
                         a->events.insert(event);
                     host->saveAthlete(*a);
                 }
             }},
            {"scratch",
             [&] {
                 if (const auto a = anyAthlete())
                     host->toggleScratch(*a->bibNumber);
             }},
            {"bib, name or level",
             [&] {
                 if (std::optional<Athlete> a = anyAthlete()) {
                     switch (rng.bounded(3)) {
                     case 0: a->bibNumber = nextBib++; break;
                     case 1: a->firstName += u"e"_s; break;
                     default: a->level = a->level == u"Level 4"_s ? u"Level 5"_s : u"Level 4"_s; break;
                     }
                     host->saveAthlete(*a);
                 }
             }},
            {"removal",
             [&] {
                 if (host->roster().athletes().size() > 8)
                     if (const auto a = anyAthlete())
                         host->removeAthletes({a->id});
             }},
            {"import",
             [&] {
                 QList<Athlete> imported = host->roster().athletes();
                 Athlete a = testAthlete(u"N%1"_s.arg(nextBib), u"Vale"_s, {anyEvent()});
                 a.bibNumber = nextBib++;
                 imported.push_back(a);
                 host->loadAthletes(imported);
             }},
            {"program switch",
             [&] {
                 host->changeProgram(host->meet().program == GymnasticsProgram::wag ? GymnasticsProgram::mag
                                                                                    : GymnasticsProgram::wag);
             }},
            {"new session",
             [&] {
                 QList<QUuid> free;
                 for (const QUuid& id : someAthletes(5))
                     if (!host->isAthleteInOpenSession(id))
                         free.push_back(id);
                 if (free.isEmpty())
                     return;
                 groupOn(free.mid(0, 2), anyEvent());
                 if (free.size() > 2)
                     groupOn(free.mid(2), anyEvent());
                 host->createSession(u"Session %1"_s.arg(host->sessionPlan().sessions().size() + 1), 760000000.0);
             }},
            {"deploy",
             [&] {
                 if (const auto id = anySession([](const MeetSession& s) { return s.status != SessionStatus::active; }))
                     host->activateSession(*id);
             }},
            {"rotation",
             [&] {
                 const QList<PersistentGroup> groups = host->sessionPlan().groups();
                 if (!groups.isEmpty())
                     host->rotateGroup(groups.at(pick(groups.size())).id);
             }},
            {"session delete",
             [&] {
                 if (const auto id = anySession([](const MeetSession&) { return true; }))
                     host->deleteSession(*id);
             }},
            {"start meet", [&] { host->startMeet(); }},
            {"end meet", [&] { host->endMeet(); }},
            {"autosave",
             [&] {
                 if (host->meet().phase == MeetPhase::live)
                     saved = host->makeSnapshot();
             }},
            {"resume",
             [&] {
                 if (saved)
                     host->applySnapshot(*saved);
             }},
            {"a device greets again", [&] { ends[devices.at(pick(devices.size())).first]->hello(); }},
            {"reassign",
             [&] {
                 const QString code = devices.at(pick(devices.size())).first;
                 if (const ConnectedJudge* record = judgeRecord(*host, code))
                     host->assignJudgeToEvent(*record, QString(), anyEvent());
             }},
        };

        int checked = 0;
        int refused = 0;
        int taken = 0;
        QStringList trail;
        for (int turn = 0; turn < 60; ++turn) {
            // One turn of the event loop: up to three actions.
            for (int n = 1 + int(rng.bounded(3)); n > 0; --n) {
                const Action& action = actions.at(pick(actions.size()));
                trail.push_back(QString::fromUtf8(action.name));
                action.run();
            }
            SCOPED_TRACE(qPrintable(trail.join(u", "_s)));
            ASSERT_TRUE(settle());
            for (const auto& [code, event] : devices) {
                const DeviceView view = viewOf(*ends[code]);
                if (!view.told)
                    continue; // in the lobby, or waiting for the host
                ++checked;
                const ConnectedJudge* record = judgeRecord(*host, code);
                ASSERT_TRUE(record) << qPrintable(code);
                EXPECT_TRUE(record->assignedEvents.contains(*view.told)) << qPrintable(code);
                EXPECT_EQ(view.listed(), freshList(*view.told)) << qPrintable(code) << " on " << qPrintable(rawValue(*view.told));
                EXPECT_EQ(shownOf(view.listedAthletes()), rosterShows(freshList(*view.told))) << qPrintable(code);
                EXPECT_EQ(hostList(*view.told), freshList(*view.told)) << qPrintable(rawValue(*view.told));
            }
            // One device scores an athlete it lists and one it does not.
            const QString code = devices.at(pick(devices.size())).first;
            const DeviceView view = viewOf(*ends[code]);
            if (!view.told)
                continue;
            const QList<QUuid> onList = view.listed();
            QList<QUuid> offList;
            for (const Athlete& a : host->roster().athletes())
                if (!onList.contains(a.id))
                    offList.push_back(a.id);
            if (!offList.isEmpty()) {
                EXPECT_FALSE(stores(code, entry(code, offList.at(pick(offList.size()))))) << qPrintable(code);
                ++refused;
            }
            if (!onList.isEmpty()) {
                const ScoreLog s = entry(code, onList.at(pick(onList.size())));
                // A third device on an event whose two judge places are held
                // by devices still on it is refused too.
                int heldByOthers = 0;
                for (const QString& holder : host->judgePlaces().holders(*view.told))
                    if (!holder.isEmpty() && holder != code)
                        if (const ConnectedJudge* other = judgeRecord(*host, holder);
                            other && other->assignedEvents.contains(*view.told))
                            ++heldByOthers;
                const bool hasPlace = host->judgePlaces().slotOf(code, *view.told) || heldByOthers < 2;
                const bool takes = hasPlace && !host->isSessionOrMeetCompleted(s, *host->roster().find(s.athleteID));
                EXPECT_EQ(stores(code, s), takes) << qPrintable(code);
                taken += takes ? 1 : 0;
            }
        }
        // The walk went through the cases it is about.
        EXPECT_GT(checked, 40);
        EXPECT_GT(refused, 5);
        EXPECT_GT(taken, 5);
    }
}

// A championship day with four scripted judge devices (two on vault, two on
// bars): a morning session with a scratch mid-rotation, END MEET, then the
// afternoon session deployed and started. At each step what each device
// lists, what the dashboard shows on its event and what the host takes from
// it agree; after END MEET no device is given an assignment until the next
// session starts.
TEST_F(JudgeLists, ATwoSessionDayKeepsDevicesDashboardAndIntakeInAgreement)
{
    Meet meet = host->meet();
    meet.events = {EventType::vault, EventType::bars};
    host->setMeet(meet);
    const QList<QPair<QString, EventType>> devices{
        {u"VA"_s, EventType::vault}, {u"VB"_s, EventType::vault}, {u"BA"_s, EventType::bars}, {u"BB"_s, EventType::bars}};
    for (const auto& [code, event] : devices)
        device(code, event);
    const QUuid morning =
        session(u"Morning"_s, {{athletes(0, 2), EventType::vault}, {athletes(3, 5), EventType::bars}});
    const QUuid afternoon =
        session(u"Afternoon"_s, {{athletes(6, 8), EventType::vault}, {athletes(9, 11), EventType::bars}});
    const auto agree = [&] {
        for (const auto& [code, event] : devices) {
            SCOPED_TRACE(qPrintable(code));
            const DeviceView view = viewOf(*ends[code]);
            ASSERT_EQ(view.told, event);
            ASSERT_TRUE(judgeRecord(*host, code)->assignedEvents.contains(event));
            EXPECT_EQ(view.listed(), hostList(event));
            EXPECT_EQ(view.listed(), idsOf(host->sessionAthletesOnEvent(event)));
        }
    };
    const auto both = [&](const QString& a, const QString& b, const Athlete& athlete) {
        return stores(a, entry(a, athlete.id)) && stores(b, entry(b, athlete.id));
    };

    // The session's START MEET: the devices get their events and lists.
    const auto start = [&] {
        host->startMeet();
        ASSERT_EQ(host->meet().phase, MeetPhase::live);
        ASSERT_TRUE(settle());
        agree();
    };

    // Morning: deployed and started.
    host->activateSession(morning);
    start();
    EXPECT_EQ(listed(u"VA"_s), athletes(0, 2));
    EXPECT_EQ(listed(u"BA"_s), athletes(3, 5));

    // Vault scores A0 and A1; A2 is scratched (injured) before her turn: the
    // group is done and rotates to bars, and the vault devices drop her.
    ASSERT_TRUE(both(u"VA"_s, u"VB"_s, roster[0]));
    ASSERT_TRUE(both(u"VA"_s, u"VB"_s, roster[1]));
    host->toggleScratch(3);
    ASSERT_TRUE(settle());
    agree();
    EXPECT_FALSE(listed(u"VA"_s).contains(roster[2].id));
    EXPECT_TRUE(listed(u"BA"_s).contains(roster[0].id));
    EXPECT_FALSE(stores(u"VA"_s, entry(u"VA"_s, roster[2].id)));
    EXPECT_FALSE(stores(u"VA"_s, entry(u"VA"_s, roster[6].id))); // an afternoon athlete
    // Bars finishes its group, which rotates to vault.
    for (int i = 3; i <= 5; ++i)
        ASSERT_TRUE(both(u"BA"_s, u"BB"_s, roster[i]));
    ASSERT_TRUE(settle());
    agree();
    EXPECT_TRUE(listed(u"VA"_s).contains(roster[3].id));
    EXPECT_TRUE(both(u"VA"_s, u"VB"_s, roster[3]));

    // END MEET: the devices go to the lobby. One that greets again is given
    // nothing while the meet takes no scores.
    host->endMeet();
    ASSERT_EQ(host->meet().phase, MeetPhase::completed);
    ASSERT_TRUE(settle());
    for (const auto& [code, event] : devices) {
        EXPECT_FALSE(viewOf(*ends[code]).told.has_value()) << qPrintable(code);
        ends[code]->hello();
    }
    ASSERT_TRUE(settle());
    for (const auto& [code, event] : devices)
        EXPECT_FALSE(viewOf(*ends[code]).told.has_value()) << qPrintable(code);

    // Afternoon: deployed, the meet is ready to start again, and started.
    host->activateSession(afternoon);
    EXPECT_EQ(host->meet().phase, MeetPhase::setup);
    ASSERT_TRUE(settle());
    for (const auto& [code, event] : devices)
        EXPECT_FALSE(viewOf(*ends[code]).told.has_value()) << qPrintable(code);
    start();
    EXPECT_EQ(listed(u"VA"_s), athletes(6, 8));
    EXPECT_EQ(listed(u"BB"_s), athletes(9, 11));
    EXPECT_TRUE(both(u"VA"_s, u"VB"_s, roster[6]));
    EXPECT_TRUE(both(u"BA"_s, u"BB"_s, roster[9]));
    EXPECT_FALSE(stores(u"VA"_s, entry(u"VA"_s, roster[0].id))); // a morning athlete

    // END MEET again ends the day; the morning session is completed.
    host->endMeet();
    EXPECT_EQ(host->meet().phase, MeetPhase::completed);
    EXPECT_EQ(host->sessionPlan().sessions().at(0).status, SessionStatus::completed);
}
