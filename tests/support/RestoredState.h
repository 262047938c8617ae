#pragma once
// State that only a restore of the meet brings (a live position with its
// event index, a board of its own, restored judge devices, ...): the host's
// present state as a snapshot, changed by the test, then applied through the
// restore operation as the director's resume would.

#include <optional>
#include <utility>

#include "host/HostController.h"
#include "model/MeetSnapshot.h"
#include "model/ResultsTable.h"

namespace corvexa::testing {

template <class Edit>
void restoreWith(HostController& host, Edit&& edit)
{
    MeetSnapshot snapshot = host.makeSnapshot();
    std::forward<Edit>(edit)(snapshot);
    host.applySnapshot(snapshot);
}

// A restore that leaves the roster and the meet as the test built them: a
// restore derives the athletes' events from the working groups and the
// meet's phase from the board, which a test of something else does not want.
template <class Edit>
void restoreKeepingRoster(HostController& host, Edit&& edit)
{
    const QList<Athlete> roster = host.roster().athletes();
    const Meet meet = host.meet();
    restoreWith(host, std::forward<Edit>(edit));
    host.setAthletes(roster);
    host.setMeet(meet);
}

// The finals of these logs as a snapshot keeps them once made: a finalized
// result for every athlete and event whose entries give a score.
inline QList<FinalResult> finalizedResultsOf(const QList<ScoreLog>& logs)
{
    QList<FinalResult> results;
    for (const AthleteEventScore& scored : scoresInEntryOrder(logs)) {
        FinalResult result;
        result.id = QUuid::createUuid();
        result.athleteID = scored.athleteID;
        result.apparatus = scored.event;
        result.finalScore = scored.score;
        result.isFinalized = true;
        results.push_back(result);
    }
    return results;
}

// The score logs exactly as given, as a resumed meet has them (intake would
// stamp, replace or refuse some of them), with the final of every athlete
// and event whose entries give a score made (finalized) before the restart;
// the final results follow the logs.
inline void restoreScoreLogs(HostController& host, const QList<ScoreLog>& logs)
{
    restoreKeepingRoster(host, [&](MeetSnapshot& s) {
        s.scoreLogs = logs;
        s.finalResults = finalizedResultsOf(logs);
    });
}

// The session a resumed meet was on, or none, whether the meet holds it or not.
inline void restoreActiveSession(HostController& host, std::optional<QUuid> sessionID)
{
    restoreKeepingRoster(host, [&](MeetSnapshot& s) { s.activeSessionID = sessionID; });
}

// Demo mode over the meet the test built. The demo starts only on an empty
// roster and fills a demo meet of its own; the test's meet then comes back
// as a restore brings it, with its roster, divisions and notice, and the
// demo flag stays on.
inline void startDemoOver(HostController& host)
{
    const MeetSnapshot built = host.makeSnapshot();
    const QList<AgeDivision> divisions = host.ageDivisions();
    const std::optional<BroadcastBanner> notice = host.systemNotice();
    host.setAthletes({});
    host.startDemoMode();
    host.applySnapshot(built);
    host.setAthletes(built.athletes);
    host.setMeet(built.meet);
    host.setAgeDivisions(divisions);
    host.setSystemNotice(notice);
}

} // namespace corvexa::testing
