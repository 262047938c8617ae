// One meet, every list that shows a place: the individual awards on screen
// and on the printed pages, the official results screen and its CSV, the
// public results document and its preview. Ties share a place in each, and a
// gymnast disqualified after the meet ended stands ahead of nobody.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "ResultListsReading.h"

using namespace corvexa;
using namespace corvexa::testing;

class ResultsPlacesTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        start();
        ASSERT_NE(dashboard(), nullptr);
        Meet meet = host().meet();
        meet.name = QStringLiteral("Regional Championship");
        host().setMeet(meet);

        // One division: Senior, Level 5. Ana wins both events and is
        // disqualified once the meet has ended. Two judges each; a tie is a
        // tie on paper even where the two means differ in a double's last
        // bits: (9.4 + 9.8) / 2 against 9.6, and (9.2 + 9.6) / 2 against 9.4.
        struct Scores {
            const char* name;
            double vault[2];
            double bars[2];
        };
        const Scores scores[] = {
            {"Ana", {9.8, 9.8}, {9.9, 9.9}}, {"Bea", {9.4, 9.8}, {9.4, 9.4}}, {"Cara", {9.6, 9.6}, {9.0, 9.0}},
            {"Dee", {9.5, 9.5}, {9.2, 9.6}}, {"Eva", {9.5, 9.5}, {9.4, 9.4}}, {"Fay", {9.2, 9.2}, {8.9, 8.9}},
        };
        MeetBuilder meetBuilder(host());
        int bib = 0;
        for (const Scores& s : scores) {
            const QString first = QString::fromLatin1(s.name);
            const Athlete a = meetBuilder.add(athlete(first, QStringLiteral("Of") + first, QStringLiteral("Club ") + first,
                                                      QStringLiteral("Level 5"), QStringLiteral("Senior"), ++bib));
            meetBuilder.score(a, EventType::vault, s.vault[0], s.vault[1]);
            meetBuilder.score(a, EventType::bars, s.bars[0], s.bars[1]);
        }
        meetBuilder.apply();
        const Athlete ana = host().roster().athletes().at(0);
        host().startMeet();
        ASSERT_EQ(host().meet().phase, MeetPhase::live);
        host().endMeet();
        ASSERT_EQ(host().meet().phase, MeetPhase::completed);

        Athlete disqualified = ana;
        disqualified.isScratched = true;
        const auto refused = host().saveAthlete(disqualified);
        ASSERT_FALSE(refused.has_value()) << refused->description.toStdString();
        ASSERT_TRUE(host().roster().athletes().at(0).isScratched);
    }

    ResultListsReading lists() { return ResultListsReading(*mainWindow(), host(), dialogs_, files_.path()); }

    QTemporaryDir files_;
};

TEST_F(ResultsPlacesTest, EveryListPlacesTiesAndADisqualifiedGymnastAsTheAwardsDo)
{
    struct Case {
        EventType event;
        Places placed; // the places of the awards, Ana (disqualified) not among them
    };
    const Case cases[] = {
        {EventType::vault,
         places({{"Bea OfBea", "1"}, {"Cara OfCara", "1"}, {"Dee OfDee", "3"}, {"Eva OfEva", "3"}, {"Fay OfFay", "5"}})},
        {EventType::bars,
         places({{"Bea OfBea", "1"}, {"Dee OfDee", "1"}, {"Eva OfEva", "1"}, {"Cara OfCara", "4"}, {"Fay OfFay", "5"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.event).toStdString());
        // Lists that show scratched athletes show her without a place, or
        // (the public document, whose positions are numbers) after everyone.
        Places withoutPlace = c.placed;
        withoutPlace.insert(QStringLiteral("Ana OfAna"), QStringLiteral("DQ"));
        Places last = c.placed;
        last.insert(QStringLiteral("Ana OfAna"), QStringLiteral("6"));

        const auto [awardsScreen, awardPages] = lists().awards(c.event);
        EXPECT_EQ(text(awardsScreen), text(c.placed));
        EXPECT_EQ(text(awardPages), text(c.placed));
        const auto [resultsScreen, resultsCsv] = lists().officialResults(c.event);
        EXPECT_EQ(text(resultsScreen), text(withoutPlace));
        EXPECT_EQ(text(resultsCsv), text(withoutPlace));
        const auto [document, preview] = lists().publicResults(c.event);
        EXPECT_EQ(text(document), text(last));
        EXPECT_EQ(text(preview), text(last));
    }
}
