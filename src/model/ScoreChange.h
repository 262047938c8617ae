#pragma once
// One change of an athlete's score on an event, as the host's intake, the
// score journal's replay and the restore hand it to the score book
// (ScoreBook::apply), and what the book made of it. A change carries all
// that the book decides on, so the same change over the same book gives the
// same outcome live and in a replay.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

#include "model/Clock.h"
#include "model/EventType.h"
#include "model/Json.h"
#include "model/ResultRow.h"
#include "model/ScoreLog.h"

namespace corvexa {

// What the meet says of the change's athlete and event when it comes: any
// of these refuses it.
struct ScoreConditions {
    bool meetEnded = false;        // END MEET: no device message changes a score or a final
    bool athleteScratched = false; // a scratched athlete takes no score (but its scratch marker)
    bool sessionCompleted = false; // the entry's session (or the athlete's) is completed
};

struct ScoreChange {
    enum class Kind {
        entry,          // a judge's score or neutral deduction (or the director's scratch marker)
        correction,     // a judge device's correction of its own stored entry
        hostCorrection, // the director's correction of a stored entry
        finalize,       // the head judge asks for the final
        choice,         // the director chooses which of a question's two entries counts
    };
    Kind kind = Kind::entry;
    // entry: as it is to be stored (its session, judge name and judge id
    // those the host gives it); corrections: the stored entry with its new
    // correction fields; finalize: the athlete and event (athleteID and
    // apparatus); choice: the entry the question is of (its id, athleteID
    // and apparatus).
    ScoreLog entry;
    // choice: the question's entry counts (else what stood stays).
    bool entryCounts = false;
    // Who sends it: a judge device's code; empty for the director.
    QString device;
    // The judge place the sending device holds on the entry's event now;
    // none for an entry of no device's place (it then counts in the slot it
    // carries, if any).
    std::optional<JudgeSlot> place;
    // The devices that judge the event now (assigned to it and not removed):
    // an entry of one of them is never replaced by another device's.
    QStringList judging;
    // When it reached the host, on the host's clock. None for a record of an
    // older score journal: its entry counted when it came, and replaces
    // what it replaced then.
    std::optional<Date> at;
    ScoreConditions conditions;
};

// What became of one change.
enum class ScoreOutcome {
    stored,      // in the logs now (an entry, a correction, a final made or held)
    duplicate,   // the logs held it already
    superseded,  // answered but not counted: the device's own later entry counts instead
    undecidable, // answered, not counted until the director chooses: which of it and what stands was
                 // made later cannot be told (ScoreBook::questions)
    deferred,    // held for a restore, or retried while its athlete is not loaded
    ignored,     // refused (scratched athlete, completed session or meet, athlete never loaded)
};

// Why a made final moved.
enum class FinalChangeCause { entry, deduction, correction, hostCorrection, choice };
template <>
struct RawEnumTable<FinalChangeCause> {
    static constexpr std::array<std::pair<FinalChangeCause, std::string_view>, 5> entries{{
        {FinalChangeCause::entry, "entry"},
        {FinalChangeCause::deduction, "deduction"},
        {FinalChangeCause::correction, "correction"},
        {FinalChangeCause::hostCorrection, "hostCorrection"},
        {FinalChangeCause::choice, "choice"},
    }};
};

// A final that was already made and changed afterwards: kept for the score
// audit with who changed it and when.
struct FinalChange {
    QUuid athleteID;
    EventType apparatus = EventType::unassigned;
    double from = 0; // the final as it was made
    double to = 0;   // the final after the change
    FinalChangeCause cause = FinalChangeCause::entry;
    QString by; // the device's code, "HOST" for the director
    Date at = 0; // on the host's clock
    // The entry whose coming or change moved the final.
    QUuid entryID;
    // The value that stopped counting and the one that counts now (an
    // entry's value, a corrected value, a deduction), where there is one.
    std::optional<double> earlier;
    std::optional<double> value;

    friend bool operator==(const FinalChange&, const FinalChange&) = default;
};

template <>
struct JsonCodec<FinalChange> {
    static Json encode(const FinalChange& v);
    static FinalChange decode(const Json& j, const std::string& path);
};

template <>
struct JsonCodec<AthleteEventKey> {
    static Json encode(const AthleteEventKey& v);
    static AthleteEventKey decode(const Json& j, const std::string& path);
};

struct ScoreChangeOutcome {
    ScoreOutcome outcome = ScoreOutcome::ignored;
    // The entry as stored (entries and corrections that were stored).
    std::optional<ScoreLog> stored;
    // Superseded or undecidable: what stands in the entry's place and is kept.
    std::optional<ScoreLog> standing;
    // The entries that stopped counting (replaced in their place).
    QList<ScoreLog> replaced;
    // The final of the athlete on the event as made before and after the
    // change: both present when a final was made and still is; only `after`
    // when this change made it (a finalize, or the entry a finalize waited for).
    std::optional<double> finalBefore;
    std::optional<double> finalAfter;
    // A finalize that waits for a partner's score (held now).
    bool waiting = false;
    // The change of a made final it caused, as the score audit keeps it.
    std::optional<FinalChange> finalChange;

    bool finalMade() const { return !finalBefore && finalAfter; }
    bool finalChanged() const { return finalChange.has_value(); }
};

} // namespace corvexa
