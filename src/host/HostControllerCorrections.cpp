// The host's own changes of score entries: a judge's request to edit one of
// its scores, and the director's scratch of an athlete (by bib number on the
// scratch panel, or "Descalificada" in the athlete editor: one path). Both
// change the logs, so both are journaled (an edit together with the scores
// arriving with it) and ask for an autosave like every other change of the
// logs: a crash right after them loses nothing.

#include "host/HostController.h"

#include <QHostInfo>

#include "host/HostMessages.h"
#include "model/Clock.h"
#include "model/HostCorrection.h"
#include "model/Log.h"
#include "model/MeetJournal.h"

namespace corvexa {

void HostController::hostCorrectScore(const ScoreIssue& issue)
{
    const HostCorrection correction = HostCorrection::of(issue, scoreBook_.logs());
    if (correction.outcome == HostCorrection::Outcome::notActedOn)
        return;
    if (correction.outcome == HostCorrection::Outcome::scoreNotFound) {
        logLine(QStringLiteral("❌ Score not found for correction"));
        return;
    }
    ScoreChange change;
    change.kind = ScoreChange::Kind::hostCorrection;
    change.entry = correction.entry;
    change.judging = devicesJudging(correction.entry.apparatus);
    change.at = Clock::nowDate();
    change.conditions.meetEnded = meetHasEnded();
    const ScoreChangeOutcome outcome = applyScoreChange(change);
    if (outcome.outcome != ScoreOutcome::stored)
        return;
    logItems(QStringLiteral("✏️ Host corrected score:"), QString::number(*correction.entry.correctedValue));
    sendToAllConnected(scoreCorrectedMessage(meet_.id, correction.entry));
    journalChangeSoon(recordOf(change, meet_.id));
    // A final made is made again from the corrected entries.
    const AthleteEventKey key{correction.entry.athleteID, correction.entry.apparatus};
    if (scoreBook_.madeFinal(key))
        remakeFinal(key);
}

void HostController::toggleScratch(int bib)
{
    const QList<Athlete> found = roster_.withBib(bib);
    if (found.isEmpty()) {
        logItems(QStringLiteral("❌ No athlete found with bib"), QString::number(bib));
        return;
    }
    // Never the first of two: the director says which.
    if (found.size() > 1) {
        logItems(QStringLiteral("⚠️ Bib held by more than one athlete; nobody scratched:"), QString::number(bib));
        return;
    }
    toggleScratchOf(found.first().id);
}

void HostController::toggleScratchOf(const QUuid& athleteID)
{
    const Athlete* athlete = roster_.find(athleteID);
    if (!athlete) {
        logItems(QStringLiteral("❌ No athlete found with id"), uuidText(athleteID));
        return;
    }
    setScratched(athleteID, !athlete->isScratched);
}

void HostController::setScratched(const QUuid& athleteID, bool scratched)
{
    const Athlete* found = roster_.find(athleteID);
    if (!found || found->isScratched == scratched)
        return;
    roster_.athletes()[found - roster_.athletes().constData()].isScratched = scratched;

    const ScoreLog marker = ScoreLog::scratchMarker(athleteID, QHostInfo::localHostName(), plan_.activeID());
    Q_EMIT athletesChanged();
    ScoreChange change;
    change.entry = marker;
    scoreBook_.apply(change);
    Q_EMIT scoreLogsChanged();
    logLine(scratched ? QStringLiteral("✅ Athlete scratched + logged") : QStringLiteral("✅ Scratch removed + logged"));
    JournalRecord record;
    record.kind = JournalRecord::Kind::scratch;
    record.meetID = meet_.id;
    record.entry = marker;
    record.scratched = scratched;
    journalChange(record);
    scheduleAutosave(QStringLiteral("updateSession"));
    // Her group: back from a scratch, she is released again where it stands
    // released; scratched, she counts as done, so it may be complete now.
    const auto group = std::find_if(plan_.groups().cbegin(), plan_.groups().cend(),
                                    [&](const PersistentGroup& g) { return g.athleteIDs.contains(athleteID); });
    if (group == plan_.groups().cend() || !isApparatusEvent(group->currentEvent))
        return;
    const PersistentGroup standing = *group;
    if (!scratched) {
        const QSet<QUuid> released = releasedQueues_.queue(standing.currentEvent);
        const bool groupReleased = std::any_of(standing.athleteIDs.cbegin(), standing.athleteIDs.cend(),
                                               [&](const QUuid& id) { return released.contains(id); });
        if (groupReleased || shouldReleaseGroup(standing.id)) {
            releasedQueues_.append(standing.currentEvent, {athleteID});
            noteJudgeListsMayHaveChanged();
        }
    } else if (meet_.phase == MeetPhase::live) {
        checkGroupRotation(athleteID, standing.currentEvent);
    }
}

} // namespace corvexa
