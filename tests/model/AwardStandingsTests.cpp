// Standings kept between changes against the rankings worked out afresh:
// after every change, the same athletes in the same order with the same
// scores, and moves that bring a copy of the lists to the same rows, each
// row written from its own move, however many athletes changed at once.

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>

#include "model/AwardStandings.h"

#include "MeetTestData.h"

using namespace corvexa;
using namespace corvexa::testdata;

namespace {

const QList<EventType> kEvents{EventType::vault, EventType::bars, EventType::beam, EventType::floor};

using Listing = QHash<AwardDivision, QList<QPair<QUuid, double>>>;

Listing listing(const AwardGroups& groups)
{
    Listing out;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        for (const RankedAthlete& ranked : it.value())
            out[it.key()].push_back({ranked.athlete().id, ranked.score});
    return out;
}

AwardGroups freshGroups(const RankingSources& sources, const std::optional<EventType>& event,
                        const std::optional<MeetSession>& session)
{
    return groupByAwardDivision(event ? rankedAthletes(sources, *event, session)
                                      : allAroundRanking(sources, session));
}

// A small meet with many ties: few last names, few score values, two
// divisions and athletes without an age category, levels written in two
// ways that make one division; one scratched.
RankingSources tiedMeet()
{
    RankingSources sources;
    sources.scoringEvents = kEvents;
    const QStringList names{QStringLiteral("Lee"), QStringLiteral("ada"), QStringLiteral("Ång"), QStringLiteral("Lee")};
    for (int i = 0; i < 24; ++i) {
        std::optional<QString> category;
        if (i % 3 == 1)
            category = QStringLiteral("Senior");
        else if (i % 3 == 0)
            category = QStringLiteral("Junior");
        Athlete a = athlete(QStringLiteral("A%1").arg(i), names.at(i % names.size()),
                            i % 4 == 2 ? QStringLiteral("4") : QStringLiteral("Level 4"), category);
        a.isScratched = i == 5;
        sources.athletes.push_back(a);
    }
    return sources;
}

struct Case {
    const char* name;
    std::optional<EventType> event;
    bool inSession;
};

} // namespace

