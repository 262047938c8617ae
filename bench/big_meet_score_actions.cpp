// What one judge's score costs the host on a big meet, and what the
// director's delete of the running session holds the event loop: a judge
// device on vault (its own entries of the meet carry its code, its partner
// is gone, so a finalize it sends before the partner's score is told at
// once) sends its scores to the host, each handled as the link hands it over
// and followed by the turn of the event loop that works out the notices and
// the final. Each figure is the main thread's processor time per score, the
// mean of a run of scores on the running session's athletes:
//   - a first score of an athlete on the event, with no final waiting, and
//     with two finalizes waiting that the director was told of;
//   - a score that replaces the device's earlier entry, whose place in the
//     logs is near their start (the running session was scored first);
//   - a score that changes a made final, and the same with the most changes
//     of finals the host keeps already kept.

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>

#include "BenchMeet.h"
#include "BenchSupport.h"
#include "BigMeetBench.h"
#include "host/HostController.h"
#include "link/HostMCManager.h"
#include "model/ScoreBook.h"

namespace corvexa::bench {

namespace {

const QString kJoinCode = QStringLiteral("246802");
constexpr int kScores = 40;
// The running session's athletes are the first 200 of the roster.
constexpr int kSessionAthletes = 200;

// The snapshot's vault judge A under a code of its own (the host's pairings
// outlive it), without vault judge B.
struct Variant {
    bool firstScores = false; // the running session's athletes have no vault entries nor finals
    qsizetype finalChangesKept = 0;
};

MeetSnapshot variantOf(const MeetSnapshot& original, const QString& code, const Variant& variant)
{
    MeetSnapshot snapshot = original;
    const QString vaultA = QStringLiteral("VAULT-A");
    const QString vaultB = QStringLiteral("VAULT-B");
    snapshot.judges.removeIf([&](const ConnectedJudgeSnapshot& judge) { return judge.deviceCode == vaultB; });
    for (ConnectedJudgeSnapshot& judge : snapshot.judges)
        if (judge.deviceCode == vaultA)
            judge.deviceCode = code;
    QSet<QUuid> first;
    for (int i = 0; i < kSessionAthletes && i < snapshot.athletes.size(); ++i)
        first.insert(snapshot.athletes.at(i).id);
    if (variant.firstScores) {
        snapshot.scoreLogs.removeIf([&](const ScoreLog& log) {
            return log.apparatus == EventType::vault && first.contains(log.athleteID);
        });
        snapshot.finalResults.removeIf([&](const FinalResult& result) {
            return result.apparatus == EventType::vault && first.contains(result.athleteID);
        });
    }
    for (ScoreLog& log : snapshot.scoreLogs)
        if (log.deviceID == vaultA)
            log.deviceID = code;
    for (qsizetype i = 0; i < variant.finalChangesKept; ++i) {
        FinalChange change;
        change.athleteID = snapshot.athletes.at(i % snapshot.athletes.size()).id;
        change.apparatus = EventType::bars;
        change.from = 9.0;
        change.to = 9.1;
        change.by = QStringLiteral("HOST");
        change.at = snapshot.savedAt;
        change.entryID = QUuid::createUuid();
        snapshot.finalChanges.push_back(change);
    }
    return snapshot;
}

// A host resumed on the variant, with the device joined and assigned to vault.
class VaultDevice {
public:
    VaultDevice(BigMeetRun& run, const Variant& variant)
    {
        static int made = 0;
        code_ = QStringLiteral("SV%1").arg(++made);
        snapshot_ = variantOf(run.meet.snapshot, code_, variant);
        host_ = run.makeHost();
        host_->applySnapshot(snapshot_);
        drainEvents(200);
        end_ = std::make_unique<JudgeMCManager>(loopbackJudgeOptions(code_, kJoinCode));
        end_->joinHost(QHostAddress(QHostAddress::LocalHost), host_->mcManager().port());
        if (!spinUntil([&] { return !end_->connectedPeers().isEmpty() && record() != nullptr; }))
            return;
        host_->assignJudgeToEvent(*record(), QString(), EventType::vault);
        end_->send(NetworkMessage{message::JudgeHello{code_}});
        if (!spinUntil([&] { return !host_->judgeSync().judgesPendingFullSync().contains(code_); }))
            return;
        peer_ = *record()->peerID;
        judgeID_ = record()->id;
        spinUntil([&] { return host_->mcManager().unsentBytes(peer_) == 0; }, 60000);
        // The device reads and lets go of its full sync (the notifications of
        // what it received are posted events of this thread) before any
        // figure is taken.
        spinUntil([] { return false; }, snapshot_.athletes.size() >= 6000 ? 3000 : 500);
        ready_ = true;
    }

    bool ready() const { return ready_; }
    HostController& host() { return *host_; }
    const MeetSnapshot& snapshot() const { return snapshot_; }

