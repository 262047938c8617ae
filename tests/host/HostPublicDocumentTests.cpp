// The public results document of a small meet against its hand-written
// JSON, and the meet document that the save command writes.

#include <gtest/gtest.h>

#include <QTimeZone>

#include "HostTestSupport.h"
#include "../support/PublishingTestSupport.h"

using namespace corvexa;
using namespace corvexa::testing;
using namespace Qt::StringLiterals;

namespace {

ScoreLog judgeEntry(const QUuid& athlete, EventType event, double value, ScoreEntryKind kind = ScoreEntryKind::normal)
{
    ScoreLog log;
    log.id = QUuid::createUuid();
    log.athleteID = athlete;
    log.judgeID = QUuid::createUuid();
    log.apparatus = event;
    log.value = value;
    log.kind = kind;
    return log;
}

Athlete athlete(const char* id, const QString& first, const QString& last, const QString& club, const QString& level)
{
    Athlete a;
    a.id = QUuid::fromString(QLatin1String(id));
    a.firstName = first;
    a.lastName = last;
    a.club = club;
    a.level = level;
    return a;
}

const char* kAda = R"({"id":"00000000-0000-0000-0000-0000000000A1","firstName":"Ada","lastName":"Lind","club":"Flyers","level":"Level 4","federationID":"US1","ageCategory":"4 Junior","group":"G1"})";
const char* kBea = R"({"id":"00000000-0000-0000-0000-0000000000A2","firstName":"Bea","lastName":"Moss","club":"Flyers","level":"Level 4"})";
const char* kCy = R"({"id":"00000000-0000-0000-0000-0000000000A3","firstName":"Cy","lastName":"Nord","club":"Stars","level":"4","heat":"H1"})";

class HostPublicDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHostEnvironment();
        Meet meet = testMeet();
        meet.events = {EventType::vault, EventType::bars, EventType::beam, EventType::unassigned};
        host = makeHost(meet);
        Clock::setNowForTesting([] { return QDateTime(QDate(2025, 3, 8), QTime(12, 34, 56), QTimeZone::utc()); });
    }
    void TearDown() override { Clock::setNowForTesting({}); }

    // Ada and Bea tie on vault; Bea's beam has a judge's corrected value that
    // was never applied; Cy is scratched yet scored on beam, with a corrected
    // neutral deduction of 0.
    void scoreSmallMeet()
    {
        ada.federationID = u"US1"_s;
        ada.ageCategory = u"4 Junior"_s;
        ada.group = u"G1"_s;
        cy.heat = u"H1"_s;
        cy.isScratched = true;
        host->setAthletes({ada, bea, cy});

        MeetSession morning;
        morning.id = QUuid::createUuid();
        morning.name = u"Morning"_s;
        morning.startTime = 3600;
        MeetSession evening = morning;
        evening.id = QUuid::createUuid();
        evening.name = u"Evening"_s;
        evening.startTime = 7200;
        host->setSessions({morning, evening});

        QList<ScoreLog> logs = twoJudges(ada.id, EventType::vault, 9.25) + twoJudges(bea.id, EventType::vault, 9.25);
        QList<ScoreLog> beaBeam = twoJudges(bea.id, EventType::beam, 9.5);
        beaBeam[1].correctedValue = 9.0;
        logs += beaBeam;
        logs += twoJudges(cy.id, EventType::beam, 8.75);
        ScoreLog deduction = judgeEntry(cy.id, EventType::beam, 0.0, ScoreEntryKind::neutralDeduction);
        deduction.isCorrected = true;
        logs.push_back(deduction);
        // The evening session was on when the meet was saved for a resume.
        restoreKeepingRoster(*host, [&](MeetSnapshot& s) {
            s.activeSessionID = evening.id;
            s.scoreLogs = logs;
            s.finalResults = finalizedResultsOf(logs); // each final made before the restart
        });
    }

    Athlete ada = athlete("00000000-0000-0000-0000-0000000000A1", u"Ada"_s, u"Lind"_s, u"Flyers"_s, u"Level 4"_s);
    Athlete bea = athlete("00000000-0000-0000-0000-0000000000A2", u"Bea"_s, u"Moss"_s, u"Flyers"_s, u"Level 4"_s);
    Athlete cy = athlete("00000000-0000-0000-0000-0000000000A3", u"Cy"_s, u"Nord"_s, u"Stars"_s, u"4"_s);
    std::unique_ptr<HostController> host;
};

} // namespace

