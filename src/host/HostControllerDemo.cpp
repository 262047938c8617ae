// Demo mode's entry point: the sample meet (host/DemoMeet.h) fills an empty
// meet through the host's own operations.

#include "host/HostController.h"

#include "model/Log.h"
#include "model/Texts.h"

namespace corvexa {

void HostController::startDemoMode()
{
    // Demo athletes replace the roster, so a meet with athletes is never touched.
    if (!roster_.athletes().isEmpty()) {
        logItems(QStringLiteral("⏭️ Demo mode skipped — roster not empty:"), QString::number(roster_.athletes().size()));
        return;
    }
    setIsDemoMode(true);
    demo_.fill();
    postSystemNotice(localizedText(QStringLiteral("demo_mode_notice")), NoticeKind::info);
}

DemoMeet::Changes HostController::demoChanges()
{
    DemoMeet::Changes changes;
    changes.loadAthletes = [this](const QList<Athlete>& athletes) { loadAthletes(athletes); };
    changes.athletesChanged = [this] { Q_EMIT athletesChanged(); };
    changes.setSessions = [this](const QList<MeetSession>& sessions) { setSessions(sessions); };
    changes.setActiveSessionID = [this](std::optional<QUuid> id) { setActiveSessionID(id); };
    changes.setGroups = [this](const QList<PersistentGroup>& groups) { setPersistentGroups(groups); };
    changes.setScoreLogs = [this](const QList<ScoreLog>& logs) { setScoreLogs(logs); };
    changes.realScores = [this](EventType event) { return results_.athleteEventScores(event); };
    return changes;
}

} // namespace corvexa
