#pragma once
// Window tests of the session views: a real host controller on the loopback
// link with scripted dialogs, a small roster in two clubs and two levels,
// and helpers to build sessions and groups.

#include <QAbstractButton>
#include <QTest>

#include "../support/GuiTestContext.h"
#include "host/HostController.h"
#include "model/MeetSession.h"
#include "sessions/SessionFlowWindowController.h"

namespace corvexa::testing {

inline Athlete rosterAthlete(const QString& first, const QString& last, const QString& club, const QString& level,
                             std::optional<int> bib = std::nullopt)
{
    Athlete a = testAthlete(first, last);
    a.club = club;
    a.level = level;
    a.bibNumber = bib;
    return a;
}

// Runs what the views queued for the next turns of the event loop.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

inline PersistentGroup group(const QString& name, const QList<QUuid>& athletes,
                             EventType event = EventType::unassigned)
{
    PersistentGroup g;
    g.id = QUuid::createUuid();
    g.name = name;
    g.athleteIDs = athletes;
    g.currentEvent = event;
    return g;
}

inline MeetSession session(const QString& name, const QList<PersistentGroup>& groups,
                           SessionStatus status = SessionStatus::planned, std::optional<Date> start = std::nullopt)
{
    MeetSession s = MeetSession::fromWorkingGroups(name, start, std::nullopt, groups);
    s.status = status;
    return s;
}

// Sessions compare by everything they store.
inline bool sameSessions(const QList<MeetSession>& a, const QList<MeetSession>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (JsonCodec<MeetSession>::encode(a.at(i)) != JsonCodec<MeetSession>::encode(b.at(i)))
            return false;
    return true;
}

class SessionsTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // Ada and Bea: Northside, Level 4; Cleo: Riverside, Level 5; Dana: no club, Level 4.
        roster = {rosterAthlete(QStringLiteral("Ada"), QStringLiteral("Ames"), QStringLiteral("Northside"),
                                QStringLiteral("Level 4"), 101),
                  rosterAthlete(QStringLiteral("Bea"), QStringLiteral("Burns"), QStringLiteral("Northside"),
                                QStringLiteral("Level 4"), 102),
                  rosterAthlete(QStringLiteral("Cleo"), QStringLiteral("Cruz"), QStringLiteral("Riverside"),
                                QStringLiteral("Level 5")),
                  rosterAthlete(QStringLiteral("Dana"), QStringLiteral("Diaz"), QString(), QStringLiteral("Level 4"), 104)};
        host().setAthletes(roster);
    }

    QUuid id(int index) const { return roster.at(index).id; }
    SessionFlowWindowController& flow() { return SessionFlowWindowController::shared(ctx()); }
    // Stores sessions as the host would hold them; the one named active is
    // deployed as the director would (its groups become the working groups).
    // A session still running from before is deleted first, which leaves the
    // host with none active.
    void storeSessions(const QList<MeetSession>& sessions, std::optional<QUuid> active = std::nullopt)
    {
        if (const std::optional<QUuid> running = host().sessionPlan().activeID())
            host().deleteSession(*running);
        ASSERT_FALSE(host().sessionPlan().activeID().has_value());
        host().setSessions(sessions);
        if (active) {
            host().activateSession(*active);
            ASSERT_EQ(host().sessionPlan().activeID(), active);
        }
    }

    QList<Athlete> roster;
};

template <class T = QAbstractButton>
T* child(QWidget* parent, const QString& name)
{
    return parent ? parent->findChild<T*>(name) : nullptr;
}

} // namespace corvexa::testing
