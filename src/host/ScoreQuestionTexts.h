#pragma once
// What the director reads of one question of which entry counts, and the
// two choices she has: worked out for one question when it is shown, so that
// what a question costs does not grow with how many are open.

#include <QString>

namespace corvexa {

class HostController;
struct ScoreQuestion;

struct ScoreQuestionTexts {
    // The athlete, the event, the judge place, both values, both devices and
    // when each reached the host (to the second).
    QString line;
    // The labels of the two choices: the entry asked about counts, or what
    // stands is kept.
    QString take;
    QString keep;
};

ScoreQuestionTexts scoreQuestionTexts(const HostController& host, const ScoreQuestion& question);

} // namespace corvexa
