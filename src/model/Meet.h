#pragma once
// The header of one competition: identity and name, administrative state and
// phase, place and dates, program with its events, federation, and the judges
// and coaches who take part.
//
// The reader fills in defaults so that meets written without them still
// load: program wag; the program's default events when the list is absent,
// null or empty; empty judge and coach lists.

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "model/Clock.h"
#include "model/Coach.h"
#include "model/EventType.h"
#include "model/Json.h"
#include "model/Judge.h"
#include "model/MeetEnums.h"

namespace corvexa {

struct Meet {
    QUuid id;
    QString name;
    MeetLifecycle lifecycle = MeetLifecycle::draft;
    MeetPhase phase = MeetPhase::setup;
    std::optional<QString> location;
    std::optional<QString> hostGym;
    Date startDate = 0;
    std::optional<Date> endDate;
    GymnasticsProgram program = GymnasticsProgram::wag;
    // In competition order; may hold any events, allAround and unassigned
    // included. Readers that need the apparatus drop those two.
    QList<EventType> events = defaultEvents(GymnasticsProgram::wag);
    std::optional<FederationType> federation;
    QList<Judge> judges;
    QList<Coach> coaches;

    bool operator==(const Meet&) const = default;
};

size_t qHash(const Meet& meet, size_t seed = 0) noexcept;

template <>
struct JsonCodec<Meet> {
    static Json encode(const Meet& v);
    static Meet decode(const Json& j, const std::string& path);
};

} // namespace corvexa
