#pragma once
// A host with scripted judge devices on the loopback link, and what each
// device holds as read from what reached it: the tests of what judge devices
// list and of the meet's day share it.

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <functional>

#include "HostTestSupport.h"
#include "host/MeetDay.h"

namespace corvexa::testing {

using namespace Qt::StringLiterals;

inline QList<QUuid> idsOf(const QList<Athlete>& athletes)
{
    QList<QUuid> ids;
    for (const Athlete& a : athletes)
        ids.push_back(a.id);
    return ids;
}

// What a scripted device holds, read from what reached it: the event and
// judge id it was last told, and the last athlete list it got. Sent back to
// the lobby it is told no event but keeps the list it holds, as a tablet
// does until it is given another; a new meet starts it afresh.
struct DeviceView {
    std::optional<EventType> told;
    QUuid judgeID;
    std::optional<EventType> listEvent;
    // The last list as it came, with what it tells of each athlete.
    QList<Athlete> athletes;
    // The athletes it lists: those of the last list of the event it judges.
    QList<Athlete> listedAthletes() const { return told && listEvent == told ? athletes : QList<Athlete>{}; }
    QList<QUuid> listed() const { return idsOf(listedAthletes()); }
};

// What a judge reads of an athlete on her list: the bib she scores by, the
// name, the level, in the list's order.
inline QStringList shownOf(const QList<Athlete>& athletes)
{
    QStringList shown;
    for (const Athlete& a : athletes)
        shown.push_back(u"#%1 %2 %3 (%4)"_s.arg(a.bibNumber ? QString::number(*a.bibNumber) : u"-"_s, a.firstName,
                                               a.lastName, a.level));
    return shown;
}

inline DeviceView viewOf(const JudgeEnd& end)
{
    DeviceView view;
    const auto tell = [&view](const std::optional<JudgeAssignment>& assignment) {
        view.told = assignment ? std::optional<EventType>(assignment->apparatus) : std::nullopt;
        view.judgeID = assignment ? assignment->judgeID : QUuid();
    };
    for (const Arrival& arrival : end.received) {
        const NetworkMessage& got = arrival.message;
        if (const auto* assignment = got.get<message::JudgeAssignment>()) {
            tell(assignment->assignment);
        } else if (const auto* sync = got.get<message::SyncState>()) {
            tell(sync->assignment);
        } else if (const auto* list = got.get<message::EventAthletesList>()) {
            view.listEvent = list->event;
            view.athletes = list->athletes;
        } else if (got.get<message::JudgeResetToLobby>()) {
            view.told.reset();
            view.judgeID = QUuid();
        } else if (got.get<message::NewMeetStarted>()) {
            view = DeviceView{};
        }
    }
    return view;
}

// Done on the event, worked out afresh from the meet's records: scratched
// (or gone from the roster), a finalized result, or two judges' entries.
inline bool doneOn(const HostController& host, const QUuid& athleteID, EventType event)
{
    const Athlete* athlete = host.roster().find(athleteID);
    if (!athlete || athlete->isScratched)
        return true;
    for (const FinalResult& r : host.finals().list())
        if (r.athleteID == athleteID && r.apparatus == event && r.isFinalized)
            return true;
    QSet<QUuid> judges;
    for (const ScoreLog& log : host.scoreBook().logs())
        if (log.athleteID == athleteID && log.apparatus == event && log.kind == ScoreEntryKind::normal)
            judges.insert(log.judgeID);
    return judges.size() >= 2;
}

// One step of a random walk through a meet's day, with how likely a
// director is to take it as the day stands (0: it would do nothing now).
struct DayAction {
    const char* name;
    std::function<void()> run;
    std::function<int(const MeetDay&)> weight = [](const MeetDay&) { return 1; };
};

// The next step of the walk, drawn by the actions' weights.
inline const DayAction& pickAction(const QList<DayAction>& actions, const MeetDay& day, QRandomGenerator& rng)
{
    int weights = 0;
    for (const DayAction& a : actions)
        weights += a.weight(day);
    int at = int(rng.bounded(weights));
    for (const DayAction& a : actions) {
        if (at < a.weight(day))
            return a;
        at -= a.weight(day);
    }
    return actions.last();
}

class JudgeLists : public ::testing::Test {
protected:
    void SetUp() override { start(12); }
    void TearDown() override
    {
        stop();
        resetHostEnvironment();
    }

