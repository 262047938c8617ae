// Every results list places the same athletes alike: the awards on screen
// (through the awards window) and on paper, the official results sheet,
// its results CSV (saved through the sheet's export menu) and the public
// results document. Each list is read as a set of lines "event | division |
// athlete | place" over the athletes it places, and every set must equal
// the others and the one the results' rule gives: an athlete takes a place
// on an event only with a final there (two judges' scores), in the all-around
// only with a final on every event, and never while scratched; she is placed
// in her division (age category, or "Unassigned", and level) among those of
// it, scores shown alike sharing a place.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include "ResultsTestSupport.h"
#include "host/Lineup.h"
#include "model/Places.h"
#include "model/AthleteDivision.h"
#include "model/ResultRow.h"
#include "model/ShownScore.h"
#include "model/Texts.h"
#include "printing/AwardPageSplit.h"
#include "printing/pages/AwardsPrintableSinglePage.h"
#include "results/AwardsCenterView.h"
#include "results/AwardsResultsView.h"
#include "results/AwardsSidebar.h"
#include "results/MeetResultsView.h"
#include "results/RankedList.h"

namespace corvexa::testing {
namespace {

const QList<EventType> kEvents{EventType::vault, EventType::bars, EventType::beam, EventType::floor};

QString eventKey(std::optional<EventType> event)
{
    return event ? rawValue(*event) : QStringLiteral("AA");
}

QString divisionKey(const QString& ageDivision, const QString& level)
{
    return ageDivision + QStringLiteral(" – Level ") + level;
}

// A place label of the awards ("🥇", "🥈", "🥉", "4", ...) as a number.
QString placeNumber(const QString& label)
{
    for (int position = 0; position < 3; ++position)
        if (label == awardPlaceLabel(position))
            return QString::number(position + 1);
    return label;
}

QString line(const QString& event, const QString& division, const QString& name, const QString& place)
{
    return event + QStringLiteral(" | ") + division + QStringLiteral(" | ") + name + QStringLiteral(" | ") + place;
}

QString fullName(const Athlete& a)
{
    return a.firstName + u' ' + a.lastName;
}

// The lines of every list of the host's results.
class ResultsAlike : public GuiTest {
protected:
    QString outPath(const QString& name) const { return out.filePath(name); }
    QTemporaryDir out{corvexaTestRoot() + QStringLiteral("/alike-XXXXXX")};

    // The awards window, opened as the director opens it and kept open
    // while the meet changes.
    std::unique_ptr<AwardsCenterView> openAwards()
    {
        auto view = std::make_unique<AwardsCenterView>(ctx());
        view->resize(1000, 700);
        view->show();
        return view;
    }

    // What the awards window lists for each of its modes (picked through
    // the sidebar's rows), and what its pages print.
    void awardsLines(AwardsCenterView& view, QStringList& screen, QStringList& paper)
    {
        const QList<QPushButton*> rows = view.sidebar()->rows();
        for (qsizetype r = 0; r < rows.size(); ++r) {
            QTest::mouseClick(rows.at(r), Qt::LeftButton);
            QCoreApplication::processEvents();
            AwardsResultsView* results = view.resultsView();
            const QString event = eventKey(results->mode().event);
            if (!results->isShowingEmptyState())
                for (const ListedGroup& group : listedGroups(*results->list()))
                    for (qsizetype i = 0; i < group.names.size(); ++i)
                        screen.push_back(line(event, group.header, group.names.at(i), placeNumber(group.places.at(i))));
            for (const AwardPage& page : paginateAwardDivisions(results->groupedResults(), kPrintedAwardMetrics))
                for (const AwardSection& section : page)
                    for (qsizetype i = 0; i < section.rows.size(); ++i)
                        paper.push_back(line(event, section.title, fullName(section.rows.at(i).athlete()),
                                             placeNumber(pages::AwardsPrintableSinglePage::placeLabel(section, i))));
        }
    }

