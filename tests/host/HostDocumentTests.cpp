// Loading a saved meet document into the live host (a real ".cvx" file
// written by the document store, judges on the loopback link), checking and
// saving athlete records, and age categories with split suggestions.

#include <gtest/gtest.h>

#include "FreshProjectsFixture.h"
#include "model/MeetDocumentStore.h"
#include "model/ScoreRule.h"

using namespace corvexa;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

Athlete member(const QString& first, const QString& level, std::optional<int> age, QSet<EventType> events = {})
{
    Athlete a = testAthlete(first, QStringLiteral("Lind"), std::move(events));
    a.level = level;
    a.age = age;
    return a;
}

ScoreLog judgeScore(const QUuid& athleteID, EventType event, double value, JudgeSlot slot)
{
    ScoreLog s;
    s.id = QUuid::createUuid();
    s.athleteID = athleteID;
    s.judgeID = QUuid::createUuid();
    s.judgeSlot = slot;
    s.apparatus = event;
    s.value = value;
    return s;
}

class HostDocuments : public FreshProjects {
protected:
    static MeetDocument emptyDocument()
    {
        MeetDocument d;
        d.id = QUuid::createUuid();
        d.name = QStringLiteral("Regional Finals");
        d.createdAt = 760000000;
        d.lastModified = 760001000;
        return d;
    }
};

} // namespace

