#pragma once
// The score a list shows, and the one it ranks by: the one rule every list
// of scores goes through (the awards and team awards on screen and on
// paper, the official results and their CSV, the public results document
// and its preview, the public display's cards, the score review).
//
// Scores are kept at full precision; a list cuts them to the decimals it
// prints, and then works only with what it prints: it orders and places its
// rows by that value and writes that value's text. So two rows that share
// a place print the same score, and two that print the same share a place.
//
// A score is read as the decimal it stands for before it is cut: the
// arithmetic of doubles leaves noise in the last bits ((9.45 + 9.50) / 2
// lies just below 9.475, (9.40 + 9.55) / 2 just above it), which is wiped
// out by first taking the score to the nearest billionth. Halves then go
// away from zero: 9.475 shows as 9.48 at two decimals, however it was
// reached.
//
// A total (all-around, a team) is the sum of its parts at full precision,
// shown by the same rule; its parts, shown each by the rule, need not add
// up to it to the last digit.

#include <QString>
#include <QtGlobal>

#include <compare>

namespace corvexa {

// The lists that show scores. Each prints a fixed number of decimals.
enum class ScoreList {
    awards,          // individual, all-around and team awards, on screen and on the award pages: two
    officialResults, // the official results screen: two
    liveBoard,       // the public display's event cards: two
    scoreReview,     // the score review's entries and nets: two
    resultsCsv,      // the results CSV: three
    publicResults,   // the public results document and its preview: three
};

// How many decimals the list prints.
int shownDecimals(ScoreList list);

// A score as one list shows it.
class ShownScore {
public:
    ShownScore() = default;
    ShownScore(double score, ScoreList list);

    // The shown value as a number: the same for every score that shows the
    // same, and what a list that hands numbers on (the public document)
    // writes.
    double value() const;
    // The shown value with the list's decimals and a full stop, whatever the
    // locale ("9.48", "28.000"); never "-0.00".
    QString text() const;
    int decimals() const { return decimals_; }

    // Compared by the value shown. Scores of lists with different decimals
    // are never compared: each list ranks by its own.
    friend bool operator==(const ShownScore& a, const ShownScore& b) { return a.units_ == b.units_; }
    friend std::partial_ordering operator<=>(const ShownScore& a, const ShownScore& b) { return a.units_ <=> b.units_; }

private:
    double units_ = 0; // a whole number of the list's last decimal (10^-decimals)
    int decimals_ = 2;
};

// ShownScore(score, list).value() and .text().
double shownScore(double score, ScoreList list);
QString shownScoreText(double score, ScoreList list);

} // namespace corvexa
