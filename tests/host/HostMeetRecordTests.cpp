// The meet is one record. Random meets (divisions from an import, from a
// template and of the director's own, athletes added late, payments,
// officials and coaches, devices labelled, moved and removed, finalizes
// waiting for a partner's score) go through the restore snapshot and its
// journal to a Resume in a new run, through a saved project opened in a new
// run, and through both; everything the director and the devices see comes
// back as it stood.

#include <gtest/gtest.h>

#include <random>

#include "HostTestSupport.h"
#include "model/MeetDocumentStore.h"

using namespace corvexa;
using namespace corvexa::testing;
namespace m = corvexa::message;
using namespace Qt::StringLiterals;

namespace {

// What the director and the devices see of the meet.
struct Seen {
    QByteArray meet;
    QList<AgeDivision> divisions;
    QByteArray athletes; // with each athlete's division
    QList<PaymentRecord> payments;
    QByteArray groups;
    QByteArray sessions;
    std::optional<QUuid> activeSession;
    QByteArray logs;
    std::string finals; // the finals made
    MeetLinkRecord link;
    std::string devices;
    QByteArray questions;
    QByteArray finalChanges;
};

Seen seen(const HostController& host)
{
    Seen s;
    s.meet = encodeText(host.meet());
    s.divisions = host.ageDivisions();
    s.athletes = encodeText(host.roster().athletes());
    s.payments = host.payments();
    s.groups = encodeText(host.sessionPlan().groups());
    s.sessions = encodeText(host.sessionPlan().sessions());
    s.activeSession = host.sessionPlan().activeID();
    s.logs = encodeText(host.scoreBook().logs());
    QStringList finals;
    for (const FinalResult& result : host.finals().list())
        if (result.isFinalized)
            finals.push_back(uuidText(result.athleteID) + u' ' + rawValue(result.apparatus) + u' '
                             + QString::number(result.finalScore, 'f', 3));
    finals.sort();
    s.finals = finals.join(u'\n').toStdString();
    s.link = host.linkRecord();
    // The devices on an event (one on none is listed while its link is up).
    QStringList devices;
    for (const ConnectedJudge& judge : host.connectedJudges()) {
        if (judge.assignedEvents.isEmpty())
            continue;
        QStringList events;
        for (EventType event : sortedEvents(judge.assignedEvents))
            events.push_back(rawValue(event));
        devices.push_back(judge.deviceCode.value_or(u"-"_s) + u' ' + uuidText(judge.id) + u" ["_s
                            + events.join(u',') + u"] "_s + judge.judgeLabel.value_or(QString()));
    }
    devices.sort();
    s.devices = devices.join(u'\n').toStdString();
    s.questions = encodeText(host.scoreBook().questions());
    s.finalChanges = encodeText(host.scoreBook().finalChanges());
    return s;
}

void expectSame(const Seen& after, const Seen& before)
{
    EXPECT_EQ(after.meet, before.meet);
    EXPECT_EQ(after.divisions, before.divisions);
    EXPECT_EQ(after.athletes, before.athletes);
    EXPECT_EQ(after.payments, before.payments);
    EXPECT_EQ(after.groups, before.groups);
    EXPECT_EQ(after.sessions, before.sessions);
    EXPECT_EQ(after.activeSession, before.activeSession);
    EXPECT_EQ(after.logs, before.logs);
    EXPECT_EQ(after.finals, before.finals);
    EXPECT_EQ(after.link.waitingFinalizes, before.link.waitingFinalizes);
    EXPECT_EQ(after.link.judgePlaces, before.link.judgePlaces);
    EXPECT_EQ(after.link.judgeClocks, before.link.judgeClocks);
    EXPECT_EQ(after.link.removedDevices, before.link.removedDevices);
    EXPECT_EQ(after.devices, before.devices);
    EXPECT_EQ(after.questions, before.questions);
    EXPECT_EQ(after.finalChanges, before.finalChanges);
}

HostDurations savesOnlyWhenAsked()
{
    HostDurations durations = shortDurations();
    durations.autosaveDebounceMs = 600000;
    durations.journalCeilingMs = 600000;
    return durations;
}

Meet freshMeet()
{
    Meet meet;
    meet.id = QUuid::createUuid();
    meet.name = u"New Meet"_s;
    return meet;
}

// A new run over the same folders, resuming the meet the disk holds.
std::unique_ptr<HostController> resumedInANewRun()
{
    auto host = makeHost(freshMeet(), EventType::beam, savesOnlyWhenAsked());
    host->resumeFromSnapshot();
    return host;
}

// The project written to its file, and opened in a new run.
std::unique_ptr<HostController> openedInANewRun(const MeetDocument& document)
{
    MeetDocumentStore& store = MeetDocumentStore::shared();
    const QString path = store.projectPath(document.name);
    EXPECT_FALSE(store.save(document, path));
    const std::optional<MeetDocument> read = store.load(path);
    EXPECT_TRUE(read);
    // Nothing of the earlier run is on disk but the project.
    resetHostEnvironment();
    auto host = makeHost(freshMeet(), EventType::beam, savesOnlyWhenAsked());
    if (read)
        host->loadDocument(*read);
    return host;
}

class RandomMeet {
public:
    explicit RandomMeet(unsigned seed)
        : rng_(seed)
    {
    }
    ~RandomMeet()
    {
        qDeleteAll(ends_);
    }

