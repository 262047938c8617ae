#include "results/ScoreReview.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

#include "host/HostController.h"
#include "model/Clock.h"
#include "model/ScoreRule.h"
#include "model/Texts.h"
#include "ui/HostSettings.h"

namespace corvexa {

namespace {

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

const Athlete* rosterAthlete(const HostController& host, const QUuid& id)
{
    for (const Athlete& athlete : host.athletes())
        if (athlete.id == id)
            return &athlete;
    return nullptr;
}

// The average of the athlete's normal entries on the event (corrected values
// where corrected), 0 without any.
double normalAverage(const HostController& host, const QUuid& athleteID, EventType event)
{
    double sum = 0;
    int count = 0;
    for (const ScoreLog& log : host.scoreLogs()) {
        if (log.kind != ScoreEntryKind::normal || log.athleteID != athleteID || log.apparatus != event)
            continue;
        sum += log.judgeValue();
        ++count;
    }
    return count > 0 ? sum / count : 0.0;
}

} // namespace

bool isNegligibleDeduction(const ScoreLog& entry)
{
    if (entry.kind != ScoreEntryKind::neutralDeduction)
        return false;
    double size = std::abs(entry.value);
    if (size > 10)
        size /= 100;
    return size <= 0.001;
}

QList<ScoreLog> sampleLogs(const HostController& host)
{
    QList<ScoreLog> samples;
    const QList<Athlete>& athletes = host.athletes();
    const QUuid sessionID = host.activeSessionID().value_or(QUuid::createUuid());
    for (qsizetype i = 0; i < std::min<qsizetype>(5, athletes.size()); ++i) {
        ScoreLog log;
        log.id = QUuid::createUuid();
        log.athleteID = athletes.at(i).id;
        log.judgeID = QUuid::createUuid();
        log.apparatus = EventType::floor;
        // Uniform over [8.5, 9.8], both ends included.
        log.value = 8.5 + 1.3 * double(QRandomGenerator::global()->bounded(1'000'001)) / 1'000'000.0;
        log.submittedAt = Clock::nowDate();
        log.kind = ScoreEntryKind::normal;
        log.deviceID = QStringLiteral("DEMO");
        log.sessionID = sessionID;
        samples.push_back(log);
    }
    return samples;
}

QList<ScoreLog> reviewLogs(HostController& host, const HostSettings& settings)
{
    if (host.isDemoMode() && host.scoreLogs().isEmpty())
        return sampleLogs(host);
    const QList<ScoreLog> source = settings.showAllLogs() ? host.scoreLogs() : host.sessionScoreLogs();
    QList<ScoreLog> listed;
    listed.reserve(source.size());
    for (const ScoreLog& log : source)
        if (!isNegligibleDeduction(log))
            listed.push_back(log);
    return listed;
}

QString reviewJudgeLabel(const HostController& host, const ScoreLog& entry)
{
    if (entry.judgeName) {
        const QString name = entry.judgeName->trimmed();
        if (!name.isEmpty())
            return name;
    }
    if (entry.judgeSlot)
        return QStringLiteral("Judge ") + rawValue(*entry.judgeSlot);
    for (const ConnectedJudge& judge : host.connectedJudges())
        if (judge.id == entry.judgeID) {
            if (judge.judgeLabel && !judge.judgeLabel->isEmpty())
                return *judge.judgeLabel;
            break;
        }
    return localizedText(QStringLiteral("Judge"));
}

ReviewLine reviewLine(const HostController& host, const ScoreLog& entry)
{
    ReviewLine line;
    line.id = entry.id;
    line.corrected = entry.isCorrected;
    switch (entry.kind) {
    case ScoreEntryKind::scratch:
        line.kind = ReviewLine::Kind::scratch;
        line.value = localizedText(QStringLiteral("SCR"));
        break;
    case ScoreEntryKind::normal:
        line.kind = ReviewLine::Kind::normal;
        line.value = (entry.isCorrected && entry.correctedValue)
                         ? twoDecimals(entry.value) + QStringLiteral(" → ") + twoDecimals(*entry.correctedValue)
                         : twoDecimals(entry.value);
        break;
    case ScoreEntryKind::neutralDeduction: {
        line.kind = ReviewLine::Kind::deduction;
        // Shown as the rule subtracts it; a negative stored value adds.
        line.value = entry.value >= 0 ? u'-' + twoDecimals(entry.value) : twoDecimals(-entry.value);
        const double applied = neutralDeductionFor(entry.athleteID, entry.apparatus, host.scoreLogs());
        line.net = twoDecimals(std::max(0.0, normalAverage(host, entry.athleteID, entry.apparatus) - applied));
        break;
    }
    }

    const Athlete* athlete = rosterAthlete(host, entry.athleteID);
    line.athlete = athlete ? athlete->firstName + u' ' + athlete->lastName
                           : localizedText(QStringLiteral("Unknown Athlete"));
    line.missingFederationID = athlete && host.meet().federation
                               && athlete->federationID.value_or(QString()).trimmed().isEmpty();
    line.judge = reviewJudgeLabel(host, entry);
    if (entry.kind != ScoreEntryKind::scratch)
        line.event = localizedText(displayName(entry.apparatus)).toUpper();
    return line;
}

} // namespace corvexa
