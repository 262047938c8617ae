/*
 * Lists the cases of two meet vocabularies from their raw tables and gives each program its
 * default events.
 */
#include "model/MeetEnums.h"

namespace corvexa {

QList<GymnasticsProgram> allGymnasticsPrograms()
{
    return allRawCases<GymnasticsProgram>();
}

QList<EventType> defaultEvents(GymnasticsProgram program)
{
    switch (program) {
    case GymnasticsProgram::wag:
        return {EventType::vault, EventType::bars, EventType::beam, EventType::floor};
    case GymnasticsProgram::mag:
        return {EventType::floor, EventType::pommelHorse, EventType::rings,
                EventType::vault, EventType::parallelBars, EventType::highBar};
    }
    // Reached only by a value outside the enum, since both programs return above.
    return {};
}

QList<FederationType> allFederationTypes()
{
    return allRawCases<FederationType>();
}

} // namespace corvexa