    int pick(int n) { return int(rng_() % unsigned(n)); }
    bool chance() { return pick(2) == 0; }

    // The meet built through the host's operations, live, with what the
    // journal holds after the last snapshot; the host still runs.
    std::unique_ptr<HostController> build()
    {
        auto host = makeHost(testMeet(), EventType::vault, savesOnlyWhenAsked());
        Meet meet = host->meet();
        meet.location = u"Hall "_s + QString::number(pick(9));
        meet.hostGym = u"Summit Gymnastics"_s;
        Judge official;
        official.id = QUuid::createUuid();
        official.name = u"Official "_s + QString::number(pick(99));
        official.apparatus = EventType::beam;
        meet.judges = {official};
        Coach coach;
        coach.id = QUuid::createUuid();
        coach.firstName = u"Cora"_s;
        coach.lastName = u"Vance"_s;
        meet.coaches = {coach};
        host->setMeet(meet);

        // The roster imported: divisions follow it.
        QList<Athlete> roster;
        const int count = 4 + pick(5);
        for (int i = 0; i < count; ++i) {
            Athlete athlete = testAthlete(u"Gym"_s + QString::number(i), u"Nast"_s, {EventType::vault, EventType::beam});
            athlete.level = chance() ? u"Level 5"_s : u"Level 4"_s;
            athlete.age = 6 + pick(9);
            athlete.bibNumber = 100 + i;
            roster.push_back(athlete);
        }
        host->loadAthletes(roster);
        // The director's own divisions on top: a template, one switched off,
        // one of her own.
        if (chance())
            host->applyDivisionTemplate(AgeDivisionTemplate::level6);
        if (chance() && !host->ageDivisions().isEmpty())
            host->setAgeDivisionActive(host->ageDivisions().first().id, false);
        if (chance()) {
            QList<AgeDivision> divisions = host->ageDivisions();
            AgeDivision own;
            own.id = QUuid::createUuid();
            own.name = u"Level 5 Open"_s;
            own.level = u"Level 5"_s;
            own.minAge = 8;
            own.maxAge = 9;
            divisions.prepend(own);
            host->setAgeDivisions(divisions);
            host->recomputeAgeCategories();
        }
        PaymentRecord payment;
        payment.id = QUuid::createUuid();
        payment.athleteID = roster.first().id;
        payment.amount = 85;
        payment.paid = 40 + pick(40);
        host->setPayments({payment});

        // Two groups in a session, on vault and beam.
        host->addGroup();
        host->addGroup();
        const QUuid vaultGroup = host->sessionPlan().groups().at(0).id;
        const QUuid beamGroup = host->sessionPlan().groups().at(1).id;
        for (int i = 0; i < roster.size(); ++i)
            host->moveAthleteToGroup(roster.at(i).id, i % 2 == 0 ? vaultGroup : beamGroup);
        host->setGroupEvent(vaultGroup, EventType::vault);
        host->setGroupEvent(beamGroup, EventType::beam);
        host->createSession(u"Morning"_s, std::nullopt);
        host->activateSession(host->sessionPlan().sessions().at(0).id);

        // The devices, some labelled.
        const QList<std::pair<QString, EventType>> devices{
            {u"V1"_s, EventType::vault}, {u"V2"_s, EventType::vault}, {u"B1"_s, EventType::beam},
            {u"B2"_s, EventType::beam}, {u"SP"_s, EventType::floor}};
        for (const auto& [code, event] : devices) {
            ends_.insert(code, new JudgeEnd(code, portOf(*host)));
            EXPECT_TRUE(ends_[code]->waitJoined());
            EXPECT_TRUE(assignJudge(*host, *ends_[code], event));
            if (chance())
                host->setJudgeLabel(judgeRecord(*host, code)->id, u"Panel "_s + code);
        }
        host->startMeet();
        EXPECT_EQ(host->meet().phase, MeetPhase::live);

        // Scores, finals, and finalizes left waiting for a partner's score.
        for (int i = 0; i < roster.size(); i += 2) {
            const Athlete& athlete = roster.at(i);
            score(*host, u"V1"_s, athlete, EventType::vault);
            if (chance())
                score(*host, u"V2"_s, athlete, EventType::vault);
            if (chance())
                finalize(*host, u"V1"_s, athlete, EventType::vault);
        }
        // The spare moved, a beam device removed.
        if (chance())
            host->assignJudgeToEvent(*judgeRecord(*host, u"SP"_s), QString(), EventType::vault);
        if (chance())
            host->removeJudge(*judgeRecord(*host, u"B2"_s));
        // A late athlete falls in her division.
        Athlete late = testAthlete(u"Late"_s, u"Comer"_s, {EventType::beam});
        late.level = u"Level 5"_s;
        late.age = 12;
        late.bibNumber = 999;
        host->addAthleteAndSync(late);
        // Her division by the rule (a division switched off takes nobody).
        EXPECT_EQ(host->roster().find(late.id)->ageCategory, host->ageCategory(*host->roster().find(late.id)));
        EXPECT_EQ(host->autosaveNow(u"test"_s), HostController::SnapshotWrite::written);

        // After the snapshot: in the journal only.
        const Athlete& last = roster.at(0);
        score(*host, u"B1"_s, roster.at(1), EventType::beam);
        finalize(*host, u"B1"_s, roster.at(1), EventType::beam);
        if (chance())
            score(*host, u"V2"_s, last, EventType::vault);
        EXPECT_TRUE(settle(*host));
        EXPECT_TRUE(waitUntil([&] {
            const QList<JournalRecord> records = MeetJournal().read().records;
            return std::any_of(records.cbegin(), records.cend(),
                               [](const JournalRecord& r) { return r.kind == JournalRecord::Kind::finalize; });
        }));
        return host;
    }

