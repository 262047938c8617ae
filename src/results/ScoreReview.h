#pragma once
// The lines of the score review list, worked out afresh from the host
// controller and the host settings on every call.
//
// A neutral deduction shows the deduction the event-score rule subtracts,
// as it is stored, with two decimals ("-0.05", "-50.00"), and the net the
// athlete is left with: the average of the athlete's normal entries on the
// event minus that deduction, never below 0.

#include <QList>
#include <QString>
#include <QUuid>

#include "model/ScoreLog.h"

namespace corvexa {

class HostController;
class HostSettings;

// The entries to list: sample entries in demo mode with an empty log; else
// every entry as held (audit logs on) or the active session's athletes'
// entries oldest first (off); negligible neutral deductions left out.
QList<ScoreLog> reviewLogs(HostController& host, const HostSettings& settings);

// Five sample entries on floor for the first five athletes, new every call.
QList<ScoreLog> sampleLogs(const HostController& host);

// Whether a neutral deduction is too small to list: its magnitude, read as
// hundredths above 10, is at most 0.001.
bool isNegligibleDeduction(const ScoreLog& entry);

struct ReviewLine {
    enum class Kind { scratch, normal, deduction };

    QUuid id;
    Kind kind = Kind::normal;
    QString value;        // "SCR", "9.10", "9.10 → 9.30", or the deduction "-0.05"; an entry that
                          // moved a final already made adds "  · final 9.10 → 8.60"
    QString net;          // deductions: the net score, "%.2f"
    QString athlete;      // "First Last", or the localized "Unknown Athlete"
    bool missingFederationID = false; // the meet has a federation and the athlete no id
    QString judge;
    QString event;        // upper-case display name; empty for scratches
    bool corrected = false;

    friend bool operator==(const ReviewLine&, const ReviewLine&) = default;
};

ReviewLine reviewLine(const HostController& host, const ScoreLog& entry);
// The lines of many entries, in their order; the same as one reviewLine
// each, looked up in the host's indexes (nothing goes over the whole meet
// for a session's lines).
QList<ReviewLine> reviewLines(const HostController& host, const QList<ScoreLog>& entries);

} // namespace corvexa
