/*
 * Builds one fixed meet, loads it into a host and hands back a copy, so that tests can compare
 * what a window shows with ids made at run time. The athletes are made first, because sessions and
 * groups refer to them by id. The returned copy does not follow later changes in the host. After
 * changing state, a test runs the event loop through the helper at the end before it reads a
 * window.
 */
#pragma once
// A small meet on a real host controller for the printing windows' tests:
// two sessions with rotation groups (the morning one with a start time, the
// afternoon one without), athletes with and without bibs, two coaches and
// two judges.

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include "../support/GuiTestContext.h"
#include "PrintingTestSupport.h"

namespace corvexa::testing {

struct SmallMeet {
    QList<Athlete> athletes; // roster order
    MeetSession morning;
    MeetSession afternoon;
    // The morning starts 3600 after the meet, so a test can tell which of the two dates a window
    // has picked up.
    Date meetStart = 700000000;
    Date morningStart = 700003600;

    // The reference points into `athletes` and lasts as long as that list is unchanged. An unknown
    // name fails the test and gives a static blank athlete, so the reference stays valid.
    const Athlete& byFirst(const QString& first) const
    {
        for (const Athlete& a : athletes)
            if (a.firstName == first)
                return a;
        static const Athlete none;
        ADD_FAILURE() << "no athlete " << first.toStdString();
        return none;
    }
};

inline Athlete meetAthlete(const QString& first, const QString& last, std::optional<int> bib, const QString& club,
                           const QString& level)
{
    Athlete a;
    a.id = QUuid::createUuid();
    a.firstName = first;
    a.lastName = last;
    a.bibNumber = bib;
    a.club = club;
    a.level = level;
    a.events = {EventType::vault, EventType::beam};
    return a;
}

// Puts the small meet into `host` and returns what it put there.
inline SmallMeet loadSmallMeet(HostController& host)
{
    SmallMeet m;
    // Roster order differs from bib order on purpose.
    m.athletes = {meetAthlete(QStringLiteral("Cara"), QStringLiteral("Diaz"), 21, QStringLiteral("Northside"), QStringLiteral("Level 4")),
                  meetAthlete(QStringLiteral("Abby"), QStringLiteral("Berg"), 1, QStringLiteral("Northside"), QStringLiteral("Level 4")),
                  meetAthlete(QStringLiteral("Bea"), QStringLiteral("Cole"), 10, QStringLiteral("Eastside"), QStringLiteral("Level 4")),
                  meetAthlete(QStringLiteral("Dana"), QStringLiteral("Evans"), 32, QStringLiteral("Eastside"), QStringLiteral("Level 5")),
                  meetAthlete(QStringLiteral("Eve"), QStringLiteral("Fox"), std::nullopt, QStringLiteral("Westside"), QStringLiteral("Level 5"))};
    // Turns roster positions into ids, so the athlete list must be complete before the first call.
    auto ids = [&](std::initializer_list<int> at) {
        QList<QUuid> out;
        for (int i : at)
            out.push_back(m.athletes.at(i).id);
        return out;
    };
    auto group = [](const QString& name, const QList<QUuid>& members, EventType event) {
        PersistentGroup g;
        g.id = QUuid::createUuid();
        g.name = name;
        g.athleteIDs = members;
        g.currentEvent = event;
        return g;
    };
    m.morning.id = QUuid::createUuid();
    m.morning.name = QStringLiteral("Morning Session");
    m.morning.startTime = m.morningStart;
    m.morning.athleteIDs = ids({0, 1, 2});
    m.morning.groups = {group(QStringLiteral("Group 1"), ids({0, 1}), EventType::vault),
                        group(QStringLiteral("Group 2"), ids({2}), EventType::beam)};
    m.afternoon.id = QUuid::createUuid();
    m.afternoon.name = QStringLiteral("Afternoon Session");
    // Position 2, Bea, is in both sessions but in no afternoon group, which gives the tests a
    // shared athlete and one without a group.
    m.afternoon.athleteIDs = ids({2, 3, 4});
    m.afternoon.groups = {group(QStringLiteral("Group 3"), ids({3, 4}), EventType::floor)};

    // Starts from the host's current meet, so whatever is not set below keeps its value.
    Meet meet = host.meet();
    meet.name = QStringLiteral("Spring Open");
    meet.startDate = m.meetStart;
    meet.coaches = numberedCoaches(2);
    meet.judges = numberedJudges(2);
    host.setMeet(meet);
    host.setAthletes(m.athletes);
    host.setSessions({m.morning, m.afternoon});
    return m;
}

// Drops order and repeats, for comparing who is in a list; a duplicate needs a separate size
// check.
inline QSet<QUuid> idSet(const QList<Athlete>& athletes)
{
    QSet<QUuid> out;
    for (const Athlete& a : athletes)
        out.insert(a.id);
    return out;
}

inline QStringList firstNamesOf(const QList<Athlete>& athletes)
{
    QStringList out;
    for (const Athlete& a : athletes)
        out.push_back(a.firstName);
    return out;
}

// Lets queued calls and the zero-delay refreshes run.
inline void processQueued()
{
    // Several passes, because an event handled in one may queue a refresh that runs in the next.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace corvexa::testing
