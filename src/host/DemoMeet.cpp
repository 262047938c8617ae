// Demo mode: a sample roster with two sessions, four rotation groups and one
// random judge entry per athlete and event, and the generated scores that the
// results show where real ones are missing.

#include "host/DemoMeet.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cmath>

#include "host/HostController.h"
#include "model/Clock.h"
#include "model/Json.h"
#include "model/Log.h"
#include "model/Roster.h"
#include "model/ScoreBook.h"
#include "model/SessionPlan.h"
#include "model/Texts.h"

namespace corvexa {

namespace {

constexpr std::array<const char16_t*, 4> kCategoryBlocks{u"Bronze 6-7", u"Bronze 8-9", u"Silver 8-10", u"Silver 11-12"};
constexpr std::array<const char16_t*, 8> kFirstNames{u"Ava",  u"Mia",   u"Zoe",  u"Lena",
                                                     u"Nora", u"Chloe", u"Ella", u"Ruby"};
constexpr std::array<const char16_t*, 8> kLastNames{u"Parker", u"Reyes",  u"Novak", u"Fischer",
                                                    u"Okafor", u"Larsen", u"Moreau", u"Tanaka"};
constexpr int kFirstBib = 1001;

// bounded() leaves out its upper bound, so the index runs from 0 to 7.
QString pick(const std::array<const char16_t*, 8>& table)
{
    return QString::fromUtf16(table[QRandomGenerator::global()->bounded(int(table.size()))]);
}

// A uniform real number from lo to hi, both ends included.
double uniformClosed(double lo, double hi)
{
    // Doubles hold whole numbers exactly up to 2^53, so the division adds no rounding. The bound
    // is steps + 1 because bounded() excludes it: this way u can be exactly 1 and hi can be
    // reached.
    constexpr quint64 steps = quint64(1) << 53;
    const double u = double(QRandomGenerator::global()->bounded(steps + 1)) / double(steps);
    return lo + (hi - lo) * u;
}

// Base scores of the per-category sample results.
double demoResultsBase(EventType event)
{
    switch (event) {
    case EventType::vault: return 9.6;
    case EventType::bars: return 9.35;
    case EventType::beam: return 9.3;
    case EventType::floor: return 9.55;
    default: return 9.2;
    }
}

// Base scores of the generated event results that the results screens show.
double cachedResultsBase(EventType event)
{
    switch (event) {
    case EventType::vault: return 9.5;
    case EventType::bars: return 9.35;
    case EventType::beam: return 9.3;
    case EventType::floor: return 9.45;
    default: return 9.2;
    }
}

void sortBestFirst(QList<RankedAthlete>& pairs)
{
    // Stable, so athletes with equal scores stay in the order they were added, which is roster
    // order.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const RankedAthlete& a, const RankedAthlete& b) { return a.score > b.score; });
}

} // namespace

// The roster, plan and scores are held by reference and read again after each change, so they must
// outlive this object, and the callbacks must update those same objects.
DemoMeet::DemoMeet(Roster& roster, const SessionPlan& plan, const ScoreBook& scores, Changes changes)
    : roster_(roster)
    , plan_(plan)
    , scores_(scores)
    , changes_(std::move(changes))
{
}

// The order matters: sessions and groups copy athlete ids, and score entries are made from each
// athlete's events and the active session, so the athletes come first and the entries last.
void DemoMeet::fill()
{
    changes_.loadAthletes(makeAthletes(8));
    const QSet<EventType> events{EventType::vault, EventType::bars, EventType::beam, EventType::floor};
    // The events are written straight into the roster, past the loading callback, so
    // athletesChanged() has to follow to make the change known.
    for (Athlete& athlete : roster_.athletes())
        athlete.events = events;
    changes_.athletesChanged();
    makeDefaultSession();
    // A session that is already active is left active; otherwise the first in the plan is chosen.
    if (!plan_.activeID() && !plan_.sessions().isEmpty())
        changes_.setActiveSessionID(plan_.sessions().first().id);
    makeGroups();
    makeScoreLogs();
}

QList<Athlete> DemoMeet::makeAthletes(int perCategory)
{
    QList<Athlete> athletes;
    // The bib runs on across the categories: 8 athletes in each of the 4 blocks take 1001 to 1032,
    // so no two share a number.
    int bib = kFirstBib;
    for (const char16_t* block : kCategoryBlocks) {
        for (int d = 0; d < perCategory; ++d) {
            Athlete a;
            a.id = QUuid::createUuid();
            a.firstName = pick(kFirstNames);
            // The counter restarts in each category, so it tells names apart within one block but
            // not across blocks.
            a.lastName = pick(kLastNames) + u'-' + QString::number(d);
            a.club = QStringLiteral("Demo Gym");
            a.level = QStringLiteral("4");
            // The upper bound is excluded, so ages run from 7 to 12.
            a.age = QRandomGenerator::global()->bounded(7, 13);
            a.bibNumber = bib++;
            a.ageCategory = QString::fromUtf16(block);
            athletes.push_back(a);
        }
    }
    return athletes;
}

void DemoMeet::makeDefaultSession()
{
    if (!plan_.sessions().isEmpty())
        return;
    // Both sessions get this same full list, so every athlete is in each of them.
    QList<QUuid> everyone;
    for (const Athlete& athlete : roster_.athletes())
        everyone.push_back(athlete.id);
    QList<MeetSession> made;
    for (const QString& name : {QStringLiteral("Session 1"), QStringLiteral("Session 2")}) {
        MeetSession session;
        session.id = QUuid::createUuid();
        session.name = name;
        session.athleteIDs = everyone;
        session.status = SessionStatus::planned;
        made.push_back(session);
    }
    changes_.setSessions(made);
}

void DemoMeet::makeGroups()
{
    if (!plan_.groups().isEmpty())
        return;
    // The minimum of 16 keeps the size at 4 or more, so the loop's step can't be 0. With 32
    // athletes the size is 8, which makes 4 groups; with 10 it is 4, which makes groups of 4, 4
    // and 2.
    const qsizetype size = std::max<qsizetype>(roster_.athletes().size(), 16) / 4;
    QList<PersistentGroup> groups;
    for (qsizetype start = 0; start < roster_.athletes().size(); start += size)
        groups.push_back(makeGroup(int(groups.size()), roster_.athletes().mid(start, size)));
    changes_.setGroups(groups);
    logItems(QStringLiteral("🧪 Demo groups created:"), QString::number(groups.size()));
}

PersistentGroup DemoMeet::makeGroup(int index, const QList<Athlete>& athletes)
{
    PersistentGroup group;
    group.id = QUuid::createUuid();
    // The text carries a printf-style placeholder, which QString::arg() would not fill, so it is
    // replaced as plain text. Index 0 is shown as number 1.
    group.name = localizedText(QStringLiteral("Group %lld")).replace(QStringLiteral("%lld"), QString::number(index + 1));
    for (const Athlete& athlete : athletes)
        group.athleteIDs.push_back(athlete.id);
    group.currentEvent = EventType::unassigned;
    group.status = GroupStatus::unassigned;
    return group;
}

void DemoMeet::makeScoreLogs()
{
    // This method can be called without fill(), so it picks a session itself. The plan is asked
    // again afterwards: with no session to activate there is still no id, and the entries, which
    // each need one, are not made.
    if (!plan_.activeID())
        changes_.setActiveSessionID(plan_.sessions().isEmpty() ? std::nullopt : std::optional<QUuid>(plan_.sessions().first().id));
    if (!plan_.activeID())
        return;
    // Starts from the entries already there, since the callback is handed the whole list; a second
    // call therefore adds another set. For 32 athletes on 4 events, one call adds 128.
    QList<ScoreLog> logs = scores_.logs();
    const Date now = Clock::nowDate();
    for (const Athlete& athlete : roster_.athletes()) {
        for (EventType event : sortedEvents(athlete.events)) {
            ScoreLog log;
            log.id = QUuid::createUuid();
            log.athleteID = athlete.id;
            log.judgeID = QUuid::createUuid(); // a judge of its own: the score rule finds one judge
            log.apparatus = event;
            log.value = uniformClosed(8.8, 9.7);
            log.submittedAt = now;
            log.kind = ScoreEntryKind::normal;
            log.judgeSlot = JudgeSlot::A;
            log.deviceID = uuidText(QUuid::createUuid());
            log.sessionID = *plan_.activeID();
            logs.push_back(log);
        }
    }
    changes_.setScoreLogs(logs);
}

QMap<QString, QList<RankedAthlete>> DemoMeet::results(EventType event)
{
    // Asking for results on an empty roster fills the whole sample meet first, so this call can
    // change the meet.
    if (roster_.athletes().isEmpty())
        fill();
    const double base = demoResultsBase(event);
    QMap<QString, QList<RankedAthlete>> results;
    const QMap<QString, QList<Athlete>> byCategory = groupAthletesByCategory(roster_.athletes());
    for (auto it = byCategory.cbegin(); it != byCategory.cend(); ++it) {
        QList<RankedAthlete> pairs;
        for (qsizetype i = 0; i < it.value().size(); ++i) {
            // Rounded to three decimals: a vault base of 9.6 with a draw of 0.01234 gives 9.61234,
            // times 1000 is 9612.34, rounded to 9612, and so 9.612.
            const double score = std::round((base + uniformClosed(-0.15, 0.15)) * 1000.0) / 1000.0;
            pairs.emplaceBack(it.value(), i, score);
        }
        sortBestFirst(pairs);
        results.insert(it.key(), pairs);
    }
    return results;
}

QList<RankedAthlete> DemoMeet::cachedResults(EventType event)
{
    // The kept scores are looked at before the real ones, so once drawn for an event they are
    // returned until forgetCached() is called.
    if (const auto cached = cached_.constFind(event); cached != cached_.cend())
        return *cached;
    const QList<RankedAthlete> real = changes_.realScores(event);
    // One score above zero is enough to return the real list, zeros included. It is not kept, so
    // the next call asks for it afresh.
    if (std::any_of(real.cbegin(), real.cend(), [](const RankedAthlete& p) { return p.score > 0; }))
        return real;
    QList<RankedAthlete> pairs;
    const double base = cachedResultsBase(event);
    for (qsizetype i = 0; i < roster_.athletes().size(); ++i)
        if (roster_.athletes().at(i).events.contains(event))
            pairs.emplaceBack(roster_.athletes(), i, base - uniformClosed(0.0, 0.7));
    // An empty list is not kept, so a later call can still draw scores once athletes have this
    // event.
    if (pairs.isEmpty())
        return pairs;
    sortBestFirst(pairs);
    cached_.insert(event, pairs);
    return pairs;
}

QMap<QString, QList<Athlete>> DemoMeet::groupAthletesByCategory(const QList<Athlete>& athletes)
{
    QMap<QString, QList<Athlete>> groups;
    // Athletes without a category share one group. The map orders the groups by name, and within a
    // group the roster order stays.
    for (const Athlete& athlete : athletes)
        groups[athlete.ageCategory.value_or(QStringLiteral("Unassigned"))].push_back(athlete);
    return groups;
}

} // namespace corvexa
