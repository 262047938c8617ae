#pragma once
// Every results list of the meet, worked out in one place from what the host
// holds: the result rows of the whole meet and of a session, the score logs
// of a session, the event rankings, who is placed where, the all-around, the
// team awards and the public results document. Each list reads the meet, its
// roster, sessions, finals and score book as they stand when asked; none is
// kept in step by the operations that change them.
//
// The implementation:
//   MeetResults.cpp        result rows, session score logs, rankings and team awards
//   MeetResultsPublic.cpp  the public results document

#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

#include "model/Athlete.h"
#include "model/EventType.h"
#include "model/FinalResult.h"
#include "model/Meet.h"
#include "model/MeetPublicPayload.h"
#include "model/MeetSession.h"
#include "model/RankedAthlete.h"
#include "model/ResultPlacings.h"
#include "model/ResultRow.h"
#include "model/ScoreLog.h"
#include "model/TeamAwardEntry.h"
#include "host/PublicDocument.h"

namespace corvexa {

class FinalResults;
class Roster;
class ScoreBook;
class SessionPlan;

// An event that a judge scores: neither allAround nor unassigned.
bool isApparatusEvent(EventType event);
// The scoring events of the meet: its apparatus in its order, or the
// program's events when it lists none.
QList<EventType> scoringEventsOf(const Meet& meet);
// The meet carries a name of its own: trimmed, not empty and not the
// localized "New Meet".
bool isMeetRenamed(const Meet& meet);

class MeetResults {
public:
    // What demo mode adds to the results: whether the meet is a demo, and
    // the demo scores of an event (drawn once and kept by demo mode).
    struct Demo {
        std::function<bool()> isOn;
        std::function<QList<RankedAthlete>(EventType)> results;
    };

    // Reads the host's meet, roster, sessions, finals and score book; each
    // must outlive this object.
    MeetResults(const Meet& meet, const Roster& roster, const SessionPlan& plan, const FinalResults& finals,
                const ScoreBook& scoreBook, Demo demo);

    // ---- Result rows and session score logs ---------------------------------------
    // The first session listing the athlete, else the session its record
    // names, else the meet's own name, else the localized "Full Meet".
    QString sessionNameForAthlete(const QUuid& athleteID) const;
    QList<ResultRow> applySessionNames(const QList<ResultRow>& rows) const;
    // The result rows of the whole meet, each named after its athlete's
    // session; in demo mode without any score log, the demo results.
    QList<ResultRow> fullMeetResultRows();
    QList<ResultRow> sessionResultRows(const MeetSession& session);
    // The logs stamped with the session; when there are none, the logs of
    // its athletes stamped with no session the meet knows.
    QList<ScoreLog> scoreLogsForSession(const MeetSession& session) const;
    // Result-row order: event (by scoring event), division, level, higher score.
    bool compareResultRows(const ResultRow& a, const ResultRow& b) const;
    // The score review list: oldest first, only the active session's athletes.
    QList<ScoreLog> sessionScoreLogs() const;

    // ---- Rankings and team awards -----------------------------------------------------
    // The athletes entered on the event with their score, best first as the
    // official results show it (model/ShownScore.h).
    QList<RankedAthlete> athleteEventScores(EventType event) const;
    // athleteEventScores when any score is above 0; in demo mode the demo
    // results of the event otherwise.
    QList<RankedAthlete> eventResults(EventType event);
    // Whether some athlete of the roster has a final on the event
    // (model/AwardRankings.h; in demo mode always: the demo has results of
    // its own), found without ranking.
    bool hasEventResults(EventType event) const;
    // The athletes the results place on the event (resultPlacings), division
    // after division, each best first as the official results show it;
    // scratched athletes with a final after all the others (they take no
    // place, model/Places.h).
    QList<RankedAthlete> rankAthletesForEvent(EventType event) const;
    // What the award rankings read, with the score book's index to look up
    // each athlete's entries; valid while the meet stays as it is.
    RankingSources rankingSources() const;
    // Who is placed where in every results list (model/ResultPlacings.h):
    // the divisions of the event's results (none: the all-around) for the
    // session (none: the full meet), with their athletes and places, as
    // `list` shows the scores.
    QList<DivisionPlacings> resultPlacings(std::optional<EventType> event, const std::optional<MeetSession>& session,
                                           ScoreList list) const;
    // The athletes (of the session) scored on every scoring event, by total.
    QList<RankedAthlete> allAroundRanking(const std::optional<MeetSession>& session = std::nullopt) const;
    // The all-around ranking by age category, without "Unassigned".
    QMap<QString, QList<RankedAthlete>> allAroundGroupsByAgeCategory(const std::optional<MeetSession>& session) const;
    // A club's team: its best three at full precision, their total the sum
    // of their scores; none with fewer than three.
    static std::optional<TeamAwardEntry> makeTeamAwardEntry(const QString& club, const QList<RankedAthlete>& pairs);
    // Team awards per level from each athlete's sum of final results, the
    // teams by their totals as the awards show them.
    QMap<QString, QList<TeamAwardEntry>> teamAwards(const std::optional<MeetSession>& session = std::nullopt) const;
    // Team awards of all levels from the all-around, optionally of one group
    // (none or "All Groups" keeps every group).
    QList<TeamAwardEntry> teamAwardsForGroup(const std::optional<QString>& group,
                                             const std::optional<MeetSession>& session = std::nullopt) const;

    // ---- The public results document ---------------------------------------------------
    PublicEventResults makePublicResultRows(EventType event) const;
    PublicEventResults publicEventResults() const;
    MeetPublicPayload makePublicPayload() const;
    // Whether the public document would hold a row: some roster athlete has
    // a final on an apparatus (model/FinalResults.h). A pass over
    // the final results.
    bool hasPublicResults() const;
    // The name of the meet's published results, locally and online.
    QString publicSlug() const;
    // The state the public results document is made of, as it stands now.
    PublicDocumentSources publicDocumentSources() const;

private:
    bool isDemoMode() const { return demo_.isOn(); }

    const Meet& meet_;
    const Roster& roster_;
    const SessionPlan& plan_;
    const FinalResults& finals_;
    const ScoreBook& scoreBook_;
    Demo demo_;
};

} // namespace corvexa
