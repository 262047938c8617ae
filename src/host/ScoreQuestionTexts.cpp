/*
 * Builds the director's texts for one score question by looking up the standing entry and the
 * athlete in the host and filling localized templates. Nothing is stored, so each call shows the
 * logs and roster as they are then.
 */
#include "host/ScoreQuestionTexts.h"

#include <QLocale>

#include "host/HostController.h"
#include "model/Texts.h"

namespace corvexa {

namespace {

// Three decimals at all times: 9.5 reads "9.500".
QString scoreText(double value)
{
    return QString::number(value, 'f', 3);
}

// The C locale keeps the digits the same whatever the system language; the time is the host's
// local one.
QString when(const std::optional<Date>& at)
{
    return at ? QLocale::c().toString(dateTimeFromDate(*at).toLocalTime(), QStringLiteral("HH:mm:ss"))
              : QStringLiteral("?");
}

} // namespace

ScoreQuestionTexts scoreQuestionTexts(const HostController& host, const ScoreQuestion& question)
{
    const ScoreLog& entry = question.entry;
    // Null when the standing entry has left the logs; its value and time then read "?" and its
    // device "HOST".
    const ScoreLog* standing = host.scoreBook().find(question.standingID);
    const Athlete* athlete = host.roster().find(entry.athleteID);
    const QString name = athlete ? athlete->firstName + QLatin1Char(' ') + athlete->lastName : uuidText(entry.athleteID);
    const QString device = entry.deviceID;
    const QString standingDevice =
        standing && !standing->deviceID.isEmpty() ? standing->deviceID : QStringLiteral("HOST");
    const QString standingValue = standing ? scoreText(standing->judgeValue()) : QStringLiteral("?");
    QString place = entry.judgeSlot ? rawValue(*entry.judgeSlot) : QStringLiteral("?");
    // A deduction shows this word even if it carries a judge slot.
    if (entry.kind == ScoreEntryKind::neutralDeduction)
        place = localizedText(QStringLiteral("deduction"));
    ScoreQuestionTexts texts;
    // One arg call with all nine strings fills the template in a single pass, so a "%1" inside a
    // name isn't taken for a placeholder.
    texts.line = localizedText(QStringLiteral("score_question"))
                     .arg(name, displayName(entry.apparatus), place, scoreText(entry.judgeValue()), device,
                          when(entry.receivedAt), standingValue, standingDevice,
                          when(standing ? standing->receivedAt : std::nullopt));
    texts.take = localizedText(QStringLiteral("score_question_take")).arg(name, scoreText(entry.judgeValue()), device);
    texts.keep = localizedText(QStringLiteral("score_question_keep")).arg(name, standingValue, standingDevice);
    return texts;
}

} // namespace corvexa
