// Who is placed where: the one function every results list reads.

#include <gtest/gtest.h>

#include "model/ResultPlacings.h"

#include "MeetTestData.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testdata;

namespace {

const QList<EventType> kWag{EventType::vault, EventType::bars, EventType::beam, EventType::floor};

// "division: name place, name place, ... / unplaced name, ..." per division.
QStringList described(const QList<DivisionPlacings>& placings)
{
    QStringList out;
    for (const DivisionPlacings& d : placings) {
        QStringList rows;
        for (qsizetype i = 0; i < d.placed.size(); ++i)
            rows.push_back(d.placed.at(i).athlete().lastName + u' ' + QString::number(d.places.at(i)));
        for (const RankedAthlete& r : d.unplaced)
            rows.push_back(r.athlete().lastName + u" -"_s);
        out.push_back(d.division.ageDivision + u'|' + d.division.level + u": "_s + rows.join(u", "_s));
    }
    return out;
}

} // namespace

// Divisions in plain text order of age division, then level ("Level 4" and
// "4" one division; no age category: "Unassigned"); places shared by scores
// shown alike; one judge is no final; a scratched athlete is listed after
// the placed ones of her division, without a place; a session limits the
// athletes; the all-around needs a final on every scoring event.
TEST(ResultPlacings, DivisionsAthletesAndPlaces)
{
    RankingSources sources;
    sources.scoringEvents = kWag;
    Athlete ann = athlete(u"A"_s, u"Ann"_s, u"Level 4"_s, u"Junior"_s);
    Athlete bea = athlete(u"B"_s, u"Bea"_s, u"4"_s, u"Junior"_s);
    Athlete cat = athlete(u"C"_s, u"Cat"_s, u"Level 4"_s, u"Junior"_s);
    Athlete dee = athlete(u"D"_s, u"Dee"_s, u"Level 4"_s, std::nullopt);
    Athlete eve = athlete(u"E"_s, u"Eve"_s, u"Level 3"_s, u"Junior"_s);
    Athlete out = athlete(u"X"_s, u"Out"_s, u"Level 4"_s, u"Junior"_s);
    out.isScratched = true;
    Athlete one = athlete(u"O"_s, u"One"_s, u"Level 4"_s, u"Junior"_s);
    sources.athletes = {ann, bea, cat, dee, eve, out, one};
    // Beam: Ann's and Bea's finals tie at 9.45; Out, scratched, is best;
    // One has one judge's score and no final.
    sources.finalResults += finalResult(ann.id, EventType::beam, (9.4 + 9.5) / 2);
    sources.finalResults += finalResult(bea.id, EventType::beam, 9.45);
    sources.finalResults += finalResult(cat.id, EventType::beam, 9.0);
    sources.finalResults += finalResult(dee.id, EventType::beam, 9.9);
    sources.finalResults += finalResult(eve.id, EventType::beam, 8.0);
    sources.finalResults += finalResult(out.id, EventType::beam, 9.95);
    sources.scoreLogs.push_back(entry(one.id, EventType::beam, 9.8)); // no final
    // Cat has a final on every other event, Ann on two of the other three.
    for (EventType e : {EventType::vault, EventType::bars, EventType::floor})
        sources.finalResults += finalResult(cat.id, e, 9.0);
    for (EventType e : {EventType::vault, EventType::bars})
        sources.finalResults += finalResult(ann.id, e, 9.5);

    EXPECT_EQ(described(resultPlacings(sources, EventType::beam, std::nullopt, ScoreList::awards)),
              (QStringList{u"Junior|3: Eve 1"_s, u"Junior|4: Ann 1, Bea 1, Cat 3, Out -"_s, u"Unassigned|4: Dee 1"_s}));
    MeetSession session;
    session.athleteIDs = {cat.id, dee.id};
    EXPECT_EQ(described(resultPlacings(sources, EventType::beam, session, ScoreList::awards)),
              (QStringList{u"Junior|4: Cat 1"_s, u"Unassigned|4: Dee 1"_s}));
    EXPECT_EQ(described(resultPlacings(sources, std::nullopt, std::nullopt, ScoreList::awards)),
              (QStringList{u"Junior|4: Cat 1"_s}));
    EXPECT_DOUBLE_EQ(resultPlacings(sources, std::nullopt, std::nullopt, ScoreList::awards).first().placed.first().score,
                     36.0);
    sources.scoringEvents.clear();
    EXPECT_TRUE(resultPlacings(sources, std::nullopt, std::nullopt, ScoreList::awards).isEmpty());
}
