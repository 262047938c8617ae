// Final scores and the live board: the host computes an athlete's final on
// an event from its own entries by the event-score rule, accepts it while
// the meet is live, puts it on the board that the public display and every
// judge device follow, and records it in the final results. Also the
// director's broadcast banners.
//
// Every final goes through the score book: a final is one the book made (a
// finalize, journaled, over entries that give a score), and the board and
// the results show the book's value. So the finals are the same while the
// meet runs, after a restore of the snapshot and the journal, and in a
// project opened again (model/FinalResults.h).

#include "host/HostController.h"

#include <QTimer>

#include <charconv>
#include <cmath>

#include "host/HostMessages.h"
#include "link/LinkNotifications.h"
#include "model/Clock.h"
#include "model/Log.h"
#include "model/NotificationCenter.h"
#include "model/ScoreRule.h"

namespace corvexa {

namespace {

// The shortest text that reads back to the same number, with at least one
// digit after the point.
QString shortestDecimal(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n'))
        && !text.contains(QLatin1Char('i')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

void HostController::publishAthleteScoreToBoard(const QUuid& athleteID, EventType event)
{
    if (event == EventType::unassigned)
        return;
    const Athlete* athlete = roster_.find(athleteID);
    if (!athlete) {
        logLine(QStringLiteral("⚠️ publishAthleteScoreToBoard — athlete not found"));
        return;
    }
    const std::optional<double> final = scoreBook_.finalScoreOf(athleteID, event);
    if (!final) {
        logLine(QStringLiteral("⏳ publishAthleteScoreToBoard — not enough judge scores yet"));
        return;
    }
    const AthleteEventKey key{athleteID, event};
    if (!scoreBook_.madeFinal(key)) {
        // Not live: refused below, and the book makes no final either.
        if (!meetCountsAsLiveForFinals()) {
            submitFinal(*athlete, event, *final, neutralDeductionTotal(athleteID, event));
            return;
        }
        // The final asked for here is made by the score book, as a judge's
        // finalize is, and journaled, so a restart makes it again.
        ScoreChange change;
        change.kind = ScoreChange::Kind::finalize;
        change.entry.athleteID = athleteID;
        change.entry.apparatus = event;
        change.at = Clock::nowDate();
        change.conditions.meetEnded = meetHasEnded();
        if (applyScoreChange(change).outcome != ScoreOutcome::stored)
            return;
        journalFinalize(change);
    }
    const std::optional<double> made = scoreBook_.madeFinal(key);
    if (!made)
        return;
    submitFinal(*athlete, event, *made, neutralDeductionTotal(athleteID, event));
}

bool HostController::onLiveBoard(const QUuid& athleteID) const
{
    const QSet<QUuid>* scope = plan_.scope();
    return !scope || scope->contains(athleteID);
}

bool HostController::meetCountsAsLiveForFinals() const
{
    return (broadcastState_ && broadcastState_->phase == MeetPhase::live) || currentState_.phase == MeetPhase::live
        || meet_.phase == MeetPhase::live;
}

void HostController::remakeFinal(const AthleteEventKey& key)
{
    const std::optional<double> made = scoreBook_.madeFinal(key);
    if (!made)
        return;
    if (meetCountsAsLiveForFinals()) {
        publishAthleteScoreToBoard(key.athleteID, key.event);
        return;
    }
    // Not live: the results follow the final all the same, the board does not.
    applyFinalResult(key.athleteID, key.event, plan_.activeID().value_or(meet_.id), *made,
                     neutralDeductionTotal(key.athleteID, key.event));
}

void HostController::submitFinal(const Athlete& athlete, EventType event, double finalScore, double deduction)
{
    const bool live = broadcastState_ ? broadcastState_->phase == MeetPhase::live : false;
    if (!live && currentState_.phase != MeetPhase::live && meet_.phase != MeetPhase::live) {
        logLine(QStringLiteral("⛔️ Not live (authoritative) — score ignored"));
        return;
    }
    const QUuid sessionID = plan_.activeID().value_or(meet_.id);
    logLine(QStringLiteral("🧪 SUBMIT FINAL:"));
    logItems(QStringLiteral("   athlete:"), uuidText(athlete.id));
    logItems(QStringLiteral("   event:"), rawValue(event));
    logItems(QStringLiteral("   finalScore:"), shortestDecimal(finalScore));
    logItems(QStringLiteral("   deduction:"), shortestDecimal(deduction));

    // The result is recorded one turn of the main queue later, as the score
    // book holds the final then: a restore, a new meet or a deleted session
    // meanwhile took it away, and a change meanwhile made it again.
    const QUuid athleteID = athlete.id;
    QTimer::singleShot(0, this, [this, athleteID, event, sessionID, deduction] {
        const std::optional<double> made = scoreBook_.madeFinal({athleteID, event});
        if (!made) {
            logItems(QStringLiteral("⏭️ Final no longer made — not recorded:"), uuidText(athleteID), rawValue(event));
            return;
        }
        applyFinalResult(athleteID, event, sessionID, *made, deduction);
    });
    // The live board shows the running session's athletes only: a change of
    // another session's final goes to the results alone.
    if (!onLiveBoard(athlete.id)) {
        logItems(QStringLiteral("🗂️ Final of an athlete outside the running session — results only:"),
                 uuidText(athlete.id), rawValue(event));
        scheduleAutosave(QStringLiteral("updateSession"));
        return;
    }

    LiveScoreState score;
    score.athleteID = athlete.id;
    score.apparatus = event;
    score.neutralDeduction = deduction;
    score.finalScore = finalScore;
    score.isFinal = true;
    for (const ScoreLog* log : scoreBook_.entriesOf(athlete.id, event))
        if (log->isCorrected) {
            score.correctedBy = log->correctedBy;
            break;
        }
    BroadcastState state;
    state.meetName = meet_.name;
    state.currentAthleteID = athlete.id;
    state.currentAthleteName = athlete.firstName + QLatin1Char(' ') + athlete.lastName;
    state.currentEvent = event;
    state.liveScore = score;
    state.phase = MeetPhase::live;
    setBroadcastState(state);
    sendToAllConnected(broadcastMessage(meet_.id, state));
    scheduleAutosave(QStringLiteral("updateSession"));
}

void HostController::applyFinalResult(const QUuid& athleteID, EventType event, const QUuid& sessionID,
                                      double finalScore, double deduction)
{
    // Every final comes from the event-score rule, a finite number from 0
    // up: anything else is no score, and the athlete keeps what it had.
    if (!std::isfinite(finalScore) || finalScore < 0) {
        logItems(QStringLiteral("⛔️ Final result refused — not a score:"), uuidText(athleteID), rawValue(event),
                 shortestDecimal(finalScore));
        return;
    }
    FinalResult result;
    result.id = QUuid::createUuid();
    result.athleteID = athleteID;
    result.apparatus = event;
    result.finalScore = finalScore;
    result.timestamp = Clock::nowDate();
    result.sessionID = sessionID;
    result.neutralDeduction = deduction;
    result.isFinalized = true;
    finals_.put(result);
    // The score book holds every final the results hold.
    scoreBook_.noteMadeFinal({athleteID, event}, finalScore);
    Q_EMIT finalResultsChanged();
    checkGroupRotation(athleteID, event);
}

double HostController::neutralDeductionTotal(const QUuid& athleteID, EventType event) const
{
    return neutralDeductionFor(athleteID, event, scoreBook_.entriesOf(athleteID, event));
}

void HostController::sendBroadcastBanner(const QString& message, AudienceEffect effect, double duration)
{
    logItems(QStringLiteral("🚀 HOST sending broadcast banner:"), message);
    BroadcastBanner banner;
    banner.id = QUuid::createUuid();
    banner.message = message;
    banner.effect = effect;
    banner.duration = duration;
    NotificationCenter::instance().post(LinkNotification::didReceiveBroadcastBanner, QVariant::fromValue(banner));
    sendToAllConnected(broadcastBannerMessage(meet_.id, banner));
}

} // namespace corvexa
