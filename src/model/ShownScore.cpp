#include "model/ShownScore.h"

#include <cmath>
#include <cstdlib>

namespace corvexa {

namespace {

constexpr int kSnapDecimals = 9; // the billionth every score is first taken to
// Scores below this take their billionths in 64-bit integers exactly
// (9e9 billionths of a billion stay below 2^63); past it a double holds no
// fraction worth the name and is cut as it stands.
constexpr double kSnapLimit = 9e9;
// Whole numbers up to 2^53 are exact in a double.
constexpr double kExactUnits = 9007199254740992.0;

qint64 powerOfTen(int exponent)
{
    qint64 p = 1;
    for (int i = 0; i < exponent; ++i)
        p *= 10;
    return p;
}

} // namespace

int shownDecimals(ScoreList list)
{
    switch (list) {
    case ScoreList::awards:
    case ScoreList::officialResults:
    case ScoreList::liveBoard:
    case ScoreList::scoreReview:
        return 2;
    case ScoreList::resultsCsv:
    case ScoreList::publicResults:
        return 3;
    }
    return 2;
}

ShownScore::ShownScore(double score, ScoreList list)
    : decimals_(shownDecimals(list))
{
    if (std::isnan(score))
        score = 0; // no list holds one: the host keeps its finals finite
    if (std::abs(score) < kSnapLimit) {
        const qint64 billionths = std::llround(score * 1e9);
        const qint64 step = powerOfTen(kSnapDecimals - decimals_);
        const qint64 magnitude = (std::llabs(billionths) + step / 2) / step; // halves away from zero
        units_ = double(billionths < 0 ? -magnitude : magnitude);
    } else {
        units_ = std::round(score * double(powerOfTen(decimals_)));
    }
}

double ShownScore::value() const
{
    return units_ / double(powerOfTen(decimals_));
}

QString ShownScore::text() const
{
    if (!(std::abs(units_) < kExactUnits))
        return QString::number(value(), 'f', decimals_); // never the user's locale
    const qint64 units = qint64(units_);
    const qint64 scale = powerOfTen(decimals_);
    const qint64 magnitude = units < 0 ? -units : units;
    QString text = units < 0 ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / scale);
    if (decimals_ > 0)
        text += u'.' + QString::number(magnitude % scale).rightJustified(decimals_, u'0');
    return text;
}

double shownScore(double score, ScoreList list)
{
    return ShownScore(score, list).value();
}

QString shownScoreText(double score, ScoreList list)
{
    return ShownScore(score, list).text();
}

} // namespace corvexa