    // A fresh host whose roster holds A0.. with bibs 1.., on no event.
    void start(int athletes)
    {
        resetHostEnvironment();
        host = makeHost(testMeet(), EventType::vault, shortDurations());
        roster.clear();
        for (int i = 0; i < athletes; ++i) {
            Athlete a = testAthlete(u"A%1"_s.arg(i), u"Lind"_s, {});
            a.bibNumber = i + 1;
            roster.push_back(a);
        }
        host->setAthletes(roster);
    }
    void stop()
    {
        qDeleteAll(ends);
        ends.clear();
        host.reset();
    }

    // A device joins and greets; the director assigns it to the event.
    // Everything it receives is kept.
    JudgeEnd& device(const QString& code, EventType event)
    {
        JudgeEnd& end = join(code);
        host->assignJudgeToEvent(*judgeRecord(*host, code), QString(), event);
        EXPECT_TRUE(end.roundTrip(*host));
        return end;
    }
    JudgeEnd& join(const QString& code)
    {
        auto* end = new JudgeEnd(code, portOf(*host));
        ends.insert(code, end);
        EXPECT_TRUE(end->waitJoined());
        end->hello();
        EXPECT_TRUE(waitUntil([&] {
            const ConnectedJudge* record = judgeRecord(*host, code);
            return record && record->isOnline && record->peerID;
        }));
        EXPECT_TRUE(end->roundTrip(*host));
        return *end;
    }
    // Every device holds what the host sent it until now, the full syncs the
    // host owes included (none is owed to a device without an event, nor
    // while the host is not ready).
    bool settle()
    {
        const auto owesSync = [&] {
            if (!host->isHostReady())
                return false;
            for (const QString& code : host->judgeSync().judgesPendingFullSync()) {
                const ConnectedJudge* record = judgeRecord(*host, code);
                if (record && std::any_of(record->assignedEvents.cbegin(), record->assignedEvents.cend(), isApparatusEvent))
                    return true;
            }
            return false;
        };
        if (!waitUntil([&] { return !owesSync(); }, 10000))
            return false;
        for (JudgeEnd* end : std::as_const(ends))
            if (!end->roundTrip(*host))
                return false;
        return true;
    }
    QList<QUuid> listed(const QString& code) const { return viewOf(*ends[code]).listed(); }
    QList<QUuid> hostList(EventType event) const { return idsOf(host->releasedAthletes(event)); }
    // What the device shows of the athletes it lists, and what the roster
    // holds of the athletes of a list.
    QStringList shownOn(const QString& code) const { return shownOf(viewOf(*ends[code]).listedAthletes()); }
    QStringList rosterShows(const QList<QUuid>& ids) const
    {
        QList<Athlete> athletes;
        for (const QUuid& id : ids)
            if (const Athlete* a = host->roster().find(id))
                athletes.push_back(*a);
        return shownOf(athletes);
    }
    // The event's list made afresh from the meet as it stands: without a
    // session, the unscratched athletes carrying the event; with one, its
    // unscratched athletes released to the event and, while it runs in a
    // live meet, the unscratched members of a working group on the event
    // standing on it (its working groups' members count as its athletes then).
    QList<QUuid> freshList(EventType event) const
    {
        std::optional<QSet<QUuid>> scope;
        bool runs = false;
        if (const std::optional<QUuid> active = host->sessionPlan().activeID())
            for (const MeetSession& s : host->sessionPlan().sessions())
                if (s.id == *active && !scope) {
                    scope = QSet<QUuid>(s.athleteIDs.cbegin(), s.athleteIDs.cend());
                    runs = s.status == SessionStatus::active && host->meet().phase == MeetPhase::live;
                }
        QSet<QUuid> members;
        QSet<QUuid> onEvent;
        if (runs)
            for (const PersistentGroup& g : host->sessionPlan().groups()) {
                // A group done on every event competes no more.
                const bool competes = !g.athleteIDs.isEmpty() && !std::all_of(
                    g.athleteIDs.cbegin(), g.athleteIDs.cend(), [&](const QUuid& id) { return doneEverywhere(id); });
                for (const QUuid& id : g.athleteIDs) {
                    members.insert(id);
                    if (g.currentEvent == event && competes)
                        onEvent.insert(id);
                }
            }
        const QSet<QUuid> released = host->releasedQueues().releasedAthleteIDsByEvent().value(event);
        QList<QUuid> list;
        for (const Athlete& a : host->roster().athletes()) {
            if (a.isScratched)
                continue;
            bool listed = a.events.contains(event);
            if (host->sessionPlan().activeID()) {
                const bool inSession = !scope || scope->contains(a.id) || members.contains(a.id);
                listed = inSession
                    && (released.contains(a.id)
                        || (onEvent.contains(a.id) && a.events.contains(event) && event != EventType::allAround
                            && event != EventType::unassigned));
            }
            if (listed)
                list.push_back(a.id);
        }
        return list;
    }
    // Done on every scoring event, from the meet's records: scratched (or
    // gone), a finalized result, or two judges' entries on each.
    bool doneEverywhere(const QUuid& athleteID) const
    {
        const Athlete* athlete = host->roster().find(athleteID);
        if (!athlete || athlete->isScratched)
            return true;
        for (EventType event : host->scoringEvents()) {
            bool done = false;
            for (const FinalResult& r : host->finals().list())
                done = done || (r.athleteID == athleteID && r.apparatus == event && r.isFinalized);
            QSet<QUuid> judges;
            for (const ScoreLog& log : host->scoreBook().logs())
                if (log.athleteID == athleteID && log.apparatus == event && log.kind == ScoreEntryKind::normal)
                    judges.insert(log.judgeID);
            if (!done && judges.size() < 2)
                return false;
        }
        return true;
    }
    QList<QUuid> athletes(int from, int to) const { return idsOf(roster.mid(from, to - from + 1)); }
    int lists(const QString& code) const { return int(ends[code]->payloads<message::EventAthletesList>().size()); }

