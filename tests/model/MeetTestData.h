#pragma once
// Small builders of meet records for the results, awards, document and
// snapshot tests.

#include <QString>
#include <QUuid>

#include <optional>

#include "model/Athlete.h"
#include "model/FinalResult.h"
#include "model/ScoreLog.h"

namespace corvexa::testdata {

inline Athlete athlete(const QString& first, const QString& last, const QString& level = QStringLiteral("Level 4"),
                       std::optional<QString> ageCategory = QStringLiteral("Junior"),
                       const QString& club = QStringLiteral("Flip City"))
{
    Athlete a;
    a.id = QUuid::createUuid();
    a.firstName = first;
    a.lastName = last;
    a.club = club;
    a.level = level;
    a.ageCategory = std::move(ageCategory);
    a.events = {EventType::vault, EventType::bars, EventType::beam, EventType::floor};
    return a;
}

// Judge A and judge B have fixed identities (judge id and device).
inline ScoreLog entry(const QUuid& athleteID, EventType event, double value, JudgeSlot slot = JudgeSlot::A,
                      ScoreEntryKind kind = ScoreEntryKind::normal, Date submittedAt = 1000)
{
    static const QUuid judgeA = QUuid::createUuid();
    static const QUuid judgeB = QUuid::createUuid();
    ScoreLog log;
    log.id = QUuid::createUuid();
    log.athleteID = athleteID;
    log.judgeID = slot == JudgeSlot::A ? judgeA : judgeB;
    log.judgeSlot = slot;
    log.deviceID = slot == JudgeSlot::A ? QStringLiteral("IPAD1") : QStringLiteral("IPAD2");
    log.apparatus = event;
    log.value = value;
    log.submittedAt = submittedAt;
    log.kind = kind;
    log.sessionID = QUuid::createUuid();
    return log;
}

// Both judges' entries, so that the event-score rule yields (a + b) / 2.
inline QList<ScoreLog> scored(const QUuid& athleteID, EventType event, double a, double b)
{
    return {entry(athleteID, event, a, JudgeSlot::A), entry(athleteID, event, b, JudgeSlot::B)};
}

inline ScoreLog deduction(const QUuid& athleteID, EventType event, double amount)
{
    return entry(athleteID, event, amount, JudgeSlot::A, ScoreEntryKind::neutralDeduction);
}

inline FinalResult finalResult(const QUuid& athleteID, EventType event, double score)
{
    FinalResult r;
    r.id = QUuid::createUuid();
    r.athleteID = athleteID;
    r.apparatus = event;
    r.finalScore = score;
    r.timestamp = 2000;
    r.sessionID = QUuid::createUuid();
    return r;
}

} // namespace corvexa::testdata