    // The official results sheet, each event unfolded in turn; rows that
    // take no place ("DQ") are left out.
    QStringList officialLines()
    {
        QStringList lines;
        MeetResultsView view(ctx());
        for (EventType event : host().scoringEvents()) {
            view.toggleEvent(event);
            if (const RankedListView* list = view.resultsList())
                for (const ListedGroup& group : listedGroups(*list))
                    for (qsizetype i = 0; i < group.names.size(); ++i)
                        if (group.places.at(i) != QLatin1String(kScratchedPlace))
                            lines.push_back(line(eventKey(event), group.header, group.names.at(i), group.places.at(i)));
        }
        return lines;
    }

    // The full meet's results CSV, saved through the sheet's export menu.
    QStringList csvLines()
    {
        MeetResultsView view(ctx());
        if (!view.fullMeetAction()->isEnabled())
            return {};
        const QString path = outPath(QStringLiteral("results-%1.csv").arg(++saved_));
        dialogs().answerSaveFile(path);
        view.fullMeetAction()->trigger();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QHash<QString, QString> events;
        for (EventType event : kEvents)
            events.insert(localizedText(displayName(event)).toUpper(), eventKey(event));
        QStringList lines;
        const QStringList text = QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).split(u'\n', Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < text.size(); ++i) {
            QString row = text.at(i);
            row.chop(1);
            const QStringList f = row.mid(1).split(QStringLiteral("\",\"")); // session,division,level,event,place,athlete,club,score
            if (f.size() != 8) {
                ADD_FAILURE() << row.toStdString();
                continue;
            }
            if (f.at(4) != QLatin1String(kScratchedPlace))
                lines.push_back(line(events.value(f.at(3), f.at(3)), divisionKey(f.at(1), f.at(2)), f.at(5),
                                     f.at(4).startsWith(u'T') ? f.at(4).mid(1) : f.at(4)));
        }
        return lines;
    }

    // The public results document; rows of scratched athletes (who take no
    // place) are left out.
    QStringList publicLines()
    {
        QHash<QUuid, bool> scratched;
        QHash<QUuid, Athlete> byID;
        for (const Athlete& a : host().roster().athletes()) {
            scratched.insert(a.id, a.isScratched);
            byID.insert(a.id, a);
        }
        QStringList lines;
        for (const PublicEventResults& block : host().results().makePublicPayload().events)
            for (const PublicResultRow& row : block.results)
                if (!scratched.value(row.athlete.id))
                    lines.push_back(line(eventKey(block.event == EventType::allAround ? std::nullopt
                                                                                     : std::optional(block.event)),
                                         divisionKey(divisionOf(byID.value(row.athlete.id)),
                                                     resultLevel(row.athlete.level)),
                                         row.athlete.firstName + u' ' + row.athlete.lastName,
                                         QString::number(row.position)));
        return lines;
    }

    // Every list against the rule's lines.
    void expectEveryListToPlace(QStringList rule, AwardsCenterView& awards, const QString& context = {})
    {
        std::sort(rule.begin(), rule.end());
        const QStringList& expected = rule;
        QStringList screen, paper;
        awardsLines(awards, screen, paper);
        // Official Results and their CSV list the events, not the all-around.
        QStringList events = expected;
        events.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("AA |")); });
        const QList<std::tuple<const char*, QStringList, const QStringList*>> lists{
            {"awards on screen", screen, &expected},      {"awards on paper", paper, &expected},
            {"official results", officialLines(), &events}, {"results CSV", csvLines(), &events},
            {"public document", publicLines(), &expected}};
        for (auto [name, lines, wanted] : lists) {
            std::sort(lines.begin(), lines.end());
            EXPECT_EQ(lines.join(u'\n').toStdString(), wanted->join(u'\n').toStdString())
                << name << " " << context.toStdString();
        }
    }

    int saved_ = 0;
};

