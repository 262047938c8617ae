#pragma once
// From judge entries to result lines, their groups and places, and the text
// of the results CSV file. Pure functions of their inputs.

#include <QHash>
#include <QList>
#include <QString>

#include "model/Athlete.h"
#include "model/EventType.h"
#include "model/ResultRow.h"
#include "model/ScoreLog.h"

namespace corvexa {

// The one order of result lines, true when `a` goes before `b`: lines with
// an event first; then by the event's position in `eventOrder` (events it
// does not hold come after, all in one place); then division and level
// ascending in plain character order, and the higher score as the results
// CSV writes it first (model/ShownScore.h). A strict weak order, so a
// stable sort by it is well defined.
bool resultRowBefore(const ResultRow& a, const ResultRow& b, const QList<EventType>& eventOrder);

// An athlete's score on an event, as the event-score rule gives it.
struct AthleteEventScore {
    QUuid athleteID;
    EventType event = EventType::unassigned;
    double score = 0;
    friend bool operator==(const AthleteEventScore&, const AthleteEventScore&) = default;
};

// Every athlete and event whose entries give a score, in the order the
// first normal entry of each (on an event) stands in the logs.
QList<AthleteEventScore> scoresInEntryOrder(const QList<ScoreLog>& logs);

// One line per athlete and event that has normal judge entries and a score
// above 0, in the order of resultRowBefore (equal lines in entry order).
QList<ResultRow> buildResultRows(const QList<Athlete>& athletes, const QList<ScoreLog>& logs,
                                 const QString& sessionName, const QList<EventType>& eventOrder);
// The same lines, of scores given as scoresInEntryOrder gives them (by
// whoever keeps them already).
QList<ResultRow> buildResultRows(const QList<Athlete>& athletes, const QList<AthleteEventScore>& scores,
                                 const QString& sessionName, const QList<EventType>& eventOrder);

// The label of a line's event in the results: "ALL-AROUND", "UNKNOWN" or the
// event's display name in upper case.
QString resultsEventLabel(const ResultRow& row);

// Lines by session, event label, division and level, each list in input order.
QHash<ResultsGroupKey, QList<ResultRow>> groupResultRows(const QList<ResultRow>& rows);

// The lines of one group, higher score first, with places (model/Places.h);
// a tie repeats the place of the first line of the run with a "T" (1, 2, T2,
// T2, 5). Lines of scratched athletes come last, placed "DQ".
QList<RankedResultRow> rankResultRows(const QList<ResultRow>& rows);

// The results CSV: a byte order mark, the header, one quoted line per ranked
// row (the rows of one event label, division and level placed together,
// whatever their sessions; groups ordered by event label, division, level;
// each line naming its row's session), scores with
// three decimals and a full stop whatever the locale (the rows ranked by
// those), LF line ends and a final LF.
QString resultsCSV(const QList<ResultRow>& rows);

// The results CSV header line.
inline constexpr const char* kResultsCSVHeader = "session,division,level,event,place,athlete,club,score";

} // namespace corvexa