TEST_F(HostPublicDocument, SmallMeetAgainstItsJson)
{
    scoreSmallMeet();
    const QString row = uR"({"position":%1,"athlete":%2,"score":%3,"wasEdited":%4})"_s;
    auto r = [&](int position, const char* athleteJson, const char* score, bool edited) {
        return row.arg(position).arg(QLatin1String(athleteJson), QLatin1String(score),
                                     edited ? u"true"_s : u"false"_s);
    };
    const QString expected =
        uR"({"meet":{"id":"6E1C4C1B-9B0E-4C55-A0F5-2B2D8A0C1001","name":"Spring Open","location":"","startDate":"2001-01-01T00:00:00Z","hostGym":"Corvexa Host"},"program":"wag","events":[)"_s
        + uR"({"event":"vault","session":"","results":[)"_s
        + r(1, kAda, "9.25", false) + u',' + r(1, kBea, "9.25", false) + u"]},"_s
        + uR"({"event":"beam","session":"","results":[)"_s
        + r(1, kBea, "9.5", true) + u',' + r(2, kCy, "8.75", false) + u"]}"_s
        + uR"(],"sessions":[],"generatedAt":"2025-03-08T12:34:56Z"})"_s;

    // Nobody has a final on every event of the meet (vault, bars, beam): no
    // all-around block. Each event's rows run division by division (Ada's
    // "4 Junior", then the "Unassigned" of Bea and Cy), each placed in hers.
    const MeetPublicPayload payload = host->results().makePublicPayload();
    EXPECT_EQ(QString::fromUtf8(encodeText(payload)), QString::fromUtf8(dumpJson(parseJson(expected.toUtf8()))));
    // The preview and the publisher read the same blocks one by one.
    EXPECT_TRUE(host->results().publicEventResults().results.isEmpty());
    EXPECT_EQ(encodeText(host->results().makePublicResultRows(EventType::beam)), encodeText(payload.events.at(1)));
    EXPECT_TRUE(host->results().makePublicResultRows(EventType::bars).results.isEmpty());
}

// Cy, scratched, has the best beam and the best total; Ada's and Bea's
// beams are 9.4 on paper, one of them (9.2 + 9.6) / 2 in a double.
TEST_F(HostPublicDocument, TiesShareAPositionAndAScratchedAthleteComesAfterEveryoneElse)
{
    cy.isScratched = true;
    host->setAthletes({ada, bea, cy});
    restoreKeepingRoster(*host, [&](MeetSnapshot& s) {
        s.scoreLogs = twoJudges(cy.id, EventType::beam, 9.9) + twoJudges(ada.id, EventType::beam, 9.4);
        s.scoreLogs.push_back(judgeEntry(bea.id, EventType::beam, 9.2));
        s.scoreLogs.push_back(judgeEntry(bea.id, EventType::beam, 9.6));
        s.finalResults = finalizedResultsOf(s.scoreLogs);
    });

    QStringList ranked;
    for (const RankedAthlete& r : host->results().rankAthletesForEvent(EventType::beam))
        ranked.push_back(r.athlete().firstName);
    EXPECT_EQ(ranked, (QStringList{u"Ada"_s, u"Bea"_s, u"Cy"_s}));

    const auto positions = [](const PublicEventResults& block) {
        QStringList out;
        for (const PublicResultRow& row : block.results)
            out.push_back(QString::number(row.position) + u' ' + row.athlete.firstName);
        return out;
    };
    // Beam alone: no all-around (an all-around place needs a final on every
    // event of the meet).
    const MeetPublicPayload payload = host->results().makePublicPayload();
    ASSERT_EQ(payload.events.size(), 1);
    EXPECT_EQ(positions(payload.events.at(0)), (QStringList{u"1 Ada"_s, u"1 Bea"_s, u"3 Cy"_s})); // beam
    EXPECT_EQ(encodeText(host->results().makePublicResultRows(EventType::beam)), encodeText(payload.events.at(0)));
    EXPECT_TRUE(host->results().publicEventResults().results.isEmpty());
}