// What the rule places, from the host's roster and each athlete's finals
// (the judges' common score) as the test gave them.
QStringList ruleLines(const QList<Athlete>& roster, const QHash<QUuid, QHash<EventType, double>>& finals)
{
    QStringList lines;
    for (std::optional<EventType> event : QList<std::optional<EventType>>{std::nullopt, EventType::vault,
                                                                          EventType::bars, EventType::beam,
                                                                          EventType::floor}) {
        QHash<QString, QList<std::pair<double, QString>>> byDivision;
        for (const Athlete& a : roster) {
            if (a.isScratched)
                continue;
            const QHash<EventType, double> own = finals.value(a.id);
            double score = 0;
            bool placed = true;
            for (EventType e : event ? QList<EventType>{*event} : kEvents) {
                placed = placed && own.contains(e);
                score += own.value(e);
            }
            if (placed)
                byDivision[divisionKey(divisionOf(a), resultLevel(a.level))].push_back(
                    {score, fullName(a)});
        }
        for (auto it = byDivision.begin(); it != byDivision.end(); ++it) {
            std::stable_sort(it->begin(), it->end(), [](const auto& x, const auto& y) {
                return ShownScore(x.first, ScoreList::awards) > ShownScore(y.first, ScoreList::awards);
            });
            PlaceCounter places;
            for (const auto& [score, name] : std::as_const(*it))
                lines.push_back(line(eventKey(event), it.key(), name,
                                     QString::number(places.next(ShownScore(score, ScoreList::awards)))));
        }
    }
    return lines;
}

// A meet whose scores reach the host as a resumed meet brings them.
class ScoredMeet {
public:
    explicit ScoredMeet(HostController& host)
        : host_(host)
    {
    }
    // Two judges and the final a finalize makes of their mean.
    void twoJudges(const Athlete& a, EventType event, double first, double second)
    {
        logs_.push_back(judgeEntry(a.id, event, first, QStringLiteral("J1"), clock_++));
        logs_.push_back(judgeEntry(a.id, event, second, QStringLiteral("J2"), clock_++));
        finals_[a.id][event] = (first + second) / 2;
        FinalResult result;
        result.id = QUuid::createUuid();
        result.athleteID = a.id;
        result.apparatus = event;
        result.finalScore = (first + second) / 2;
        result.isFinalized = true;
        results_.push_back(result);
    }
    // One judge: no final.
    void oneJudge(const Athlete& a, EventType event, double value)
    {
        logs_.push_back(judgeEntry(a.id, event, value, QStringLiteral("J1"), clock_++));
    }
    // A balked vault: both judges enter 0.00, and the final of 0.00 is made.
    void balked(const Athlete& a, EventType event) { twoJudges(a, event, 0, 0); }
    // Two judges' scores whose finalize never came: no final, before the
    // resume or after it (the resume makes the result again, not finalized).
    void notFinalized(const Athlete& a, EventType event, double first, double second)
    {
        logs_.push_back(judgeEntry(a.id, event, first, QStringLiteral("J1"), clock_++));
        logs_.push_back(judgeEntry(a.id, event, second, QStringLiteral("J2"), clock_++));
    }
    // The athlete's entries and final on the event go (the next apply).
    void remove(const Athlete& a, EventType event)
    {
        const auto of = [&](const auto& x) { return x.athleteID == a.id && x.apparatus == event; };
        logs_.removeIf(of);
        results_.removeIf(of);
        finals_[a.id].remove(event);
    }
    void apply()
    {
        restoreKeepingRoster(host_, [&](MeetSnapshot& s) {
            s.scoreLogs = logs_;
            s.finalResults = results_;
        });
    }
    const QHash<QUuid, QHash<EventType, double>>& finals() const { return finals_; }

private:
    HostController& host_;
    QList<ScoreLog> logs_;
    QList<FinalResult> results_;
    QHash<QUuid, QHash<EventType, double>> finals_;
    Date clock_ = 1000;
};

Athlete gymnast(const QString& first, const QString& last, const QString& level, std::optional<int> age, int bib)
{
    Athlete a = athlete(first, last, QStringLiteral("Club ") + last.left(1), level, std::nullopt, bib);
    a.age = age;
    return a;
}

const Athlete* byBib(const QList<Athlete>& roster, int bib)
{
    const auto it = std::find_if(roster.cbegin(), roster.cend(), [&](const Athlete& a) { return a.bibNumber == bib; });
    return it == roster.cend() ? nullptr : &*it;
}

