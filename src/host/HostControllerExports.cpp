// The athlete and score-audit CSV texts of the export commands.

#include "host/HostController.h"

#include <QSysInfo>

#include "host/CsvExports.h"

namespace corvexa {

// Only whether the meet has a federation reaches the CSV builder, as a yes or no; which one it is
// stays out of the call.
QString HostController::makeAthletesCSV() const
{
    return athletesCSV(roster_.athletes(), meet_.federation.has_value());
}

QString HostController::makeScoreAuditCSV() const
{
    ScoreAuditSources sources;
    sources.meetName = meet_.name;
    sources.location = meet_.location;
    sources.judges = meet_.judges;
    sources.athletes = roster_.athletes();
    sources.logs = scoreBook_.logs();
    sources.finalChanges = scoreBook_.finalChanges();
    sources.choices = scoreBook_.choices();
    sources.settled = scoreBook_.settled();
    sources.open = scoreBook_.questions();
    // Taken at each call, so two exports of the same scores can still carry different times.
    sources.generatedAt = Clock::now();
    sources.hostName = QSysInfo::machineHostName();
    sources.timeZone = QTimeZone::systemTimeZone();
    return scoreAuditCSV(sources);
}

} // namespace corvexa