TEST_F(HostPublicDocument, ABlockNamesTheFirstSessionThatListsAllItsAthletes)
{
    scoreSmallMeet(); // vault: Ada and Bea; beam: Bea and Cy
    MeetSession morning;
    morning.id = QUuid::createUuid();
    morning.name = u"Morning"_s;
    morning.startTime = 3600;
    morning.athleteIDs = {ada.id, bea.id};
    MeetSession afternoon = morning;
    afternoon.id = QUuid::createUuid();
    afternoon.name = u"Afternoon"_s;
    afternoon.startTime = 7200;
    afternoon.athleteIDs = {cy.id};
    MeetSession everyone = morning;
    everyone.id = QUuid::createUuid();
    everyone.name = u"Whole Day"_s;
    everyone.startTime = 10800;
    everyone.athleteIDs = {cy.id, bea.id, ada.id};

    struct Case {
        const char* what;
        QList<MeetSession> sessions;
        QString vault;
        std::optional<Date> vaultDate;
        QString beam;
        std::optional<Date> beamDate;
    };
    const Case cases[] = {
        {"no session", {}, u""_s, std::nullopt, u""_s, std::nullopt},
        {"one session listing every ranked athlete", {everyone}, u"Whole Day"_s, 10800, u"Whole Day"_s, 10800},
        // Beam's rows come from both sessions: no session is named for it.
        {"two sessions", {morning, afternoon}, u"Morning"_s, 3600, u""_s, std::nullopt},
        {"the first session that lists them all", {afternoon, morning, everyone}, u"Morning"_s, 3600, u"Whole Day"_s,
         10800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host->setSessions(c.sessions);
        const PublicEventResults vault = host->results().makePublicResultRows(EventType::vault);
        const PublicEventResults beam = host->results().makePublicResultRows(EventType::beam);
        EXPECT_EQ(vault.session, c.vault);
        EXPECT_EQ(vault.sessionDate, c.vaultDate);
        EXPECT_EQ(beam.session, c.beam);
        EXPECT_EQ(beam.sessionDate, c.beamDate);
        // The all-around block keeps its own label.
        EXPECT_EQ(host->results().publicEventResults().session, u"AA"_s);
    }
}

TEST_F(HostPublicDocument, MeetWithoutScoresAndItsOwnPlaceAndGym)
{
    Meet meet = host->meet();
    meet.location = u"Springfield"_s;
    meet.hostGym = u"Flyers Gym"_s;
    host->setMeet(meet);
    host->setAthletes({ada, bea});

    const MeetPublicPayload empty = host->results().makePublicPayload();
    EXPECT_TRUE(empty.events.isEmpty());
    EXPECT_TRUE(empty.sessions.isEmpty());
    EXPECT_EQ(empty.meet.location, u"Springfield"_s);
    EXPECT_EQ(empty.meet.hostGym, u"Flyers Gym"_s);
    EXPECT_TRUE(host->results().publicEventResults().results.isEmpty());
    EXPECT_EQ(host->results().publicEventResults().session, u"AA"_s);

    // One judge is not a final; a final on one event alone is no all-around.
    restoreScoreLogs(*host, QList<ScoreLog>{judgeEntry(ada.id, EventType::vault, 9.0)}
                                + twoJudges(bea.id, EventType::beam, 9.1));
    const MeetPublicPayload one = host->results().makePublicPayload();
    ASSERT_EQ(one.events.size(), 1);
    EXPECT_EQ(one.events[0].event, EventType::beam);
    ASSERT_EQ(one.events[0].results.size(), 1);
    EXPECT_EQ(one.events[0].results[0].score, 9.1);
    EXPECT_EQ(one.events[0].session, QString());
    EXPECT_FALSE(one.events[0].sessionDate.has_value());
    EXPECT_EQ(host->results().publicSlug(), u"spring-open-6e1c"_s);
}

TEST_F(HostPublicDocument, MeetDocumentOfTheLiveState)
{
    Meet meet = host->meet();
    meet.events = {EventType::vault, EventType::allAround, EventType::beam, EventType::unassigned};
    meet.startDate = 1000; // set up long before the save
    Judge judge;
    judge.id = QUuid::createUuid();
    judge.name = u"Maria"_s;
    meet.judges = {judge};
    meet.location = u"Springfield"_s;
    meet.endDate = 90000;
    meet.federation = FederationType::nga;
    host->setMeet(meet);
    scoreSmallMeet();

    // The judge devices of the meet, as a resume brings them back.
    ConnectedJudgeSnapshot floorDevice;
    floorDevice.id = QUuid::createUuid();
    floorDevice.deviceCode = u"F1"_s;
    floorDevice.assignedEvents = {EventType::floor};
    ConnectedJudgeSnapshot noEvent = floorDevice;
    noEvent.id = QUuid::createUuid();
    noEvent.deviceCode = u"N1"_s;
    noEvent.assignedEvents = {};
    ConnectedJudgeSnapshot twoEvents = floorDevice;
    twoEvents.id = QUuid::createUuid();
    twoEvents.deviceCode = u""_s; // an empty code still counts
    twoEvents.assignedEvents = {EventType::floor, EventType::bars};
    restoreKeepingRoster(*host, [&](MeetSnapshot& s) { s.judges = {floorDevice, noEvent, twoEvents}; });
    ASSERT_EQ(host->connectedJudges().size(), 3);
    host->addGroup();

    const QByteArray before = encodeText(host->makeSnapshot().athletes) + encodeText(host->scoreBook().logs());
    LogCapture log;
    const MeetDocument doc = host->makeMeetDocument();
    EXPECT_TRUE(log.contains(u"🧠 CURRENT judges COUNT: 1"_s));

    EXPECT_EQ(doc.id, meet.id);
    EXPECT_EQ(doc.name, u"Spring Open"_s);
    EXPECT_EQ(doc.createdAt, 1000);
    EXPECT_EQ(doc.lastModified, dateFromDateTime(Clock::now()));
    EXPECT_EQ(doc.events, (QList<EventType>{EventType::vault, EventType::beam}));
    EXPECT_EQ(doc.athletes.size(), 3); // scratched athletes too
    EXPECT_EQ(doc.judges, meet.judges);
    EXPECT_EQ(doc.rememberedJudgeDevices,
              (QList<RememberedJudgeDevice>{{u"F1"_s, EventType::floor}, {u""_s, EventType::bars}}));
    EXPECT_EQ(doc.groups, host->sessionPlan().groups());
    EXPECT_EQ(encodeText(doc.sessions), encodeText(host->sessionPlan().sessions()));
    EXPECT_EQ(encodeText(doc.confirmedScores), encodeText(host->scoreBook().logs())); // deductions and corrections too
    EXPECT_EQ(doc.documentVersion, MeetDocument::kCurrentVersion);
    EXPECT_EQ(doc.location, u"Springfield"_s);
    EXPECT_FALSE(doc.hostGym.has_value());
    EXPECT_EQ(doc.endDate, 90000);
    EXPECT_EQ(doc.federation, FederationType::nga);
    EXPECT_EQ(encodeText(host->makeSnapshot().athletes) + encodeText(host->scoreBook().logs()), before);

    // A demo meet, which starts on an empty roster.
    host->setAthletes({});
    host->startDemoMode();
    ASSERT_TRUE(host->isDemoMode());
    host->makeMeetDocument();
    EXPECT_TRUE(log.contains(u"⚠️ Demo meet not saved"_s));
}