TEST(AwardStandings, FollowChangesOneByOneAsAFreshRankingWould)
{
    const Case cases[] = {
        {"beam", EventType::beam, false},
        {"all-around", std::nullopt, false},
        {"beam in a session", EventType::beam, true},
        {"all-around in a session", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RankingSources sources = tiedMeet();
        std::optional<MeetSession> session;
        if (c.inSession) {
            MeetSession s;
            s.id = QUuid::createUuid();
            for (qsizetype i = 0; i < sources.athletes.size(); i += 2)
                s.athleteIDs.push_back(sources.athletes.at(i).id);
            session = s;
        }
        AwardStandings standings(c.event, session);
        standings.rebuild(sources);
        // What a list following the moves shows, by division: each row
        // written from its move alone.
        Listing shown = listing(standings.groups());

        QRandomGenerator random(4242);
        // Many ties, and a final below 0, which is no score: neither ranks
        // the athlete on its event by it.
        const QList<double> values{8.5, 9.0, 9.0, 9.5, -1.0};
        for (int step = 0; step < 400; ++step) {
            // One to three athletes change before the standings hear of them.
            QList<QUuid> changed;
            const int count = 1 + random.bounded(3);
            for (int k = 0; k < count; ++k) {
                const Athlete& a = sources.athletes.at(random.bounded(int(sources.athletes.size())));
                changed.push_back(a.id);
                const EventType e = kEvents.at(random.bounded(int(kEvents.size())));
                const double value = values.at(random.bounded(int(values.size())));
                switch (random.bounded(5)) {
                case 0: // a judge's entry
                    sources.scoreLogs.push_back(entry(a.id, e, value, random.bounded(2) ? JudgeSlot::A : JudgeSlot::B));
                    break;
                case 1: // a final result, or the first one changed in its place
                    if (const auto found = std::find_if(sources.finalResults.begin(), sources.finalResults.end(),
                                                        [&](const FinalResult& r) {
                                                            return r.athleteID == a.id && r.apparatus == e;
                                                        });
                        found != sources.finalResults.end())
                        found->finalScore = value;
                    else
                        sources.finalResults.push_back(finalResult(a.id, e, value));
                    break;
                case 2: // the athlete's entries on the event go
                    sources.scoreLogs.removeIf(
                        [&](const ScoreLog& l) { return l.athleteID == a.id && l.apparatus == e; });
                    break;
                case 3: // a neutral deduction
                    sources.scoreLogs.push_back(deduction(a.id, e, 0.5));
                    break;
                default: // a final result taken back
                    sources.finalResults.removeIf(
                        [&](const FinalResult& r) { return r.athleteID == a.id && r.apparatus == e; });
                    break;
                }
            }
            const std::optional<QList<AwardStandings::Move>> moves = standings.update(sources, changed);
            ASSERT_TRUE(moves.has_value());
            for (const AwardStandings::Move& move : *moves) {
                QList<QPair<QUuid, double>>& rows = shown[move.division];
                ASSERT_TRUE(changed.contains(move.ranked.athlete().id));
                if (move.from >= 0) {
                    ASSERT_LT(move.from, rows.size());
                    EXPECT_EQ(rows.at(move.from).first, move.ranked.athlete().id);
                    rows.removeAt(move.from);
                }
                if (move.to >= 0) {
                    ASSERT_LE(move.to, rows.size());
                    rows.insert(move.to, {move.ranked.athlete().id, move.ranked.score});
                }
                if (rows.isEmpty())
                    shown.remove(move.division);
            }

            const Listing expected = listing(freshGroups(sources, c.event, session));
            ASSERT_EQ(listing(standings.groups()), expected) << "step " << step;
            ASSERT_EQ(shown, expected) << "step " << step;
            qsizetype total = 0;
            for (auto it = expected.cbegin(); it != expected.cend(); ++it)
                total += it->size();
            EXPECT_EQ(shown.size(), expected.size());
            EXPECT_EQ(standings.totalSize(), total);
        }
    }
}

TEST(AwardStandings, ARosterHoldingAnIdTwiceIsRankedWholeAndNotFollowed)
{
    RankingSources sources = tiedMeet();
    sources.athletes.push_back(sources.athletes.at(0)); // the same athlete once more
    for (const Athlete& a : sources.athletes)
        sources.scoreLogs += scored(a.id, EventType::beam, 9.0, 9.5);
    AwardStandings standings(EventType::beam);
    standings.rebuild(sources);
    EXPECT_EQ(listing(standings.groups()), listing(freshGroups(sources, EventType::beam, std::nullopt)));
    EXPECT_FALSE(standings.update(sources, {sources.athletes.at(0).id}).has_value());
}

TEST(AwardStandings, ACopyOfTheRosterIsTakenOnlyWhenItRanksAndListsTheSame)
{
    RankingSources sources = tiedMeet();
    AwardStandings standings(EventType::beam);
    standings.rebuild(sources);
    EXPECT_TRUE(standings.holdsRoster(sources.athletes));

    QList<Athlete> moved = sources.athletes;
    moved[3].events.remove(EventType::beam); // a rotation: not shown, not ranked by
    moved[3].club = QStringLiteral("Other");
    EXPECT_FALSE(standings.holdsRoster(moved));
    EXPECT_TRUE(standings.adoptRoster(moved));
    EXPECT_TRUE(standings.holdsRoster(moved));

    const std::function<void(Athlete&)> changes[] = {
        [](Athlete& a) { a.level = QStringLiteral("Level 5"); },
        [](Athlete& a) { a.ageCategory = QStringLiteral("Mini"); },
        [](Athlete& a) { a.isScratched = !a.isScratched; },
        [](Athlete& a) { a.lastName += QStringLiteral("x"); },
        [](Athlete& a) { a.firstName += QStringLiteral("x"); },
        [](Athlete& a) { a.id = QUuid::createUuid(); },
    };
    for (const auto& change : changes) {
        QList<Athlete> changed = moved;
        change(changed[7]);
        EXPECT_FALSE(standings.adoptRoster(changed));
    }
    EXPECT_FALSE(standings.adoptRoster(moved.mid(1)));
}
