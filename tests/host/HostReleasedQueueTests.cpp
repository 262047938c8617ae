// Released queue delivery and the athlete lists sent to the judges of an
// event, over the real loopback link.

#include <gtest/gtest.h>

#include "HostTestSupport.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

class HostReleasedQueues : public FourAthleteHost {
protected:
    HostReleasedQueues()
        : FourAthleteHost({EventType::vault}, {EventType::vault, EventType::beam}, {EventType::beam}, {EventType::vault})
    {
    }

    std::unique_ptr<JudgeEnd> join(const QString& code, const QString& displayName = {})
    {
        auto judge = std::make_unique<JudgeEnd>(code, portOf(*host), displayName);
        EXPECT_TRUE(judge->waitJoined());
        return judge;
    }

    QList<QUuid> ids(const QList<Athlete>& athletes) const
    {
        QList<QUuid> out;
        for (const Athlete& a : athletes)
            out.push_back(a.id);
        return out;
    }

    // Activates a session of these athletes; its released queues start afresh.
    void activateSessionOf(const QList<QUuid>& athleteIDs)
    {
        MeetSession session;
        session.id = QUuid::createUuid();
        session.name = QStringLiteral("Session 1");
        session.athleteIDs = athleteIDs;
        session.status = SessionStatus::active;
        host->setSessions({session});
        host->activateSession(session.id);
    }
};

} // namespace

TEST_F(HostReleasedQueues, ReleasedListFollowsTheRosterAndLeavesOutScratched)
{
    // Without any session the list is every unscratched athlete carrying the
    // event, in roster order, whatever the event's queue holds.
    EXPECT_EQ(ids(host->releasedAthletes(EventType::vault)), (QList<QUuid>{ada.id, bea.id}));
    QMap<QString, QList<QUuid>> queues{{QStringLiteral("beam"), {cy.id, ada.id, scratched.id}},
                                       {QStringLiteral("vault"), {bea.id}}};
    host->restoreReleasedQueues(queues);
    EXPECT_EQ(ids(host->releasedAthletes(EventType::beam)), (QList<QUuid>{bea.id, cy.id}));
    EXPECT_EQ(ids(host->releasedAthletes(EventType::vault)), (QList<QUuid>{ada.id, bea.id}));
    // While a session is active the queue decides: released in the order Cy,
    // Ada, Bea plus a scratched athlete, it lists them in roster order,
    // without the scratched one and only those of the session. An empty
    // queue is empty.
    activateSessionOf({ada.id, cy.id, scratched.id});
    host->restoreReleasedQueues({{QStringLiteral("beam"), {cy.id, ada.id, bea.id, scratched.id}}});
    EXPECT_TRUE(host->releasedAthletes(EventType::vault).isEmpty());
    EXPECT_EQ(ids(host->releasedAthletes(EventType::beam)), (QList<QUuid>{ada.id, cy.id}));
}

