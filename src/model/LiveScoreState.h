/*
 * Holds one athlete's scores on one apparatus as a plain value, together with its JSON codec.
 */
#pragma once
// The live score of the athlete currently on the board.

#include <QString>
#include <QUuid>

#include <optional>

#include "model/EventType.h"
#include "model/Json.h"

namespace corvexa {

struct LiveScoreState {
    QUuid athleteID;
    EventType apparatus = EventType::unassigned;
    // An empty score differs from 0.0: a neutralDeduction of 0.0 is a value, an empty one is none.
    std::optional<double> executionScore;
    std::optional<double> difficultyScore;
    std::optional<double> neutralDeduction;
    std::optional<double> finalScore;
    bool isFinal = false;
    std::optional<QString> correctedBy;
};

template <>
struct JsonCodec<LiveScoreState> {
    static Json encode(const LiveScoreState& v);
    static LiveScoreState decode(const Json& j, const std::string& path);
};

} // namespace corvexa
