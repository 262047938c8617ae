#pragma once
// The two comma-separated texts the host exports: the roster, whose header
// the athlete import reads back, and the score audit, which lists every
// score entry with its corrections and closes with a SHA-256 integrity line
// over everything above it. Pure functions of what they are given.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

#include "model/Athlete.h"
#include "model/Judge.h"
#include "model/ScoreChange.h"
#include "model/ScoreLog.h"
#include "model/ScoreQuestion.h"

namespace corvexa {

// A text cell: with a leading apostrophe when a spreadsheet would run it as a
// formula, then as it stands or, when it holds a comma, a double quote or any
// line-break character, wrapped in double quotes with each inner double
// quote doubled (see model/CsvText.h).
QString csvValue(const QString& value);

// The roster, one line per athlete in roster order (scratched athletes
// included) under the header; "federationID" is a column only when
// `withFederationID`. Lines end in a line feed, the last one not.
QString athletesCSV(const QList<Athlete>& athletes, bool withFederationID);

struct ScoreAuditSources {
    QString meetName;
    std::optional<QString> location;
    QList<Judge> judges; // the meet's judge roster, which names each log's judge
    QList<Athlete> athletes;
    QList<ScoreLog> logs;
    // Every change of a final already made, oldest first.
    QList<FinalChange> finalChanges;
    // Every choice of the director between two entries, oldest first (a
    // choice changed is a later one of the same entry).
    QList<ScoreChoice> choices;
    // The questions the entries settled before the director chose, and
    // those still open, oldest first.
    QList<ScoreChoice> settled;
    QList<ScoreQuestion> open;
    QDateTime generatedAt; // written in UTC
    QString hostName;
    QTimeZone timeZone; // the zone each row's time is written in
};

// The score audit: the comment header, the column header, one row per log
// in the order the host took them (the logs' order; "Time" is when the host
// took it: when it reached the host, or, for an entry a choice of the
// director put in its place, when she chose; the tablet's time for an entry
// of an older file that lacks it; "TabletTime" the tablet's own stamp), one
// row per change of a final already made (kind "final": the final before
// and after, who changed it and when, what changed in the reason), one row
// per choice of the director between two entries (kind "choice": what
// stood and the entry asked about, when each reached the host to the
// second, "Edited" YES when the entry was chosen; a choice changed says
// so), one row per question the entries settled or still open (kind
// "question"), then an empty line and "# Integrity SHA256: " with the
// digest of all the lines above it.
QString scoreAuditCSV(const ScoreAuditSources& sources);

// The prefix of the integrity line, after the empty line that ends the body.
inline constexpr char16_t kIntegritySuffix[] = u"\n\n# Integrity SHA256: ";

} // namespace corvexa
