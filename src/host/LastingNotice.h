#pragma once
// A notice of something that stays wrong (or, for the results online, stays
// so) while a cause in the meet's state lasts: finals waiting for a second
// judge's score, a judge device without a place or whose scores were not
// taken, scores that cannot be saved, an upload of the results that failed.
// The host works the whole list out afresh from its state (one function),
// so a notice comes with its cause and goes with it, one per device and
// cause; a passing notice (systemNotice) never hides one.

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "host/NoticeKind.h"
#include "model/EventType.h"

namespace corvexa {

// A choice the director makes in a notice: whether the entry of a score
// question counts (HostController::chooseScore).
struct NoticeChoice {
    QUuid entryID;
    bool entryCounts = false;
    QString label;

    friend bool operator==(const NoticeChoice&, const NoticeChoice&) = default;
};

struct LastingNotice {
    // What the notice is of, the same for as long as its cause lasts
    // ("<cause>:<subject>", e.g. "scoreRefused:notOnEvent:K2").
    QString key;
    QString message;
    NoticeKind kind = NoticeKind::error;
    // The judge device whose card the notice names; empty when none.
    QString deviceCode;
    // The event the notice is of, when it is of one.
    std::optional<EventType> event;
    // The director may close it (a notice of something that is right, such
    // as the results being online); the others go only with their cause.
    bool closable = false;
    // What the director may choose in it (a button each); the notice goes
    // once every choice it asks for is made.
    QList<NoticeChoice> choices;
    // It asks the director which entries count: the questions open of its
    // device on its event (ScoreBook::openQuestions), listed on its card
    // with a choice each; it goes when the last is settled.
    bool asksScoreQuestions = false;

    friend bool operator==(const LastingNotice&, const LastingNotice&) = default;
};

} // namespace corvexa