// Age divisions made from the Level 4 template; a gymnast added late (as
// the entry form adds her) falls in her age division like the others, and
// one without an age falls under "Unassigned" in every list alike: listed
// on the awards screen as on the printed page, and placed there as the
// official results, their CSV and the public document place her, not
// among the whole event.
TEST_F(ResultsAlike, ALateGymnastIsPlacedInHerDivisionInEveryList)
{
    host().setAthletes({gymnast(QStringLiteral("Ann"), QStringLiteral("Aho"), QStringLiteral("Level 4"), 10, 1),
                        gymnast(QStringLiteral("Bea"), QStringLiteral("Berg"), QStringLiteral("Level 4"), 10, 2),
                        gymnast(QStringLiteral("Cai"), QStringLiteral("Cole"), QStringLiteral("Level 4"), 7, 3)});
    host().applyDivisionTemplate(AgeDivisionTemplate::level4);
    auto awards = openAwards();

    host().addAthleteAndSync(gymnast(QStringLiteral("Lia"), QStringLiteral("Late"), QStringLiteral("Level 4"), 10, 4));
    host().addAthleteAndSync(gymnast(QStringLiteral("Noa"), QStringLiteral("Noage"), QStringLiteral("Level 4"),
                                     std::nullopt, 5));
    const QList<Athlete> roster = host().roster().athletes();
    ASSERT_EQ(byBib(roster, 4)->ageCategory, QStringLiteral("L4 Junior"));

    ScoredMeet meet(host());
    meet.twoJudges(*byBib(roster, 1), EventType::beam, 9.0, 9.0);
    meet.twoJudges(*byBib(roster, 2), EventType::beam, 8.5, 8.5);
    meet.twoJudges(*byBib(roster, 3), EventType::beam, 9.5, 9.5);
    meet.twoJudges(*byBib(roster, 4), EventType::beam, 9.2, 9.2);
    meet.twoJudges(*byBib(roster, 5), EventType::beam, 9.9, 9.9);
    meet.apply();

    const QStringList expected = ruleLines(host().roster().athletes(), meet.finals());
    EXPECT_TRUE(expected.contains(line(QStringLiteral("beam"), QStringLiteral("L4 Junior – Level 4"),
                                       QStringLiteral("Lia Late"), QStringLiteral("1"))));
    EXPECT_TRUE(expected.contains(line(QStringLiteral("beam"), QStringLiteral("Unassigned – Level 4"),
                                       QStringLiteral("Noa Noage"), QStringLiteral("1"))));
    expectEveryListToPlace(expected, *awards);
}

// An athlete with one judge's score has no final: no list places her (the
// awards no longer give her a medal at 0.00), while her division's other
// athletes keep their places.
TEST_F(ResultsAlike, AnAthleteWithoutAFinalTakesNoPlaceInAnyList)
{
    host().setAthletes({athlete(QStringLiteral("Ann"), QStringLiteral("Aho"), QStringLiteral("X"),
                                QStringLiteral("3"), QStringLiteral("Junior"), 1),
                        athlete(QStringLiteral("Sol"), QStringLiteral("Solo"), QStringLiteral("X"),
                                QStringLiteral("3"), QStringLiteral("Junior"), 2),
                        athlete(QStringLiteral("Uno"), QStringLiteral("Uno"), QStringLiteral("X"),
                                QStringLiteral("3"), QStringLiteral("Senior"), 3)});
    const QList<Athlete> roster = host().roster().athletes();
    ScoredMeet meet(host());
    meet.twoJudges(roster.at(0), EventType::vault, 9.0, 9.1);
    meet.oneJudge(roster.at(1), EventType::vault, 9.6);
    meet.oneJudge(roster.at(2), EventType::vault, 9.4); // alone in her division
    meet.apply();
    auto awards = openAwards();

    const QStringList expected = ruleLines(host().roster().athletes(), meet.finals());
    EXPECT_EQ(expected, QStringList{line(QStringLiteral("vault"), QStringLiteral("Junior – Level 3"),
                                         QStringLiteral("Ann Aho"), QStringLiteral("1"))});
    expectEveryListToPlace(expected, *awards);
}