    // The devices' links end (the run that held them is over).
    void dropDevices()
    {
        qDeleteAll(ends_);
        ends_.clear();
    }

private:
    void score(HostController& host, const QString& code, const Athlete& athlete, EventType event)
    {
        ScoreLog s;
        s.id = QUuid::createUuid();
        s.athleteID = athlete.id;
        s.judgeID = judgeRecord(host, code)->id;
        s.apparatus = event;
        s.value = 7.0 + pick(30) / 10.0;
        s.deviceID = code;
        ends_[code]->manager->send(NetworkMessage{m::Score{host.meet().id, s}});
        EXPECT_TRUE(waitUntil([&] { return ends_[code]->acked(s.id); })) << code.toStdString();
    }
    void finalize(HostController& host, const QString& code, const Athlete& athlete, EventType event)
    {
        ends_[code]->manager->send(NetworkMessage{m::FinalizeScore{host.meet().id, athlete.id, event, 0}});
        EXPECT_TRUE(ends_[code]->roundTrip(host));
    }
    bool settle(HostController& host)
    {
        for (JudgeEnd* end : std::as_const(ends_))
            if (!end->roundTrip(host))
                return false;
        return true;
    }

    std::mt19937 rng_;
    QHash<QString, JudgeEnd*> ends_;
};

} // namespace

TEST(MeetRecord, ARandomMeetComesBackWholeThroughResumeThroughAReopenedProjectAndThroughBoth)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        resetHostEnvironment();
        RandomMeet random(seed);
        std::unique_ptr<HostController> host = random.build();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const Seen before = seen(*host);
        ASSERT_FALSE(before.link.waitingFinalizes.isEmpty());
        const MeetDocument saved = host->makeMeetDocument();
        // A crash: no terminate hook, nothing pending is written.
        host.reset();
        random.dropDevices();

        {
            SCOPED_TRACE("snapshot and journal, Resume");
            std::unique_ptr<HostController> resumed = resumedInANewRun();
            expectSame(seen(*resumed), before);
            const MeetDocument again = resumed->makeMeetDocument();
            resumed.reset();
            SCOPED_TRACE("then saved, and opened in a new run");
            expectSame(seen(*openedInANewRun(again)), before);
        }
        {
            SCOPED_TRACE("saved, and opened in a new run");
            expectSame(seen(*openedInANewRun(saved)), before);
        }
    }
    resetHostEnvironment();
}