    // An entry the device makes for the athlete, on the event it was told.
    ScoreLog entry(const QString& code, const QUuid& athleteID, double value = 9.0) const
    {
        const DeviceView view = viewOf(*ends[code]);
        ScoreLog s;
        s.id = QUuid::createUuid();
        s.athleteID = athleteID;
        s.judgeID = view.judgeID;
        s.apparatus = view.told.value_or(EventType::unassigned);
        s.value = value;
        s.submittedAt = 786543210;
        s.deviceID = code;
        return s;
    }
    // The device sends the entry: whether the host stored it, once handled.
    bool stores(const QString& code, const ScoreLog& s)
    {
        ends[code]->manager->send(NetworkMessage{message::Score{host->meet().id, s}});
        EXPECT_TRUE(ends[code]->roundTrip(*host));
        return host->scoreBook().find(s.id) != nullptr;
    }
    // A working group of these athletes on the event, as the session flow
    // window makes it.
    QUuid groupOn(const QList<QUuid>& members, EventType event)
    {
        host->addGroup();
        const QUuid id = host->sessionPlan().groups().last().id;
        host->moveAthletesToGroup(members, id);
        host->setGroupEvent(id, event);
        return id;
    }
    // A planned session of such groups.
    QUuid session(const QString& name, const QList<QPair<QList<QUuid>, EventType>>& groups)
    {
        for (const auto& [members, event] : groups)
            groupOn(members, event);
        host->createSession(name, 760000000.0);
        return host->sessionPlan().sessions().last().id;
    }
    // A fresh host with a roster of `athletes`, a meet of vault, bars and
    // beam, and two devices on each; the devices with their events.
    QList<QPair<QString, EventType>> startRandomDay(int athletes)
    {
        stop();
        start(athletes);
        Meet meet = host->meet();
        meet.events = {EventType::vault, EventType::bars, EventType::beam};
        host->setMeet(meet);
        const QList<QPair<QString, EventType>> pairs{
            {u"VA"_s, EventType::vault}, {u"VB"_s, EventType::vault}, {u"BA"_s, EventType::bars},
            {u"BB"_s, EventType::bars},  {u"EA"_s, EventType::beam},  {u"EB"_s, EventType::beam}};
        for (const auto& [code, event] : pairs)
            device(code, event);
        return pairs;
    }
    // A new session, as a director makes one of athletes no open session
    // holds: a group of two of them on a random event and, of the next up to
    // four, another on a random event.
    void newSessionOf(const QList<QUuid>& free, QRandomGenerator& rng, int number)
    {
        const auto pick = [&rng](qsizetype size) { return qsizetype(rng.bounded(int(size))); };
        const QList<EventType> events = host->meet().events;
        const qsizetype from = pick(free.size() - 1);
        const QList<QUuid> members = free.mid(from, 2 + pick(4));
        groupOn(members.mid(0, 2), events.at(pick(events.size())));
        if (members.size() > 2)
            groupOn(members.mid(2), events.at(pick(events.size())));
        host->createSession(u"Session %1"_s.arg(number), 760000000.0);
    }
    EventType groupEvent(const QUuid& groupID) const
    {
        for (const PersistentGroup& g : host->sessionPlan().groups())
            if (g.id == groupID)
                return g.currentEvent;
        return EventType::unassigned;
    }

    std::unique_ptr<HostController> host;
    QList<Athlete> roster;
    QMap<QString, JudgeEnd*> ends;
};

} // namespace corvexa::testing