    // The device's score of the athlete on vault, handled as the link hands
    // it over, then the turn of the event loop after it (the device's socket
    // is not read).
    void score(int athlete, double value)
    {
        ScoreLog s;
        s.id = QUuid::createUuid();
        s.athleteID = snapshot_.athletes.at(athlete).id;
        s.judgeID = judgeID_;
        s.judgeName = QStringLiteral("Judge vault A");
        s.apparatus = EventType::vault;
        s.value = value;
        s.submittedAt = snapshot_.savedAt + 1000 + ++stamps_;
        s.deviceID = code_;
        host_->handleMessage(NetworkMessage{message::Score{snapshot_.meet.id, s}}, peer_);
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    }
    void finalize(int athlete)
    {
        host_->handleMessage(NetworkMessage{message::FinalizeScore{snapshot_.meet.id, snapshot_.athletes.at(athlete).id,
                                                                   EventType::vault, 0}},
                             peer_);
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    }
    // Lets the device read what the host sent (untimed).
    void settle() { spinUntil([&] { return host_->mcManager().unsentBytes(peer_) == 0; }, 20000); }

private:
    const ConnectedJudge* record() const
    {
        for (const ConnectedJudge& j : host_->connectedJudges())
            if (j.deviceCode == code_ && j.isOnline && j.peerID)
                return &j;
        return nullptr;
    }

    QString code_;
    MeetSnapshot snapshot_;
    std::unique_ptr<HostController> host_;
    std::unique_ptr<JudgeMCManager> end_;
    Peer peer_;
    QUuid judgeID_;
    int stamps_ = 0;
    bool ready_ = false;
};

double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// kScores scores timed one by one (numbered from 1), the device reading
// between them; the figure is their mean.
void timeScores(BigMeetRun& run, VaultDevice& device, const std::function<void(int)>& scoreNumber)
{
    // A first score untimed: the host's lists, shared with the snapshot it
    // was resumed from, are copied at the first change.
    scoreNumber(kSessionAthletes - 2 - kScores);
    device.settle();
    double total = 0;
    for (int k = 0; k < kScores; ++k) {
        const double start = threadMs();
        scoreNumber(1 + k);
        total += threadMs() - start;
        device.settle();
    }
    run.timeProcessor([&] {}); // marks the figure as processor time
    run.setElapsedMs(total / kScores);
}

const BigMeetRegistrar scoreActions{{
    {QStringLiteral("per score: a first score, no final waiting"),
     [](BigMeetRun& run) {
         VaultDevice device(run, Variant{true, 0});
         if (!device.ready())
             return;
         timeScores(run, device, [&](int k) { device.score(k, 9.0); });
     }},
    {QStringLiteral("per score: a first score, two told finals waiting"),
     [](BigMeetRun& run) {
         VaultDevice device(run, Variant{true, 0});
         if (!device.ready())
             return;
         device.score(kSessionAthletes - 1, 9.0); // the device holds its place
         // No entry of athletes 0 and 1: their finalizes wait, told at once.
         device.finalize(0);
         device.finalize(1);
         device.settle();
         if (device.host().lastingNotices().isEmpty())
             qFatal("the waiting finals were not told");
         timeScores(run, device, [&](int k) { device.score(2 + k, 9.0); });
     }},
    {QStringLiteral("per score: a score replacing the device's entry near the start"),
     [](BigMeetRun& run) {
         VaultDevice device(run, Variant{false, 0});
         if (!device.ready())
             return;
         // Athletes of the session past its finalized ones' vault finals:
         // the finals are made, so every value is one the final already has.
         timeScores(run, device, [&](int k) {
             const int athlete = k;
             const ScoreLog* standing = nullptr;
             for (const ScoreLog* log :
                  device.host().scoreBook().entriesOf(device.snapshot().athletes.at(athlete).id, EventType::vault))
                 if (log->judgeSlot == JudgeSlot::A && log->kind == ScoreEntryKind::normal)
                     standing = log;
             device.score(athlete, standing ? standing->judgeValue() : 9.0);
         });
     }},
    {QStringLiteral("per score: a score changing a made final"),
     [](BigMeetRun& run) {
         VaultDevice device(run, Variant{false, 0});
         if (!device.ready())
             return;
         timeScores(run, device, [&](int k) { device.score(k, 5.55 + 0.01 * k); });
     }},
    {QStringLiteral("per score: a score changing a made final, 20,000 changes kept"),
     [](BigMeetRun& run) {
         VaultDevice device(run, Variant{false, ScoreBook::maxFinalChanges});
         if (!device.ready())
             return;
         timeScores(run, device, [&](int k) { device.score(k, 5.55 + 0.01 * k); });
     }},
    {QStringLiteral("director, main thread: delete the running session"),
     [](BigMeetRun& run) {
         auto host = run.makeResumedHost();
         const QUuid running = run.meet.snapshot.sessions.first().id;
         run.timeMainThread([&] { host->deleteSession(running); }, [] { return true; });
     }},
}};

} // namespace

} // namespace corvexa::bench
