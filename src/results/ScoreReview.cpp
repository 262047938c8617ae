#include "results/ScoreReview.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

#include "host/HostController.h"
#include "model/Clock.h"
#include "model/ResultRow.h"
#include "model/ShownScore.h"
#include "model/Texts.h"
#include "ui/HostSettings.h"

namespace corvexa {

namespace {

QString twoDecimals(double value)
{
    return shownScoreText(value, ScoreList::scoreReview);
}

// What a line looks up, from the host's own indexes, for one entry as for
// a whole list (nothing here goes over the whole meet): the roster by id,
// the athlete's entries on the event (its last neutral deduction and the sum
// and count of its normal entries, in list order), and the few connected
// judges.
struct LiveLookups {
    struct Pair {
        double deduction = 0;
        double normalSum = 0;
        int normalCount = 0;
    };
    const HostController& host;

    const Athlete* athlete(const QUuid& id) const { return host.roster().find(id); }
    Pair pair(const AthleteEventKey& key) const
    {
        Pair pair;
        for (const ScoreLog* log : host.scoreBook().entriesOf(key.athleteID, key.event)) {
            if (log->kind == ScoreEntryKind::neutralDeduction) {
                pair.deduction = log->value;
            } else if (log->kind == ScoreEntryKind::normal) {
                pair.normalSum += log->judgeValue();
                ++pair.normalCount;
            }
        }
        return pair;
    }
    const ConnectedJudge* judge(const QUuid& id) const
    {
        for (const ConnectedJudge& judge : host.connectedJudges())
            if (judge.id == id)
                return &judge;
        return nullptr;
    }
};

// The label of the entry's judge: its name, "Judge A"/"Judge B" by slot,
// the connected judge's label, or the localized "Judge".
QString judgeLabel(const LiveLookups& lookups, const ScoreLog& entry)
{
    if (entry.judgeName) {
        const QString name = entry.judgeName->trimmed();
        if (!name.isEmpty())
            return name;
    }
    if (entry.judgeSlot)
        return QStringLiteral("Judge ") + rawValue(*entry.judgeSlot);
    if (const ConnectedJudge* judge = lookups.judge(entry.judgeID))
        if (judge->judgeLabel && !judge->judgeLabel->isEmpty())
            return *judge->judgeLabel;
    return localizedText(QStringLiteral("Judge"));
}

ReviewLine lineFor(const HostController& host, const LiveLookups& lookups, const ScoreLog& entry)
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
        // The net: the average of the athlete's normal entries on the event
        // (corrected values where corrected, 0 without any) less the
        // deduction in force.
        const LiveLookups::Pair pair = lookups.pair({entry.athleteID, entry.apparatus});
        const double average = pair.normalCount > 0 ? pair.normalSum / pair.normalCount : 0.0;
        line.net = twoDecimals(std::max(0.0, average - pair.deduction));
        break;
    }
    }

    // An entry that moved a final already made shows the final before and after.
    if (const FinalChange* change = host.scoreBook().finalChangeBy(entry.id))
        line.value += QStringLiteral("  · ")
            + localizedText(QStringLiteral("review_final_changed")).arg(twoDecimals(change->from), twoDecimals(change->to));

    const Athlete* athlete = lookups.athlete(entry.athleteID);
    line.athlete = athlete ? athlete->firstName + u' ' + athlete->lastName
                           : localizedText(QStringLiteral("Unknown Athlete"));
    line.missingFederationID = athlete && host.meet().federation
                               && athlete->federationID.value_or(QString()).trimmed().isEmpty();
    line.judge = judgeLabel(lookups, entry);
    if (entry.kind != ScoreEntryKind::scratch)
        line.event = localizedText(displayName(entry.apparatus)).toUpper();
    return line;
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
    const QList<Athlete>& athletes = host.roster().athletes();
    const QUuid sessionID = host.sessionPlan().activeID().value_or(QUuid::createUuid());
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
    if (host.isDemoMode() && host.scoreBook().logs().isEmpty())
        return sampleLogs(host);
    const QList<ScoreLog> source = settings.showAllLogs() ? host.scoreBook().logs() : host.results().sessionScoreLogs();
    QList<ScoreLog> listed;
    listed.reserve(source.size());
    for (const ScoreLog& log : source)
        if (!isNegligibleDeduction(log))
            listed.push_back(log);
    return listed;
}

ReviewLine reviewLine(const HostController& host, const ScoreLog& entry)
{
    return lineFor(host, LiveLookups{host}, entry);
}

QList<ReviewLine> reviewLines(const HostController& host, const QList<ScoreLog>& entries)
{
    const LiveLookups lookups{host};
    QList<ReviewLine> lines;
    lines.reserve(entries.size());
    for (const ScoreLog& entry : entries)
        lines.push_back(lineFor(host, lookups, entry));
    return lines;
}

} // namespace corvexa