namespace {

bool hasNotice(const HostController& host, const QString& key)
{
    return std::any_of(host.lastingNotices().cbegin(), host.lastingNotices().cend(),
                       [&](const LastingNotice& n) { return n.key == key; });
}

ScoreLog vaultScore(const JudgeEnd& end, const Athlete& athlete, double value)
{
    ScoreLog s;
    s.id = QUuid::createUuid();
    s.athleteID = athlete.id;
    s.judgeID = end.judgeID;
    s.apparatus = EventType::vault;
    s.value = value;
    s.deviceID = end.manager->deviceID();
    return s;
}

std::optional<MeetDocument> writtenAndRead(const MeetDocument& document)
{
    MeetDocumentStore& store = MeetDocumentStore::shared();
    const QString path = store.projectPath(document.name);
    if (store.save(document, path))
        return std::nullopt;
    return store.load(path);
}

} // namespace

// A project saved while a finalize waits for its partner's score, opened
// again after the partner's device was removed: the director is told at
// once that the final waits, the device is back on its event in its place
// (as the project holds it), and its score is taken and makes the final.
// What the host shows of the device and what it takes from it agree.
TEST(MeetRecord, AReopenedProjectKeepsTheFinalizeWaitingAndTheDevicesAsSaved)
{
    resetHostEnvironment();
    auto host = makeHost(testMeet(MeetPhase::live), EventType::vault, shortDurations());
    const Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s);
    host->setAthletes({ada});
    JudgeEnd v1(u"V1"_s, portOf(*host));
    JudgeEnd v2(u"V2"_s, portOf(*host));
    ASSERT_TRUE(v1.waitJoined() && v2.waitJoined());
    ASSERT_TRUE(assignJudge(*host, v1));
    ASSERT_TRUE(assignJudge(*host, v2));
    const ScoreLog first = vaultScore(v1, ada, 9.2);
    v1.manager->send(NetworkMessage{m::Score{host->meet().id, first}});
    ASSERT_TRUE(waitUntil([&] { return v1.acked(first.id); }));
    v1.manager->send(NetworkMessage{m::FinalizeScore{host->meet().id, ada.id, EventType::vault, 0}});
    ASSERT_TRUE(v1.roundTrip(*host));
    ASSERT_EQ(host->waitingFinalizes(), (QList<AthleteEventKey>{{ada.id, EventType::vault}}));
    const std::optional<JudgeSlot> place = host->judgePlaceOf(u"V2"_s, EventType::vault);
    ASSERT_TRUE(place);
    const std::optional<MeetDocument> saved = writtenAndRead(host->makeMeetDocument());
    ASSERT_TRUE(saved);

    host->removeJudge(*judgeRecord(*host, u"V2"_s));
    host->loadDocument(*saved);

    EXPECT_EQ(host->waitingFinalizes(), (QList<AthleteEventKey>{{ada.id, EventType::vault}}));
    EXPECT_TRUE(waitUntil([&] { return hasNotice(*host, u"finalsWait:vault"_s); }));
    ASSERT_TRUE(judgeRecord(*host, u"V2"_s));
    EXPECT_EQ(judgeRecord(*host, u"V2"_s)->assignedEvents, QSet<EventType>{EventType::vault});
    EXPECT_EQ(host->judgePlaceOf(u"V2"_s, EventType::vault), place);
    EXPECT_TRUE(host->linkRecord().removedDevices.isEmpty());
    // The partner's score makes the final.
    v2.hello();
    ASSERT_TRUE(waitUntil([&] { return judgeRecord(*host, u"V2"_s)->isOnline; }));
    const ScoreLog second = vaultScore(v2, ada, 9.0);
    v2.manager->send(NetworkMessage{m::Score{host->meet().id, second}});
    ASSERT_TRUE(waitUntil([&] { return v2.acked(second.id); }));
    EXPECT_TRUE(waitUntil([&] { return host->finals().hasFinal(ada.id, EventType::vault); }));
    EXPECT_TRUE(host->waitingFinalizes().isEmpty());
    EXPECT_FALSE(hasNotice(*host, u"finalsWait:vault"_s));

    // Removed before the save, the device stays removed when the project is
    // opened again: on no event, and nothing of it is taken.
    host->removeJudge(*judgeRecord(*host, u"V2"_s));
    const std::optional<MeetDocument> withoutV2 = writtenAndRead(host->makeMeetDocument());
    ASSERT_TRUE(withoutV2);
    EXPECT_EQ(withoutV2->removedDevices, QStringList{u"V2"_s});
    host->loadDocument(*withoutV2);
    EXPECT_EQ(host->linkRecord().removedDevices, QStringList{u"V2"_s});
    const ConnectedJudge* removed = judgeRecord(*host, u"V2"_s);
    EXPECT_TRUE(!removed || removed->assignedEvents.isEmpty());
    EXPECT_FALSE(host->judgePlaceOf(u"V2"_s, EventType::vault));
    host.reset();
    resetHostEnvironment();
}

