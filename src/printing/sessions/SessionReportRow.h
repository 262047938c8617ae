#pragma once
// One session's report: its athletes in bib order, how many athletes start
// on each event and sit in each rotation group, which level starts where
// (the start assignments) and, for the coach start sheet, how many athletes
// of each club and level start on each event. Built afresh from the meet's
// sessions and athletes by SessionReportsView::buildRows; nothing is kept.
//
// Only a row's `id` (its session's) is stable from one build to the next;
// the ids of its entries are drawn anew at every build.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

#include "model/Athlete.h"
#include "model/Clock.h"
#include "model/EventType.h"

namespace corvexa {

struct SessionEventBreakdown {
    QUuid id;
    EventType event = EventType::unassigned;
    int athleteCount = 0;
};

struct SessionReportRow {
    struct StartAssignment {
        QUuid id;
        QString level;          // the group level, or "Unknown"
        EventType event = EventType::unassigned;
        QStringList groupNames; // sorted, repeats kept
        QStringList clubNames;  // distinct, sorted
        int athleteCount = 0;
    };
    struct CoachStartLine {
        QUuid id;
        QString club;  // or "Unknown Club"
        QString level; // or "Unknown Level"
        EventType event = EventType::unassigned;
        int athleteCount = 0;
    };
    struct GroupCount {
        QString name;
        int athleteCount = 0;
    };

    QUuid id;
    QString name;
    std::optional<Date> startTime;
    int totalAthletes = 0;
    QList<Athlete> athletes;
    QList<SessionEventBreakdown> eventBreakdown;
    QList<GroupCount> groupBreakdown;
    QList<StartAssignment> startAssignments;
    QList<CoachStartLine> coachStartLines;
};

// The text order of reports: texts canonically equal in Unicode are equal;
// otherwise they compare by their Unicode scalar values after canonical
// composition, case-sensitive and independent of the locale ("Level 10"
// before "Level 2", "O" before "d"). Negative, 0 or positive.
int compareReportText(const QString& a, const QString& b);

// A session's start time as the reports show it: the locale's abbreviated
// date and short time ("Mar 14, 2026, 9:00 AM").
QString sessionStartText(Date startTime);

} // namespace corvexa
