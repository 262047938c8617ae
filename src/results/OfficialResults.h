#pragma once
// What the official results screen shows and saves, worked out afresh from
// the host controller on every call.
//
// An event's results are grouped by age category and level: each group is
// numbered on its own and headed "<category> – Level <level>", groups in
// plain text order of category, then level. Athletes without a category
// fall under the localized "Unassigned".

#include <QList>
#include <QString>

#include "model/EventType.h"
#include "model/MeetSession.h"
#include "model/RankedAthlete.h"

namespace corvexa {

class HostController;

struct ResultGroup {
    QString category; // the age category, or the localized "Unassigned"
    QString level;    // as the header shows it: without "Level " and "LEVEL "
    QList<RankedAthlete> rows; // best first, scratched athletes last (model/Places.h)
    // The place of each row as the results' placings give it, 0 for a row
    // that takes none; empty for demo results, placed by their scores.
    QList<int> places;
};

// The level as a results header shows it: every "Level ", then every
// "LEVEL " removed (exact case).
QString headerLevel(const QString& level);

// "<category> – Level <level>".
QString resultGroupHeader(const ResultGroup& group);

// The ranked athletes of the event: its scores, or in demo mode without any
// its demo results.
QList<RankedAthlete> eventRows(HostController& host, EventType event);
// The rows by group, each group in the rows' order (taken over, not copied).
QList<ResultGroup> groupResults(QList<RankedAthlete> rows);
// The event's results as every results list places them
// (MeetResults::resultPlacings): its divisions in their order, each with
// its athletes and places; in demo mode without any score, the demo
// results grouped by eventRows and groupResults.
QList<ResultGroup> eventResultGroups(HostController& host, EventType event);

// The export menu's items: a session export needs a session (or demo mode);
// a full-meet export needs some result (or demo mode).
bool canExportSession(const HostController& host);
bool canExportFullMeet(HostController& host);

// The suggested file names, without extension (the save panel adds ".csv"):
// "Results-<session>-<stamp>" and "Results-<meet>-FullMeet-<stamp>", blanks
// as "_" and any character a file name cannot hold as "_".
QString sessionExportName(const MeetSession& session);
QString fullMeetExportName(const QString& meetName);

} // namespace corvexa
