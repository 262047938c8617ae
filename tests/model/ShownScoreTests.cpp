// The score a list shows and ranks by: each list's decimals, finals reached
// by different roads, halves, and scores no list should meet.

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "model/Places.h"
#include "model/ShownScore.h"

using namespace corvexa;

TEST(ShownScore, EachListCutsToItsDecimalsReadingTheScoreAsTheDecimalItStandsFor)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double score;
        const char* twoDecimals;   // awards, official results, the public display
        const char* threeDecimals; // the results CSV, the public document
    } cases[] = {
        {"a mean of 9.475 just below it", (9.45 + 9.50) / 2, "9.48", "9.475"},
        {"a mean of 9.475 just above it", (9.40 + 9.55) / 2, "9.48", "9.475"},
        {"9.062", 9.062, "9.06", "9.062"},
        {"9.063", 9.063, "9.06", "9.063"},
        {"0.1 + 0.2", 0.1 + 0.2, "0.30", "0.300"},
        {"9.1 + 9.2", 9.1 + 9.2, "18.30", "18.300"},
        {"a half held exactly goes up", 9.125, "9.13", "9.125"},
        {"a total of three 9.333s", 9.333 + 9.333 + 9.333, "28.00", "27.999"},
        {"a whole number", 10, "10.00", "10.000"},
        {"zero", 0, "0.00", "0.000"},
        {"below a half of the last decimal, below zero", -0.004, "0.00", "-0.004"},
        {"below zero", -9.475, "-9.48", "-9.475"},
        {"a total past any meet", 123456789.126, "123456789.13", "123456789.126"},
        {"past what a billionth can hold", 1e12 + 0.5, "1000000000000.50", "1000000000000.500"},
        {"not a number", nan, "0.00", "0.000"},
        {"no end", inf, "inf", "inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [list, text] : {std::pair{ScoreList::awards, c.twoDecimals},
                                         {ScoreList::officialResults, c.twoDecimals},
                                         {ScoreList::liveBoard, c.twoDecimals},
                                         {ScoreList::scoreReview, c.twoDecimals},
                                         {ScoreList::resultsCsv, c.threeDecimals},
                                         {ScoreList::publicResults, c.threeDecimals}}) {
            const ShownScore shown(c.score, list);
            EXPECT_EQ(shown.text().toStdString(), text);
            EXPECT_EQ(shownScoreText(c.score, list), shown.text());
            // The shown value shows as itself: a list may hand it on.
            EXPECT_EQ(ShownScore(shown.value(), list), shown);
            EXPECT_EQ(ShownScore(shown.value(), list).text(), shown.text());
            if (std::isfinite(shown.value())) {
                EXPECT_EQ(shown.value(), QString::fromLatin1(text).toDouble());
            }
        }
    }
    EXPECT_EQ(ShownScore((9.45 + 9.50) / 2, ScoreList::awards), ShownScore((9.40 + 9.55) / 2, ScoreList::awards));
    EXPECT_EQ(shownScore((9.45 + 9.50) / 2, ScoreList::publicResults), shownScore((9.40 + 9.55) / 2, ScoreList::publicResults));
}

// Random scores as finals and totals come (judges' values with two or three
// decimals, their means, sums of those): two scores compare equal exactly
// when they print the same, and compare in the order of what they print;
// the places of a list follow the prints.
TEST(ShownScore, ScoresCompareAsTheyPrint)
{
    for (const quint32 seed : {3u, 41u, 2718u}) {
        SCOPED_TRACE(seed);
        QRandomGenerator random(seed);
        const auto judgeValue = [&] {
            return random.bounded(3) == 0 ? 8.0 + 0.001 * random.bounded(2000) : 8.0 + 0.05 * random.bounded(40);
        };
        const auto score = [&] {
            const double mean = (judgeValue() + judgeValue()) / 2;
            return random.bounded(3) == 0 ? mean + (judgeValue() + judgeValue()) / 2 : mean;
        };
        // The printed text as a whole number of the last decimal.
        const auto units = [](const QString& text) { return QString(text).remove(u'.').toLongLong(); };
        for (const ScoreList list : {ScoreList::awards, ScoreList::resultsCsv}) {
            QList<double> scores;
            for (int i = 0; i < 400; ++i)
                scores.push_back(score());
            for (qsizetype i = 1; i < scores.size(); ++i) {
                const ShownScore a(scores.at(i - 1), list);
                const ShownScore b(scores.at(i), list);
                ASSERT_EQ(a == b, a.text() == b.text()) << a.text().toStdString() << ' ' << b.text().toStdString();
                ASSERT_EQ(a < b, units(a.text()) < units(b.text())) << a.text().toStdString() << ' ' << b.text().toStdString();
            }
            std::sort(scores.begin(), scores.end(), std::greater<>());
            const QList<int> places = sharedPlaces(scores, [list](double s) { return ShownScore(s, list); });
            for (qsizetype i = 1; i < scores.size(); ++i) {
                const bool printedAlike = shownScoreText(scores.at(i), list) == shownScoreText(scores.at(i - 1), list);
                ASSERT_EQ(places.at(i) == places.at(i - 1), printedAlike) << i;
                if (!printedAlike) {
                    ASSERT_EQ(places.at(i), i + 1);
                }
            }
        }
    }
}