// END MEET after three of four rotations: nobody has a final on every
// event, so no list ranks an all-around (the public document no longer
// ranks three-event totals above two-event ones); a meet that went round
// places the same athletes in the all-around everywhere.
TEST_F(ResultsAlike, AnAllAroundPlaceNeedsAFinalOnEveryEventInEveryList)
{
    QList<Athlete> roster;
    for (int i = 0; i < 6; ++i)
        roster.push_back(athlete(QStringLiteral("G%1").arg(i), QStringLiteral("Gym"), QStringLiteral("X"),
                                 QStringLiteral("5"), QStringLiteral("Open"), i + 1));
    host().setAthletes(roster);
    auto awards = openAwards();
    for (int rotations : {3, 4}) {
        ScoredMeet meet(host());
        // Group A (G0..G2) starts on vault, group B (G3..G5) on beam; group
        // B's first rotation was skipped, so after three rotations group A
        // holds three finals and group B two.
        for (int i = 0; i < 6; ++i) {
            const int start = i < 3 ? 0 : 2;
            for (int r = (i < 3 ? 0 : 1); r < rotations; ++r)
                meet.twoJudges(roster.at(i), kEvents.at((start + r) % 4), 9.0 + 0.1 * i, 9.0 + 0.1 * i);
            if (rotations == 4 && i >= 3)
                meet.twoJudges(roster.at(i), kEvents.at(start), 9.0, 9.0);
        }
        meet.apply();
        const QStringList expected = ruleLines(host().roster().athletes(), meet.finals());
        const bool anyAllAround = std::any_of(expected.cbegin(), expected.cend(),
                                              [](const QString& l) { return l.startsWith(QStringLiteral("AA |")); });
        EXPECT_EQ(anyAllAround, rotations == 4);
        expectEveryListToPlace(expected, *awards, QStringLiteral("rotations %1").arg(rotations));
    }
}

// Random meets: rosters with late additions, scratches through the scratch
// panel's bib and through the athlete editor, meets ended after any number
// of rotations, athletes with one judge's score, ties. Every list places
// the same athletes alike, with the awards window kept open throughout.
TEST_F(ResultsAlike, RandomMeetsArePlacedAlikeInEveryList)
{
    for (quint32 seed = 1; seed <= 12; ++seed) {
        QRandomGenerator random(seed);
        const QStringList levels{QStringLiteral("Level 3"), QStringLiteral("3"), QStringLiteral("Level 4"),
                                 QStringLiteral("Gold")};
        const QList<std::optional<QString>> categories{QStringLiteral("Junior"), QStringLiteral("Senior"),
                                                       std::nullopt};
        const auto make = [&](int i) {
            Athlete a = athlete(QStringLiteral("A%1").arg(i), QStringLiteral("S%1x%2").arg(seed).arg(i),
                                QStringLiteral("Club%1").arg(random.bounded(3)), levels.at(random.bounded(4)),
                                categories.at(random.bounded(3)), i + 1);
            return a;
        };
        QList<Athlete> first;
        const int count = 6 + int(random.bounded(10));
        for (int i = 0; i < count; ++i)
            first.push_back(make(i));
        host().setAgeDivisions({});
        host().setAthletes(first);
        auto awards = openAwards();

        const int late = int(random.bounded(4));
        for (int i = 0; i < late; ++i)
            host().addAthleteAndSync(make(count + i));
        const QList<Athlete> roster = host().roster().athletes();

        // Each athlete in one of four groups, each group starting on its own
        // event; the meet ends after `rotations` of the four.
        const int rotations = 1 + int(random.bounded(4));
        ScoredMeet meet(host());
        for (qsizetype i = 0; i < roster.size(); ++i) {
            const int group = int(random.bounded(4));
            for (int r = 0; r < rotations; ++r) {
                const EventType event = kEvents.at((group + r) % 4);
                const double a = 8.0 + 0.05 * random.bounded(40);
                const double b = random.bounded(3) == 0 ? a : 8.0 + 0.05 * random.bounded(40);
                switch (random.bounded(6)) {
                case 0: meet.oneJudge(roster.at(i), event, a); break;
                case 1: break; // did not compete there
                default: meet.twoJudges(roster.at(i), event, a, b); break;
                }
            }
        }
        meet.apply();

        // Scratches: through the scratch panel's bib, and through the editor.
        for (const Athlete& a : roster) {
            const quint32 roll = random.bounded(8);
            if (roll == 0) {
                host().toggleScratch(*a.bibNumber);
            } else if (roll == 1) {
                Athlete edited = a;
                for (const Athlete& now : host().roster().athletes())
                    if (now.id == a.id)
                        edited = now;
                edited.isScratched = true;
                EXPECT_FALSE(host().saveAthlete(edited).has_value());
            }
        }
        QCoreApplication::processEvents();

        expectEveryListToPlace(ruleLines(host().roster().athletes(), meet.finals()), *awards,
                               QStringLiteral("seed %1").arg(seed));
    }
}

