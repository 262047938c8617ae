// The notices of conditions that last. Like what each judge device lists,
// they are one function of the meet's state: the refusals and waiting
// finals told (HostControllerRefusals.cpp), the judge places, the writes of
// the snapshot and the journal, and the last upload of the results. After
// any change the host works the list out afresh, once per turn of the event
// loop, and announces it only when it differs; no operation posts or takes
// away a lasting notice of its own. So each notice stays while its cause
// lasts and goes with it, one per device and cause, whatever passing
// notices come and go meanwhile.

#include "host/HostController.h"

#include <QTimer>

#include <algorithm>

#include "host/ResultsPublishing.h"
#include "model/Log.h"
#include "model/Texts.h"

namespace corvexa {

namespace {

QString athleteName(const Athlete& athlete)
{
    return athlete.firstName + QLatin1Char(' ') + athlete.lastName;
}

// The order of the causes in the list: what loses scores first, then what
// a device needs, then finals waiting, then the results online.
enum class Order { scoresUnsaved, uploadFailed, scoreQuestions, device, finalsWait, resultsOnline };

} // namespace

// ---- Judge places and finals, as the notices and the Judges panel read them ----

bool HostController::lacksJudgePlace(const QString& deviceCode, EventType event) const
{
    if (deviceCode.isEmpty() || !isApparatusEvent(event) || !stillJudges(deviceCode, event)
        || judgePlaceOf(deviceCode, event))
        return false;
    const QStringList holders = judgePlaceHolders(event);
    return std::all_of(holders.cbegin(), holders.cend(), [&](const QString& holder) {
        return !holder.isEmpty() && holder != deviceCode && stillJudges(holder, event);
    });
}

int HostController::judgeDevicesInPlace(EventType event, bool onlineOnly) const
{
    QSet<QString> devices;
    for (const ConnectedJudge& judge : connectedJudges_) {
        if ((onlineOnly && !judge.isOnline) || !judge.deviceCode || judge.deviceCode->isEmpty()
            || !judge.assignedEvents.contains(event))
            continue;
        if (stillJudges(*judge.deviceCode, event) && !lacksJudgePlace(*judge.deviceCode, event))
            devices.insert(*judge.deviceCode);
    }
    return std::min(int(devices.size()), 2);
}

QList<EventType> HostController::eventsShortOfJudges() const
{
    QList<EventType> events;
    for (EventType event : scoringEvents())
        if (isApparatusEvent(event) && !events.contains(event) && judgeDevicesInPlace(event, false) < 2)
            events.push_back(event);
    return events;
}

// ---- The notices worked out ------------------------------------------------------

QList<LastingNotice> HostController::lastingNoticesNow() const
{
    QList<std::pair<Order, LastingNotice>> found;
    const auto add = [&](Order order, LastingNotice notice) { found.push_back({order, std::move(notice)}); };

    // Scores that cannot be written to disk.
    if (const std::optional<QString> failure = scoreSaveFailure()) {
        LastingNotice notice;
        notice.key = QStringLiteral("scoresUnsaved");
        notice.message = localizedText(QStringLiteral("scores_cannot_be_saved")).arg(*failure);
        add(Order::scoresUnsaved, notice);
    }

    // The last upload of this meet's results failed.
    if (const auto& uploadFailure = publishing_->uploadFailure(); uploadFailure && uploadFailure->meetID == meet_.id) {
        LastingNotice notice;
        notice.key = QStringLiteral("uploadFailed");
        notice.message = uploadFailure->text;
        add(Order::uploadFailed, notice);
    }

    // Entries the host cannot order against what stands in their place: one
    // notice per device and event, its card listing the questions open
    // there (the score book's, read by the card row by row), each with the
    // director's choices; what it costs does not grow with how many are open.
    for (const auto& [device, event] : scoreBook_.openQuestions().groups()) {
        LastingNotice notice;
        notice.key = QStringLiteral("scoreQuestions:") + device + u':' + rawValue(event);
        notice.deviceCode = device;
        notice.event = event;
        notice.asksScoreQuestions = true;
        notice.message = localizedText(QStringLiteral("score_questions")).arg(device, displayName(event));
        add(Order::scoreQuestions, notice);
    }

    // Judge devices, by code: one without a place on its event, and the
    // scores of each that were not taken, one notice per cause.
    QStringList devices = refusalsTold_.keys();
    QHash<QString, EventType> placeless;
    // An ended meet takes no device's scores: the places matter again when
    // the next session starts.
    for (const ConnectedJudge& judge : connectedJudges_) {
        if (!judge.deviceCode || judge.assignedEvents.isEmpty() || meetIsCompleted())
            continue;
        const QList<EventType> events = sortedEvents(judge.assignedEvents);
        for (EventType event : events)
            if (lacksJudgePlace(*judge.deviceCode, event)) {
                placeless.insert(*judge.deviceCode, event);
                if (!refusalsTold_.contains(*judge.deviceCode))
                    devices.push_back(*judge.deviceCode);
                break;
            }
    }
    std::sort(devices.begin(), devices.end());
    for (const QString& code : std::as_const(devices)) {
        const QHash<ScoreRefusal, ScoreLog> told = refusalsTold_.value(code);
        const auto noPlace = told.constFind(ScoreRefusal::noJudgePlace);
        const auto without = placeless.constFind(code);
        // Refused for want of a place, or on an event whose places are
        // held: one notice, the refusal's when there was one.
        if (noPlace != told.cend() || without != placeless.cend()) {
            LastingNotice notice;
            notice.key = QStringLiteral("noJudgePlace:") + code;
            notice.deviceCode = code;
            if (noPlace != told.cend()) {
                notice.event = noPlace->apparatus;
                notice.message = refusalNoticeText(code, ScoreRefusal::noJudgePlace, *noPlace);
            } else {
                notice.event = *without;
                notice.message = localizedText(QStringLiteral("judge_no_place"))
                                     .arg(code, displayName(*without),
                                          judgePlaces_.holders(*without).join(QStringLiteral(" & ")));
            }
            add(Order::device, notice);
        }
        QList<ScoreRefusal> causes = told.keys();
        std::sort(causes.begin(), causes.end());
        for (ScoreRefusal cause : std::as_const(causes)) {
            if (cause == ScoreRefusal::noJudgePlace)
                continue;
            const ScoreLog& entry = told[cause];
            LastingNotice notice;
            notice.key = QStringLiteral("scoreRefused:%1:").arg(int(cause)) + code;
            notice.deviceCode = code;
            notice.event = entry.apparatus;
            notice.message = refusalNoticeText(code, cause, entry);
            add(Order::device, notice);
        }
    }

    // Finals waiting for a second judge's score, one notice per event. A
    // final whose athlete was scratched or left the event waits for nothing
    // the director can give; nor does any on an event no device judges.
    if (!finalsTold_.isEmpty()) {
        // Per event, the number of finals told that wait and the first of
        // their athletes in the roster's order: from the finals told alone
        // (or those waiting, when fewer), each athlete found by the roster's
        // index, so a score costs the same whatever the roster's size.
        struct Waiting {
            EventType event;
            QString first;
            qsizetype position = 0;
            qsizetype count = 0;
        };
        QList<Waiting> events;
        const QSet<AthleteEventKey>& waits = scoreBook_.waiting();
        const bool byTold = finalsTold_.size() <= waits.size();
        for (const AthleteEventKey& key : byTold ? finalsTold_ : waits) {
            if (!(byTold ? waits.contains(key) : finalsTold_.contains(key)))
                continue;
            const Athlete* athlete = roster_.find(key.athleteID);
            if (!athlete || athlete->isScratched || !athlete->events.contains(key.event))
                continue;
            const qsizetype position = athlete - roster_.athletes().constData();
            auto same = std::find_if(events.begin(), events.end(),
                                      [&](const Waiting& w) { return w.event == key.event; });
            if (same == events.end()) {
                events.push_back({key.event, athleteName(*athlete), position, 0});
                same = events.end() - 1;
            } else if (position < same->position) {
                same->first = athleteName(*athlete);
                same->position = position;
            }
            ++same->count;
        }
        // In the order of the events.
        const QList<EventType> order = allEventTypes();
        std::sort(events.begin(), events.end(), [&](const Waiting& a, const Waiting& b) {
            return order.indexOf(a.event) < order.indexOf(b.event);
        });
        for (const Waiting& waiting : std::as_const(events)) {
            QStringList judging;
            for (const ConnectedJudge& judge : connectedJudges_)
                if (judge.deviceCode && stillJudges(*judge.deviceCode, waiting.event))
                    judging.push_back(*judge.deviceCode);
            if (judging.isEmpty())
                continue;
            const QString event = displayName(waiting.event);
            const bool alone = judging.size() == 1;
            LastingNotice notice;
            notice.key = QStringLiteral("finalsWait:") + rawValue(waiting.event);
            notice.event = waiting.event;
            notice.kind = alone ? NoticeKind::error : NoticeKind::info;
            if (alone)
                notice.deviceCode = judging.first();
            if (waiting.count == 1)
                notice.message = alone ? localizedText(QStringLiteral("final_waits_one_device"))
                                             .arg(waiting.first, event, judging.first())
                                       : localizedText(QStringLiteral("final_waits")).arg(waiting.first, event);
            else
                notice.message = alone ? localizedText(QStringLiteral("finals_wait_one_device"))
                                             .arg(QString::number(waiting.count), event, waiting.first,
                                                  judging.first())
                                       : localizedText(QStringLiteral("finals_wait"))
                                             .arg(QString::number(waiting.count), event, waiting.first);
            add(Order::finalsWait, notice);
        }
    }

    // The results online, until they change.
    const auto& resultsOnline = publishing_->resultsOnline();
    if (resultsOnline && resultsOnline->meetID == meet_.id && resultsOnline->revision == resultsRevision_) {
        LastingNotice notice;
        notice.key = QStringLiteral("resultsOnline");
        notice.kind = NoticeKind::success;
        notice.closable = true;
        notice.message = localizedText(QStringLiteral("live_results_available_slug"))
                             .replace(QStringLiteral("%@"), resultsOnline->url);
        add(Order::resultsOnline, notice);
    }

    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<LastingNotice> notices;
    notices.reserve(found.size());
    for (auto& [order, notice] : found)
        notices.push_back(std::move(notice));
    return notices;
}

void HostController::noteLastingNoticesMayHaveChanged()
{
    if (lastingNoticesQueued_)
        return;
    lastingNoticesQueued_ = true;
    QTimer::singleShot(0, this, &HostController::updateLastingNotices);
}

void HostController::updateLastingNotices()
{
    lastingNoticesQueued_ = false;
    QList<LastingNotice> now = lastingNoticesNow();
    if (now == lastingNotices_)
        return;
    // A line when a notice comes and when it goes, not when its wording
    // follows the meet (a count of finals, say).
    QSet<QString> before;
    for (const LastingNotice& notice : std::as_const(lastingNotices_))
        before.insert(notice.key);
    QSet<QString> after;
    for (const LastingNotice& notice : std::as_const(now)) {
        after.insert(notice.key);
        if (!before.contains(notice.key))
            logItems(QStringLiteral("📌 Lasting notice ->"), notice.message);
    }
    for (const LastingNotice& notice : std::as_const(lastingNotices_))
        if (!after.contains(notice.key))
            logItems(QStringLiteral("📌 Lasting notice gone:"), notice.message);
    lastingNotices_ = std::move(now);
    Q_EMIT lastingNoticesChanged();
}

void HostController::watchLastingConditions()
{
    // Every change that may bring or end a condition has the notices
    // worked out again once the turn's changes are done.
    for (auto changed : {&HostController::connectedJudgesChanged, &HostController::athletesChanged,
                         &HostController::meetChanged, &HostController::scoreLogsChanged,
                         &HostController::scoreChoicesChanged,
                         &HostController::finalResultsChanged, &HostController::scoreSaveFailureChanged,
                         &HostController::publicUploadStatesChanged, &HostController::sessionsChanged,
                         &HostController::activeSessionIDChanged})
        connect(this, changed, this, &HostController::noteLastingNoticesMayHaveChanged);
    // What the public results are made of.
    for (auto changed : {&HostController::scoreLogsChanged, &HostController::finalResultsChanged,
                         &HostController::athletesChanged, &HostController::sessionsChanged,
                         &HostController::meetChanged})
        connect(this, changed, this, [this] { ++resultsRevision_; });
}

void HostController::closeLastingNotice(const QString& key)
{
    for (const LastingNotice& notice : std::as_const(lastingNotices_)) {
        if (notice.key != key || !notice.closable)
            continue;
        if (key == QLatin1String("resultsOnline"))
            publishing_->forgetResultsOnline();
        noteLastingNoticesMayHaveChanged();
        return;
    }
}

} // namespace corvexa