TEST_F(HostDocuments, SavedProjectFileReplacesTheLiveMeet)
{
    // Two judge devices are online: R1 is remembered by the document, X9 is not.
    auto r1 = joinIdleJudge(*host, QStringLiteral("R1"));
    auto x9 = joinIdleJudge(*host, QStringLiteral("X9"));
    ASSERT_TRUE(r1 && x9);
    const ConnectedJudge x9Before = *judgeRecord(*host, QStringLiteral("X9"));

    // The previous meet has a roster, a released queue and a position of its own.
    const Athlete old = testAthlete(QStringLiteral("Old"), QStringLiteral("Timer"), {});
    host->setAthletes({old});
    host->addGroup();
    host->moveAthleteToGroup(old.id, host->sessionPlan().groups().at(0).id);
    host->setGroupEvent(host->sessionPlan().groups().at(0).id, EventType::floor);
    ASSERT_TRUE(host->releasedQueues().releasedAthleteIDsByEvent().contains(EventType::floor));
    // Whatever of the old meet reaches R1 (its held hello is answered, with
    // no event to tell it) is in its hands before the load, so nothing of it
    // is taken for the new meet's.
    ASSERT_TRUE(r1->roundTrip(*host));
    r1->received.clear();

    MeetDocument doc = emptyDocument();
    doc.phase = MeetPhase::live;
    doc.location = QStringLiteral("Civic Arena");
    doc.hostGym = QStringLiteral("Summit Gymnastics");
    doc.endDate = 760090000;
    doc.federation = FederationType::usag;
    const Athlete junior = member(QStringLiteral("Ada"), QStringLiteral("XCEL Silver"), 10, {EventType::beam});
    const Athlete senior = member(QStringLiteral("Bea"), QStringLiteral("XCEL Silver"), 11, {EventType::beam});
    const Athlete ageless = member(QStringLiteral("Cy"), QStringLiteral("4"), std::nullopt);
    Athlete scratched = member(QStringLiteral("Dan"), QStringLiteral("4"), 9);
    scratched.isScratched = true;
    doc.athletes = {junior, senior, ageless, scratched};
    doc.ageDivisions = {AgeDivision{QUuid::createUuid(), QStringLiteral("Old division"), QStringLiteral("4"), 0, {}, true}};
    Judge judge;
    judge.id = QUuid::createUuid();
    judge.name = QStringLiteral("Jo Judge");
    doc.judges = {judge};
    Coach coach;
    coach.id = QUuid::createUuid();
    coach.firstName = QStringLiteral("Cy");
    doc.coaches = {coach};
    doc.rememberedJudgeDevices = {{QStringLiteral("R1"), EventType::beam}, {QStringLiteral("Q5"), EventType::vault}};
    PersistentGroup beamGroup;
    beamGroup.id = QUuid::createUuid();
    beamGroup.name = QStringLiteral("Group 1");
    beamGroup.athleteIDs = {junior.id, senior.id};
    beamGroup.currentEvent = EventType::beam;
    MeetSession session = MeetSession::fromWorkingGroups(QStringLiteral("Morning"), std::nullopt, std::nullopt, {beamGroup});
    session.athleteIDs = {junior.id, senior.id, ageless.id, scratched.id};
    session.status = SessionStatus::active;
    doc.groups = {beamGroup};
    doc.sessions = {session};
    doc.confirmedScores = {judgeScore(junior.id, EventType::beam, 9.0, JudgeSlot::A),
                           judgeScore(junior.id, EventType::beam, 9.4, JudgeSlot::B)};
    PaymentRecord payment;
    payment.id = QUuid::createUuid();
    payment.athleteID = junior.id;
    payment.amount = 85;
    doc.payments = {payment};

    const MeetDocumentStore& store = MeetDocumentStore::shared();
    const QString path = store.projectPath(doc.name);
    ASSERT_EQ(store.save(doc, path), std::nullopt);
    const std::optional<MeetDocument> loaded = store.load(path);
    ASSERT_TRUE(loaded);
    LogCapture log;
    host->loadDocument(*loaded);

    // The meet header, with the place, dates and federation it was saved with.
    const Meet& meet = host->meet();
    EXPECT_EQ(meet.id, doc.id);
    EXPECT_EQ(meet.name, doc.name);
    EXPECT_EQ(meet.lifecycle, MeetLifecycle::draft);
    EXPECT_EQ(meet.phase, MeetPhase::live);
    EXPECT_EQ(meet.startDate, doc.createdAt);
    EXPECT_EQ(meet.location, doc.location);
    EXPECT_EQ(meet.hostGym, doc.hostGym);
    EXPECT_EQ(meet.endDate, doc.endDate);
    EXPECT_EQ(meet.federation, FederationType::usag);
    EXPECT_EQ(meet.judges, doc.judges);
    EXPECT_EQ(meet.coaches, doc.coaches);
    EXPECT_EQ(host->judges(), doc.judges);
    EXPECT_EQ(host->activeDocumentID(), doc.id);
    EXPECT_EQ(host->currentEventIndex(), 2);

    // Roster, sessions, groups, scores and payments.
    EXPECT_EQ(host->roster().athletes().size(), 4);
    EXPECT_EQ(host->sessionPlan().activeID(), session.id);
    EXPECT_EQ(host->sessionPlan().groups(), QList<PersistentGroup>{beamGroup});
    EXPECT_EQ(host->scoreBook().logs().size(), 2);
    EXPECT_EQ(host->scoreBook().processedIDs(),
              (QSet<QUuid>{doc.confirmedScores.at(0).id, doc.confirmedScores.at(1).id}));
    EXPECT_EQ(host->payments().size(), 1);
    ASSERT_EQ(host->finals().list().size(), 1);
    EXPECT_DOUBLE_EQ(host->finals().list().at(0).finalScore, 9.2);

    // The divisions as saved, and each athlete's division as saved: the
    // project holds the director's list, never one made again.
    EXPECT_EQ(host->ageDivisions(), doc.ageDivisions);
    for (qsizetype i = 0; i < doc.athletes.size(); ++i)
        EXPECT_EQ(host->roster().athletes().at(i).ageCategory, doc.athletes.at(i).ageCategory);

    // The position and the queues are the loaded meet's, not the previous one's.
    EXPECT_EQ(host->releasedQueues().releasedAthleteIDsByEvent(),
              (QHash<EventType, QSet<QUuid>>{{EventType::beam, {junior.id, senior.id}}}));
    EXPECT_EQ(host->currentState().currentEvent, EventType::beam);
    EXPECT_FALSE(host->currentState().currentAthleteID.has_value());
    EXPECT_EQ(host->currentState().phase, MeetPhase::live);
    EXPECT_EQ(host->broadcastState()->meetName, doc.name);
    EXPECT_EQ(host->broadcastState()->currentEvent, EventType::beam);
    EXPECT_TRUE(host->isReadyToSync());

    // Remembered devices: R1 takes its live peer back and keeps its event; X9 stays as it was.
    ASSERT_EQ(host->connectedJudges().size(), 3);
    const ConnectedJudge& r1Record = host->connectedJudges().at(0);
    EXPECT_EQ(r1Record.deviceCode, QStringLiteral("R1"));
    EXPECT_EQ(r1Record.judgeLabel, QStringLiteral("R1"));
    EXPECT_EQ(r1Record.assignedEvents, QSet<EventType>{EventType::beam});
    EXPECT_TRUE(r1Record.isOnline);
    EXPECT_TRUE(r1Record.peerID.has_value());
    EXPECT_EQ(r1Record.deviceName, QStringLiteral("JUDGE-R1-judge"));
    EXPECT_EQ(r1Record.meetID, doc.id);
    const ConnectedJudge& q5Record = host->connectedJudges().at(1);
    EXPECT_EQ(q5Record.deviceCode, QStringLiteral("Q5"));
    EXPECT_FALSE(q5Record.isOnline);
    EXPECT_EQ(q5Record.deviceName, QStringLiteral("Q5"));
    EXPECT_EQ(q5Record.assignedEvents, QSet<EventType>{EventType::vault});
    EXPECT_EQ(host->connectedJudges().at(2).id, x9Before.id);
    EXPECT_TRUE(host->connectedJudges().at(2).isOnline);
    EXPECT_TRUE(log.contains(QStringLiteral("📂 Project loaded: Regional Finals 👥 Athletes: 4")));

    // R1 is synced with the loaded meet only.
    ASSERT_TRUE(r1->waitFor(MessageType::syncState));
    ASSERT_TRUE(waitUntil([&] { return !r1->payloads<m::EventAthletesList>().isEmpty(); }));
    for (const Arrival& arrival : r1->received)
        EXPECT_EQ(arrival.message.meetID(), std::optional<QUuid>(doc.id)) << rawValue(arrival.message.type()).toStdString();
    const m::SyncState sync = r1->payloads<m::SyncState>().at(0);
    ASSERT_TRUE(sync.broadcast.has_value());
    EXPECT_EQ(sync.broadcast->meetName, doc.name);
    for (const m::EventAthletesList& list : r1->payloads<m::EventAthletesList>()) {
        EXPECT_EQ(list.event, EventType::beam);
        EXPECT_EQ(list.athletes.size(), 2);
    }
}