// The lineup's "has a final" and every results list read one rule: random
// meets with finals accepted, balked vaults finalized at 0.00 (a score that
// takes its place, last), two judges' scores never finalized, one judge's
// score, finals removed and scratches. Wherever the lineup says an athlete
// has a final, every list places her with it (scratched: no list does),
// and nowhere else.
TEST_F(ResultsAlike, TheLineupsFinalIsTheFinalEveryListPlaces)
{
    for (quint32 seed = 1; seed <= 8; ++seed) {
        QRandomGenerator random(seed);
        QList<Athlete> first;
        const int count = 5 + int(random.bounded(6));
        for (int i = 0; i < count; ++i)
            first.push_back(athlete(QStringLiteral("F%1").arg(i), QStringLiteral("R%1x%2").arg(seed).arg(i),
                                    QStringLiteral("Club"), QStringLiteral("Level 3"),
                                    random.bounded(2) ? QStringLiteral("Junior") : QStringLiteral("Senior"), i + 1));
        host().setAgeDivisions({});
        host().setAthletes(first);
        auto awards = openAwards();
        const QList<Athlete> roster = host().roster().athletes();

        ScoredMeet meet(host());
        QList<std::pair<const Athlete*, EventType>> scored;
        for (const Athlete& a : roster)
            for (EventType event : kEvents) {
                const double x = 8.0 + 0.05 * random.bounded(40);
                switch (random.bounded(6)) {
                case 0: meet.balked(a, event); break;
                case 1: meet.notFinalized(a, event, x, x + 0.1); break;
                case 2: meet.oneJudge(a, event, x); break;
                default: meet.twoJudges(a, event, x, x); break;
                }
                scored.push_back({&a, event});
            }
        meet.apply();
        // Some finals go again, and some gymnasts are scratched.
        for (int i = 0; i < 3; ++i) {
            const auto& [a, event] = scored.at(random.bounded(int(scored.size())));
            meet.remove(*a, event);
        }
        meet.apply();
        if (random.bounded(2))
            host().toggleScratch(*roster.at(random.bounded(int(roster.size()))).bibNumber);
        QCoreApplication::processEvents();

        // The lineup's finals are the test's, and the lists place them.
        const Lineup lineup = host().lineup();
        QHash<QUuid, QHash<EventType, double>> lineupFinals;
        for (const Athlete& a : host().roster().athletes())
            for (EventType event : kEvents) {
                const std::optional<double> final = host().finals().finalOf(a.id, event);
                ASSERT_EQ(lineup.hasFinal(a.id, event), final.has_value());
                ASSERT_EQ(final.has_value(), meet.finals().value(a.id).contains(event))
                    << "seed " << seed << " " << rawValue(event).toStdString();
                if (final) {
                    EXPECT_NEAR(*final, meet.finals().value(a.id).value(event), 1e-9);
                    lineupFinals[a.id][event] = *final;
                }
            }
        expectEveryListToPlace(ruleLines(host().roster().athletes(), lineupFinals), *awards,
                               QStringLiteral("seed %1").arg(seed));
    }
}

} // namespace
} // namespace corvexa::testing