// Without a session the judges of an event get every athlete the dashboard
// shows on it, however the athletes were given the event or lost it, as soon
// as the list changes. While a session is active the queues decide, and an
// athlete's events change no list.
TEST_F(HostReleasedQueues, WithoutASessionJudgesGetTheEventsListAsSoonAsItChanges)
{
    Athlete numbered = cy;
    numbered.bibNumber = 3;
    ASSERT_FALSE(host->saveAthlete(numbered).has_value());
    RememberedAssignments::write({{QStringLiteral("B1"), EventType::beam}});
    auto judge = join(QStringLiteral("B1"));
    ASSERT_TRUE(assignJudge(*host, *judge, EventType::beam));
    const auto without = [](Athlete a, EventType event) {
        a.events.remove(event);
        return a;
    };
    struct Case {
        const char* change;
        std::function<void()> make;
        QList<QUuid> listed;
    };
    const QList<Case> cases{
        // A drop releases Ada to beam: Bea and Cy stay listed beside her.
        {"drop", [&] { host->assignAthleteToEvent(ada.id, EventType::beam); }, {ada.id, bea.id, cy.id}},
        {"editor takes the event off",
         [&] { ASSERT_FALSE(host->saveAthlete(without(host->roster().athletes().at(1), EventType::beam)).has_value()); },
         {ada.id, cy.id}},
        {"all events", [&] { host->assignAllEvents(QList<QUuid>{bea.id, scratched.id}); }, {ada.id, bea.id, cy.id}},
        {"scratch", [&] { host->toggleScratch(3); }, {ada.id, bea.id}},
        {"removal", [&] { host->removeAthletes({ada.id}); }, {bea.id}},
        {"scratch undone", [&] { host->toggleScratch(3); }, {bea.id, cy.id}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        judge->received.clear();
        c.make();
        ASSERT_TRUE(judge->roundTrip(*host));
        const auto lists = judge->payloads<m::EventAthletesList>();
        ASSERT_FALSE(lists.isEmpty());
        EXPECT_EQ(lists.last().event, EventType::beam);
        EXPECT_EQ(ids(lists.last().athletes), c.listed);
        EXPECT_EQ(ids(host->sessionAthletesOnEvent(EventType::beam)), c.listed);
    }

    // A session under way: the editor and all events change no judge's list.
    activateSessionOf({bea.id, cy.id});
    ASSERT_TRUE(judge->roundTrip(*host));
    judge->received.clear();
    ASSERT_FALSE(host->saveAthlete(without(host->roster().athletes().at(0), EventType::beam)).has_value());
    host->assignAllEvents(QList<QUuid>{cy.id});
    ASSERT_TRUE(judge->roundTrip(*host));
    EXPECT_TRUE(judge->payloads<m::EventAthletesList>().isEmpty());
}

// An event's list goes to the devices told that event only: not to a
// device of another event, one without an event, nor a peer that is no
// judge device.
TEST_F(HostReleasedQueues, AListGoesOnlyToTheDevicesToldItsEvent)
{
    auto vaultJudge = join(QStringLiteral("V1"));
    auto beamJudge = join(QStringLiteral("B1"));
    auto idle = join(QStringLiteral("N1"));
    auto viewer = join(QStringLiteral("X"), QStringLiteral("SCOREBOARD-lobby"));
    ASSERT_TRUE(assignJudge(*host, *vaultJudge, EventType::vault));
    ASSERT_TRUE(assignJudge(*host, *beamJudge, EventType::beam));
    idle->hello();
    ASSERT_TRUE(waitUntil([&] { return judgeRecord(*host, QStringLiteral("N1")) != nullptr; }));
    for (JudgeEnd* end : {vaultJudge.get(), beamJudge.get(), idle.get(), viewer.get()}) {
        ASSERT_TRUE(end->roundTrip(*host));
        end->received.clear();
    }

    LogCapture log;
    host->assignAthleteToEvent(cy.id, EventType::vault);
    for (JudgeEnd* end : {vaultJudge.get(), beamJudge.get(), idle.get(), viewer.get()})
        ASSERT_TRUE(end->roundTrip(*host));
    const auto lists = vaultJudge->payloads<m::EventAthletesList>();
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists.at(0).event, EventType::vault);
    EXPECT_EQ(ids(lists.at(0).athletes), (QList<QUuid>{ada.id, bea.id, cy.id}));
    for (JudgeEnd* end : {beamJudge.get(), idle.get(), viewer.get()})
        EXPECT_FALSE(end->first(MessageType::eventAthletesList).has_value());
    EXPECT_TRUE(log.contains(u"📡 Released queue sent for vault: 3 athletes | connected judges: 1"_s));
    // A change that leaves the list as it was sends nothing.
    host->assignAthleteToEvent(cy.id, EventType::vault);
    ASSERT_TRUE(vaultJudge->roundTrip(*host));
    EXPECT_EQ(vaultJudge->payloads<m::EventAthletesList>().size(), 1);
}

// The director takes an athlete off an event: she leaves the event's queue
// (the queue goes with its last athlete) and the devices' list.
TEST_F(HostReleasedQueues, WithdrawingAnAthleteTakesHerOffTheQueueAndTheList)
{
    auto judge = join(QStringLiteral("V1"));
    ASSERT_TRUE(assignJudge(*host, *judge, EventType::vault));
    const auto listed = [&] {
        const auto lists = judge->payloads<m::EventAthletesList>();
        return lists.isEmpty() ? QList<QUuid>{} : ids(lists.last().athletes);
    };
    activateSessionOf({ada.id, bea.id, cy.id}); // it releases nobody yet
    ASSERT_TRUE(judge->roundTrip(*host));
    EXPECT_TRUE(listed().isEmpty());
    host->restoreReleasedQueues({{QStringLiteral("vault"), {ada.id, bea.id}}, {QStringLiteral("beam"), {cy.id}}});
    host->withdrawAthleteFromEvent(cy.id, EventType::bars); // not on it: the queues stay
    ASSERT_TRUE(judge->roundTrip(*host));
    EXPECT_EQ(listed(), (QList<QUuid>{ada.id, bea.id}));

    host->withdrawAthleteFromEvent(cy.id, EventType::beam);
    EXPECT_FALSE(host->releasedQueues().releasedAthleteIDsByEvent().contains(EventType::beam));
    EXPECT_FALSE(host->roster().athletes().at(2).events.contains(EventType::beam));
    host->withdrawAthleteFromEvent(ada.id, EventType::vault);
    EXPECT_EQ(host->releasedQueues().releasedAthleteIDsByEvent().value(EventType::vault), QSet<QUuid>{bea.id});
    ASSERT_TRUE(judge->roundTrip(*host));
    EXPECT_EQ(listed(), QList<QUuid>{bea.id});
}