TEST_F(HostDocuments, SessionsGroupsAndEventsOfADocument)
{
    PersistentGroup g1;
    g1.id = QUuid::createUuid();
    g1.name = QStringLiteral("G1");
    g1.currentEvent = EventType::vault;
    PersistentGroup g2 = g1;
    g2.id = QUuid::createUuid();
    g2.name = QStringLiteral("G2");
    const auto sessionOf = [](const QList<PersistentGroup>& groups, SessionStatus status) {
        MeetSession s = MeetSession::fromWorkingGroups(QStringLiteral("S"), std::nullopt, std::nullopt, groups);
        s.status = status;
        return s;
    };
    const MeetSession planned = sessionOf({g2}, SessionStatus::planned);
    const MeetSession firstActive = sessionOf({g1}, SessionStatus::active);
    const MeetSession secondActive = sessionOf({g2}, SessionStatus::active);
    struct Case {
        const char* what;
        QList<MeetSession> sessions;
        QList<PersistentGroup> groups;
        std::optional<QUuid> activeSession;
        QList<PersistentGroup> workingGroups;
    } cases[] = {
        {"no active session: the document's groups", {planned}, {g2}, std::nullopt, {g2}},
        {"two active sessions: the first", {planned, firstActive, secondActive}, {g2}, firstActive.id, {g2}},
        {"active session, no groups: the session's", {firstActive}, {}, firstActive.id, {g1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeetDocument doc = emptyDocument();
        doc.sessions = c.sessions;
        doc.groups = c.groups;
        host->loadDocument(doc);
        EXPECT_EQ(host->sessionPlan().activeID(), c.activeSession);
        EXPECT_EQ(host->sessionPlan().groups(), c.workingGroups);
        EXPECT_EQ(host->sessionPlan().sessions().size(), c.sessions.size());
    }

    // An empty event list falls back to the program's; the event index is clamped to it.
    host->changeProgram(GymnasticsProgram::mag);
    restoreWith(*host, [](MeetSnapshot& s) { s.currentEventIndex = 5; });
    MeetDocument noEvents = emptyDocument();
    noEvents.events.clear();
    host->loadDocument(noEvents);
    EXPECT_EQ(host->meet().events, defaultEvents(GymnasticsProgram::wag));
    EXPECT_EQ(host->currentEventIndex(), 3);
    EXPECT_TRUE(host->ageDivisions().isEmpty()); // no athletes, no divisions
    EXPECT_FALSE(host->meet().federation.has_value());
}

TEST_F(HostDocuments, AthleteValidation)
{
    Athlete complete = testAthlete(QStringLiteral("Ada"), QStringLiteral("Lind"));
    complete.bibNumber = 12;
    complete.federationID = QStringLiteral("U-1");
    struct Case {
        const char* what;
        std::optional<FederationType> federation;
        std::function<void(Athlete&)> change;
        std::optional<QString> problem;
    } cases[] = {
        {"complete", FederationType::usag, [](Athlete&) {}, std::nullopt},
        {"no first name", std::nullopt, [](Athlete& a) { a.firstName.clear(); },
         QStringLiteral("Missing required athlete fields.")},
        {"no club", std::nullopt, [](Athlete& a) { a.club.clear(); }, QStringLiteral("Missing required athlete fields.")},
        {"no level, no bib", std::nullopt, [](Athlete& a) { a.level.clear(); a.bibNumber.reset(); },
         QStringLiteral("Missing required athlete fields.")},
        {"blank first name counts as present", std::nullopt, [](Athlete& a) { a.firstName = QStringLiteral("  "); },
         std::nullopt},
        {"no bib", FederationType::usag, [](Athlete& a) { a.bibNumber.reset(); }, QStringLiteral("Bib number is required.")},
        {"no federation id, no federation", std::nullopt, [](Athlete& a) { a.federationID.reset(); }, std::nullopt},
        {"no federation id", FederationType::nga, [](Athlete& a) { a.federationID.reset(); },
         QStringLiteral("NGA Membership ID is required.")},
        {"empty federation id", FederationType::fig, [](Athlete& a) { a.federationID = QString(); },
         QStringLiteral("FIG Membership ID is required.")},
        {"blank federation id", FederationType::aau, [](Athlete& a) { a.federationID = QStringLiteral(" \t"); },
         QStringLiteral("AAU Membership ID is required.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Meet meet = host->meet();
        meet.federation = c.federation;
        host->setMeet(meet);
        Athlete a = complete;
        c.change(a);
        EXPECT_EQ(host->validateAthlete(a), c.problem);
    }
}

TEST_F(HostDocuments, BibsAndFederationIDsAreUniqueWhenSaved)
{
    EXPECT_TRUE(host->roster().isBibFree(7));
    EXPECT_TRUE(host->roster().isFederationIDFree(QStringLiteral("U-1")));

    Athlete ada = member(QStringLiteral("Ada"), QStringLiteral("Level 4"), 10);
    ada.bibNumber = 7;
    ada.federationID = QStringLiteral("usag-100");
    Athlete bea = member(QStringLiteral("Bea"), QStringLiteral("Level 4"), 12);
    bea.bibNumber = 8;
    host->setAthletes({ada, bea});
    host->makeAutoDivisions();

    EXPECT_FALSE(host->roster().isBibFree(7));
    EXPECT_TRUE(host->roster().isBibFree(7, ada.id));
    EXPECT_FALSE(host->roster().isBibFree(7, bea.id));
    for (const QString& id : {QStringLiteral("usag-100"), QStringLiteral("USAG-100"), QStringLiteral(" Usag-100\t")})
        EXPECT_FALSE(host->roster().isFederationIDFree(id)) << id.toStdString();
    EXPECT_TRUE(host->roster().isFederationIDFree(QStringLiteral("USAG-100"), ada.id));
    EXPECT_TRUE(host->roster().isFederationIDFree(QStringLiteral("USAG-101")));

    // A taken bib is refused whatever the federation; the athlete's own bib is not.
    Athlete edited = bea;
    edited.bibNumber = 7;
    std::optional<HostController::AthleteError> error = host->saveAthlete(edited);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, HostController::AthleteError::duplicateBib);
    EXPECT_EQ(error->description, QStringLiteral("This bib number is already assigned to another athlete."));
    EXPECT_EQ(host->roster().athletes().at(1).bibNumber, 8);

    // Without a federation, ids are not checked on save.
    edited = bea;
    edited.federationID = QStringLiteral("USAG-100");
    EXPECT_FALSE(host->saveAthlete(edited));

    // With one, the same member id in another case or with blanks around it is refused.
    Meet meet = host->meet();
    meet.federation = FederationType::usag;
    host->setMeet(meet);
    edited.federationID = QStringLiteral("  USAG-100 ");
    error = host->saveAthlete(edited);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, HostController::AthleteError::duplicateFederationID);
    EXPECT_EQ(error->description, QStringLiteral("USAG ID USAG-100 is already assigned to another athlete."));

    // A good save stores the id trimmed and recomputes the category.
    edited = bea;
    edited.federationID = QStringLiteral("  USAG-200 ");
    edited.age = 9;
    EXPECT_FALSE(host->saveAthlete(edited));
    EXPECT_EQ(host->roster().athletes().at(1).federationID, QStringLiteral("USAG-200"));
    EXPECT_EQ(host->roster().athletes().at(1).ageCategory, QStringLiteral("Level 4 Junior"));
    Athlete own = ada;
    own.firstName = QStringLiteral("Adela");
    EXPECT_FALSE(host->saveAthlete(own)); // its own bib and id
    EXPECT_EQ(host->roster().athletes().at(0).firstName, QStringLiteral("Adela"));

    // An athlete that is not on the roster is not added.
    Athlete stranger = member(QStringLiteral("Zed"), QStringLiteral("Level 4"), 10);
    EXPECT_FALSE(host->saveAthlete(stranger));
    EXPECT_EQ(host->roster().athletes().size(), 2);

    // Imported and added athletes are stored with their ids trimmed too.
    Athlete imported = member(QStringLiteral("Cy"), QStringLiteral("Level 4"), 10);
    imported.federationID = QStringLiteral(" usag-300\t");
    host->loadAthletes({imported});
    EXPECT_EQ(host->roster().athletes().at(0).federationID, QStringLiteral("usag-300"));
    Athlete added = member(QStringLiteral("Di"), QStringLiteral("Level 4"), 10);
    added.federationID = QStringLiteral("  USAG-301 ");
    host->addAthleteAndSync(added);
    EXPECT_EQ(host->roster().athletes().at(1).federationID, QStringLiteral("USAG-301"));
}

TEST_F(HostDocuments, TemplatesOfSeveralLevelsCategorizeTheRosterOnce)
{
    // Three levels with a template each (and one without): every template's
    // divisions come in, and the roster is categorized once, from all of
    // them, not once per template (each pass told every view to refresh).
    host->setAgeDivisions({});
    host->setAthletes({member(QStringLiteral("Four"), QStringLiteral("Level 4"), 10),
                       member(QStringLiteral("Five"), QStringLiteral("Level 5"), 9),
                       member(QStringLiteral("Seven"), QStringLiteral("Level 7"), 12),
                       member(QStringLiteral("Open"), QStringLiteral("Open 2"), 12)});
    int passes = 0;
    const QMetaObject::Connection counted =
        QObject::connect(host.get(), &HostController::athletesChanged, [&] { ++passes; });
    host->autoApplyTemplates();
    QObject::disconnect(counted);
    EXPECT_EQ(passes, 1);
    QStringList names;
    for (const AgeDivision& division : host->ageDivisions())
        names.push_back(division.name);
    EXPECT_EQ(names, (QStringList{QStringLiteral("L4 Youth"), QStringLiteral("L4 Junior"), QStringLiteral("L4 Senior"),
                                  QStringLiteral("Level 5"), QStringLiteral("L7 Junior"), QStringLiteral("L7 Senior")}));
    QStringList categories;
    for (const Athlete& athlete : host->roster().athletes())
        categories.push_back(athlete.ageCategory.value_or(QString()));
    EXPECT_EQ(categories, (QStringList{QStringLiteral("L4 Junior"), QStringLiteral("Level 5"), QStringLiteral("L7 Senior"),
                                       QStringLiteral("Unassigned")}));
}

TEST_F(HostDocuments, AgeCategoriesAndSplitSuggestions)
{
    // Levels differ from the divisions' only in letter case.
    QList<Athlete> roster{member(QStringLiteral("Ten"), QStringLiteral("level 5"), 10),
                          member(QStringLiteral("Eleven"), QStringLiteral("LEVEL 5"), 11),
                          member(QStringLiteral("None"), QStringLiteral("Level 5"), std::nullopt)};
    host->setAthletes(roster);
    host->setAgeDivisions({AgeDivision{QUuid::createUuid(), QStringLiteral("Junior"), QStringLiteral("Level 5"), 0, 10, true},
                           AgeDivision{QUuid::createUuid(), QStringLiteral("Senior"), QStringLiteral("Level 5"), 11, {}, true}});
    EXPECT_EQ(host->ageCategory(roster.at(0)), QStringLiteral("Junior"));
    EXPECT_EQ(host->ageCategory(roster.at(1)), QStringLiteral("Senior"));
    EXPECT_EQ(host->ageCategory(roster.at(2)), QStringLiteral("Unassigned"));
    host->recomputeAgeCategory(roster.at(1).id);
    EXPECT_EQ(host->roster().athletes().at(1).ageCategory, QStringLiteral("Senior"));
    EXPECT_FALSE(host->roster().athletes().at(0).ageCategory.has_value()); // only that athlete

    // A pass over the roster gives each athlete what ageCategory gives it:
    // levels in other letter cases (beyond ASCII too), the first division of
    // the list that holds the age, none for a level no division has.
    QList<Athlete> mixed = roster;
    mixed.push_back(member(QStringLiteral("Nine"), QStringLiteral("nível b"), 9));
    mixed.push_back(member(QStringLiteral("Twelve"), QStringLiteral("Level 6"), 12));
    host->setAthletes(mixed);
    QList<AgeDivision> divisions = host->ageDivisions();
    divisions.push_back(AgeDivision{QUuid::createUuid(), QStringLiteral("Mini"), QStringLiteral("NÍVEL B"), 0, 12, true});
    divisions.push_back(AgeDivision{QUuid::createUuid(), QStringLiteral("Later"), QStringLiteral("level 5"), 0, 99, true});
    host->setAgeDivisions(divisions);
    host->recomputeAgeCategories();
    QStringList passed;
    QStringList oneByOne;
    for (const Athlete& a : host->roster().athletes()) {
        passed.push_back(a.ageCategory.value_or(QString()));
        oneByOne.push_back(host->ageCategory(a));
    }
    EXPECT_EQ(passed, (QStringList{QStringLiteral("Junior"), QStringLiteral("Senior"), QStringLiteral("Unassigned"),
                                   QStringLiteral("Mini"), QStringLiteral("Unassigned")}));
    EXPECT_EQ(passed, oneByOne);
    host->setAthletes(roster);
    host->setAgeDivisions(divisions.mid(0, 2));

    // The lines of the passes of one turn are written once, by the worker.
    LogCapture log;
    host->recomputeAgeCategories();
    host->recomputeAgeCategories();
    const QString mismatch = QStringLiteral("⚠️ DIVISION MISMATCH: Ten level level 5 assigned to Junior");
    EXPECT_FALSE(log.contains(mismatch));
    ASSERT_TRUE(waitUntil([&] { return log.contains(mismatch); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(log.count(mismatch), 1);

    // More unscratched athletes in a division than the threshold makes a suggestion.
    const AgeDivision senior = host->ageDivisions().at(1);
    QList<Athlete> big;
    for (int i = 0; i < 12; ++i)
        big.push_back(member(QStringLiteral("S%1").arg(i), QStringLiteral("Level 5"), 12));
    Athlete scratched = member(QStringLiteral("X"), QStringLiteral("Level 5"), 12);
    scratched.isScratched = true;
    big.push_back(scratched);
    big.push_back(member(QStringLiteral("Other level"), QStringLiteral("Level 6"), 30));
    host->setAthletes(big);
    host->recomputeAgeCategories();
    EXPECT_FALSE(host->splitSuggestion(senior, 12));
    big.push_back(member(QStringLiteral("S12"), QStringLiteral("Level 5"), 13));
    host->setAthletes(big);
    host->recomputeAgeCategories();
    log.clear();
    const std::optional<AgeDivisionSplitSuggestion> suggestion = host->splitSuggestion(senior, 12);
    ASSERT_TRUE(suggestion);
    EXPECT_EQ(suggestion->athleteCount, 13);
    EXPECT_EQ(suggestion->division, senior);
    // The log counts every athlete of the division's ages, whatever the level or scratch.
    EXPECT_TRUE(log.contains(QStringLiteral("🧪 Division: Senior range: 11 999 → matching athletes: 15")));
    EXPECT_EQ(host->divisionSplitSuggestions(12).size(), 1);
    EXPECT_NE(host->splitSuggestion(senior, 12)->id, suggestion->id);
}

// The final results rebuilt when a document is opened or a snapshot applied
// are what the event-score rule and the deduction rule give over the whole
// score log for every athlete and event, in roster and event order, keeping
// only scores above 0 and the finalized flags of earlier results. The log
// mixes two judges' entries (a later entry replacing an earlier one, a
// correction, a third judge identity), neutral deductions (the later one in
// force, one as large as the score), a scratch marker, entries of an athlete
// of no roster and a pair with one judge only, all interleaved.
TEST_F(HostDocuments, RebuiltResultsAreTheRuleOverTheWholeLog)
{
    Athlete ada = member(QStringLiteral("Ada"), QStringLiteral("4"), 9);
    Athlete bea = member(QStringLiteral("Bea"), QStringLiteral("4"), 10);
    Athlete cy = member(QStringLiteral("Cy"), QStringLiteral("4"), 11);
    cy.isScratched = true;
    const QUuid stranger = QUuid::createUuid();
    QList<ScoreLog> logs;
    Date at = 1000;
    const auto add = [&](const QUuid& athlete, EventType event, double value, JudgeSlot slot,
                         ScoreEntryKind kind = ScoreEntryKind::normal) -> ScoreLog& {
        ScoreLog s = judgeScore(athlete, event, value, slot);
        s.judgeID = slot == JudgeSlot::A ? QUuid::fromString(u"{11111111-0000-0000-0000-000000000001}")
                                         : QUuid::fromString(u"{11111111-0000-0000-0000-000000000002}");
        s.kind = kind;
        s.submittedAt = at += 10;
        logs.push_back(s);
        return logs.last();
    };
    add(ada.id, EventType::vault, 9.0, JudgeSlot::A);
    add(bea.id, EventType::vault, 8.1, JudgeSlot::A);
    add(ada.id, EventType::vault, 9.4, JudgeSlot::B);
    add(stranger, EventType::vault, 9.9, JudgeSlot::A);
    add(ada.id, EventType::vault, 9.2, JudgeSlot::A); // replaces A's 9.0
    add(bea.id, EventType::vault, 8.6, JudgeSlot::B);
    add(ada.id, EventType::vault, 0.1, JudgeSlot::A, ScoreEntryKind::neutralDeduction);
    add(bea.id, EventType::bars, 8.8, JudgeSlot::A); // one judge only: no result
    add(ada.id, EventType::vault, 0.3, JudgeSlot::A, ScoreEntryKind::neutralDeduction); // in force
    ScoreLog& corrected = add(bea.id, EventType::beam, 9.0, JudgeSlot::A);
    corrected.isCorrected = true;
    corrected.correctedValue = 9.5;
    add(bea.id, EventType::beam, 9.1, JudgeSlot::B);
    ScoreLog& third = add(bea.id, EventType::beam, 5.0, JudgeSlot::B);
    third.judgeID = QUuid::createUuid(); // a third identity, later in slot B: B's latest counts
    add(stranger, EventType::vault, 9.8, JudgeSlot::B);
    add(cy.id, EventType::floor, 9.3, JudgeSlot::A);
    logs.push_back(ScoreLog::scratchMarker(cy.id, QStringLiteral("host"), std::nullopt));
    add(cy.id, EventType::floor, 9.6, JudgeSlot::B);
    add(cy.id, EventType::floor, 20.0, JudgeSlot::A, ScoreEntryKind::neutralDeduction); // takes it to 0
    add(ada.id, EventType::allAround, 37.0, JudgeSlot::A);
    add(ada.id, EventType::allAround, 36.0, JudgeSlot::B);
    add(bea.id, EventType::floor, 9.7, JudgeSlot::B);
    add(bea.id, EventType::floor, 9.65, JudgeSlot::A);
    add(bea.id, EventType::floor, 9.75, JudgeSlot::A); // replaces 9.65
    Meet meet = testMeet(MeetPhase::live);
    meet.events = {EventType::allAround, EventType::vault, EventType::bars, EventType::beam, EventType::floor,
                   EventType::unassigned};
    const QList<Athlete> roster{ada, bea, cy};

    // What the rule gives over the whole log, pair by pair; the earlier
    // results finalize Ada's vault and leave Bea's floor open.
    struct Expected {
        QUuid athlete;
        EventType event;
        double score;
        double deduction;
        bool finalized;
    };
    QList<Expected> expected;
    for (const Athlete& a : roster)
        for (EventType event : meet.events) {
            if (event == EventType::unassigned)
                continue;
            const double score = computeFinalScore(a.id, event, logs).value_or(0);
            if (score > 0)
                expected.push_back({a.id, event, score, neutralDeductionFor(a.id, event, logs),
                                    a.id == ada.id && event == EventType::vault});
        }
    ASSERT_EQ(expected.size(), 5); // Ada AA and vault, Bea vault, beam and floor
    const auto earlier = [&](const QUuid& athlete, EventType event, bool finalized) {
        FinalResult r;
        r.id = QUuid::createUuid();
        r.athleteID = athlete;
        r.apparatus = event;
        r.finalScore = 1;
        r.isFinalized = finalized;
        return r;
    };
    const QList<FinalResult> earlierResults{earlier(bea.id, EventType::floor, false),
                                            earlier(ada.id, EventType::vault, true)};

    enum class Entry { openDocument, openOlderDocument, applySnapshot };
    for (Entry entry : {Entry::openDocument, Entry::openOlderDocument, Entry::applySnapshot}) {
        SCOPED_TRACE(int(entry));
        host = makeHost(meet);
        QUuid sessionID = meet.id;
        if (entry != Entry::applySnapshot) {
            // A final the host made live before is no final of the document
            // opened: the document's own finals made count.
            host->setAthletes(roster);
            ASSERT_EQ(host->storeScore(judgeScore(bea.id, EventType::floor, 9.0, JudgeSlot::A)), ScoreOutcome::stored);
            ASSERT_EQ(host->storeScore(judgeScore(bea.id, EventType::floor, 9.0, JudgeSlot::B)), ScoreOutcome::stored);
            host->publishAthleteScoreToBoard(bea.id, EventType::floor);
            ASSERT_TRUE(waitUntil([&] { return host->finals().hasFinal(bea.id, EventType::floor); }));
            MeetDocument doc = emptyDocument();
            doc.id = meet.id;
            doc.events = meet.events;
            doc.athletes = roster;
            doc.confirmedScores = logs;
            doc.madeFinals = {earlier(ada.id, EventType::vault, true)};
            // A document of an older build kept no finals made: its results
            // stand on the scores, every pair above 0 a final.
            doc.keepsMadeFinals = entry == Entry::openDocument;
            host->loadDocument(doc);
        } else {
            MeetSnapshot snapshot;
            snapshot.meet = meet;
            snapshot.athletes = roster;
            snapshot.scoreLogs = logs;
            snapshot.finalResults = earlierResults;
            MeetSession session;
            session.id = QUuid::createUuid();
            session.name = QStringLiteral("Morning");
            session.status = SessionStatus::active;
            snapshot.sessions = {session};
            snapshot.activeSessionID = session.id;
            sessionID = session.id;
            host->applySnapshot(snapshot);
        }
        const QList<FinalResult>& rebuilt = host->finals().list();
        ASSERT_EQ(rebuilt.size(), expected.size());
        for (qsizetype i = 0; i < rebuilt.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(rebuilt[i].athleteID, expected[i].athlete);
            EXPECT_EQ(rebuilt[i].apparatus, expected[i].event);
            EXPECT_EQ(rebuilt[i].finalScore, expected[i].score); // exactly: the same sums in the same order
            EXPECT_EQ(rebuilt[i].neutralDeduction, expected[i].deduction);
            EXPECT_EQ(rebuilt[i].isFinalized, entry == Entry::openOlderDocument || expected[i].finalized);
            EXPECT_EQ(rebuilt[i].sessionID, sessionID);
        }
    }
    // The values themselves, so that a change of the rule shows too.
    EXPECT_DOUBLE_EQ(expected[1].score, (9.2 + 9.4) / 2 - 0.3);
    EXPECT_DOUBLE_EQ(expected[1].deduction, 0.3);
    EXPECT_DOUBLE_EQ(expected[2].score, (8.1 + 8.6) / 2);
    EXPECT_DOUBLE_EQ(expected[3].score, (9.5 + 5.0) / 2);
    EXPECT_DOUBLE_EQ(expected[4].score, (9.7 + 9.75) / 2);
}