// A Resume keeps the age divisions the director had: a gymnast added after
// it falls in her division, and a project saved after it holds them. A
// snapshot of an older build, which kept none, has them made again from
// the roster.
TEST(MeetRecord, AResumeKeepsTheDivisionsForTheAthletesAddedAfterIt)
{
    resetHostEnvironment();
    QList<AgeDivision> divisions;
    {
        auto host = makeHost(testMeet(), EventType::vault, savesOnlyWhenAsked());
        Athlete senior = testAthlete(u"Sue"_s, u"Park"_s);
        senior.level = u"Level 5"_s;
        senior.age = 13;
        host->loadAthletes({senior});
        host->startMeet();
        divisions = host->ageDivisions();
        ASSERT_FALSE(divisions.isEmpty());
        ASSERT_EQ(host->autosaveNow(u"test"_s), HostController::SnapshotWrite::written);
    }
    const std::optional<MeetSnapshot> disk = MeetSnapshotManager().load();
    ASSERT_TRUE(disk);
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "older snapshot" : "this build's snapshot");
        if (older) {
            MeetSnapshot withoutDivisions = *disk;
            withoutDivisions.ageDivisions.reset();
            ASSERT_TRUE(MeetSnapshotManager().save(withoutDivisions));
        }
        auto host = resumedInANewRun();
        ASSERT_EQ(host->meet().phase, MeetPhase::live);
        if (!older) {
            EXPECT_EQ(host->ageDivisions(), divisions);
        }
        Athlete late = testAthlete(u"Liv"_s, u"Late"_s);
        late.level = u"Level 5"_s;
        late.age = 12;
        host->addAthleteAndSync(late);
        EXPECT_EQ(host->roster().find(late.id)->ageCategory, host->roster().athletes().first().ageCategory);
        EXPECT_NE(host->roster().find(late.id)->ageCategory, u"Unassigned"_s);
        EXPECT_EQ(host->makeMeetDocument().ageDivisions, host->ageDivisions());
        EXPECT_FALSE(host->ageDivisions().isEmpty());
    }
    resetHostEnvironment();
}

// A meet imported and set up but never started is kept from its first
// change, as a started one: after a crash its snapshot waits for the
// director, in its setup. An untouched new meet writes nothing, and a setup
// saved as a project as it stands needs its snapshot no more.
TEST(MeetRecord, AMeetInItsSetupIsKeptFromItsFirstChange)
{
    resetHostEnvironment();
    Meet untouched = freshMeet();
    const QUuid meetID = testMeet().id;
    {
        auto host = makeHost(untouched, EventType::vault, shortDurations());
        host->setMeet(untouched);
        runEventLoopFor(100);
        EXPECT_FALSE(QFile::exists(MeetSnapshotManager().snapshotURL()));
    }
    {
        auto host = makeHost(testMeet(), EventType::vault, shortDurations());
        host->loadAthletes({testAthlete(u"Ada"_s, u"Lind"_s), testAthlete(u"Bea"_s, u"Moss"_s)});
        ASSERT_TRUE(waitUntil([] {
            const std::optional<MeetSnapshot> disk = MeetSnapshotManager().load();
            return disk && disk->athletes.size() == 2;
        }));
        // The director's later changes of the setup follow.
        Meet named = host->meet();
        named.name = u"County Championship"_s;
        host->setMeet(named);
        ASSERT_TRUE(waitUntil([] {
            const std::optional<MeetSnapshot> disk = MeetSnapshotManager().load();
            return disk && disk->meet.name == u"County Championship"_s;
        }));
        ASSERT_EQ(host->meet().phase, MeetPhase::setup);
        // A crash.
    }
    {
        auto host = makeHost(freshMeet(), EventType::vault, shortDurations());
        EXPECT_EQ(host->recoverableMeetPhase(), MeetPhase::setup);
        host->resumeFromSnapshot();
        EXPECT_EQ(host->meet().id, meetID);
        EXPECT_EQ(host->meet().name, u"County Championship"_s);
        EXPECT_EQ(host->meet().phase, MeetPhase::setup);
        EXPECT_EQ(host->roster().athletes().size(), 2);
        // Saved as it stands: the snapshot goes.
        MeetDocument document = host->makeMeetDocument();
        host->savedProject().markSaved(document);
        EXPECT_FALSE(QFile::exists(MeetSnapshotManager().snapshotURL()));
    }
    resetHostEnvironment();
}
