// Steps of the live meet with four judge devices joined, one per event,
// greeted and assigned by the director: what the step and the athlete lists
// it sends the devices cost the host. The devices read nothing while the
// step is timed (socket notifiers are left alone), so only the host's work
// counts: the step, then the turn of the event loop that follows it.

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "BenchMeet.h"
#include "BenchSupport.h"
#include "BigMeetBench.h"
#include "host/HostController.h"
#include "link/HostMCManager.h"

namespace corvexa::bench {

namespace {

// The join code BigMeetRun's hosts use.
const QString kJoinCode = QStringLiteral("246802");

class InStepDevices {
public:
    explicit InStepDevices(HostController& host)
    {
        static int made = 0;
        for (EventType event : kEvents) {
            // A code of its own each time: the host's pairings outlive it.
            const QString code = QStringLiteral("LD%1").arg(++made);
            auto end = std::make_unique<JudgeMCManager>(loopbackJudgeOptions(code, kJoinCode));
            end->joinHost(QHostAddress(QHostAddress::LocalHost), host.mcManager().port());
            const auto record = [&]() -> const ConnectedJudge* {
                for (const ConnectedJudge& j : host.connectedJudges())
                    if (j.deviceCode == code && j.isOnline && j.peerID)
                        return &j;
                return nullptr;
            };
            if (!spinUntil([&] { return !end->connectedPeers().isEmpty() && record() != nullptr; }))
                return;
            // Assigned, then greeting: its full sync leaves it waiting for nothing.
            host.assignJudgeToEvent(*record(), QString(), event);
            end->send(NetworkMessage{message::JudgeHello{code}});
            if (!spinUntil([&] { return !host.judgeSync().judgesPendingFullSync().contains(code); }))
                return;
            peers_.push_back(*record()->peerID);
            ends_.push_back(std::move(end));
        }
        // The devices read what was sent them.
        if (!spinUntil([&] {
                return std::all_of(peers_.cbegin(), peers_.cend(),
                                   [&](const Peer& peer) { return host.mcManager().unsentBytes(peer) == 0; });
            }, 60000))
            return;
        spinUntil([] { return false; }, 300);
        ready_ = true;
    }
    bool ready() const { return ready_; }

private:
    std::vector<std::unique_ptr<JudgeMCManager>> ends_;
    QList<Peer> peers_;
    bool ready_ = false;
};

// An action on a host with the four devices in step (untimed): the step and
// the turn of the event loop after it are timed, without reading sockets.
std::function<void(BigMeetRun&)> withDevices(bool resumed, std::function<void(BigMeetRun&, HostController&)> step)
{
    return [resumed, step = std::move(step)](BigMeetRun& run) {
        auto host = resumed ? run.makeResumedHost() : run.makeLoadedHost();
        InStepDevices devices(*host);
        if (!devices.ready())
            return;
        run.time([&] {
            step(run, *host);
            QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
        });
    };
}

void scratchTheFirstAthlete(BigMeetRun& run, HostController& host)
{
    host.toggleScratch(*run.meet.snapshot.athletes.first().bibNumber);
}

const BigMeetRegistrar deviceActions{{
    {QStringLiteral("four devices: scratch an athlete while a session runs"), withDevices(true, scratchTheFirstAthlete)},
    {QStringLiteral("four devices: scratch an athlete, no session (whole-roster lists)"),
     withDevices(false, scratchTheFirstAthlete)},
    {QStringLiteral("four devices: activate the second session"),
     withDevices(true,
                 [](BigMeetRun& run, HostController& host) {
                     host.activateSession(run.meet.snapshot.sessions.value(1, run.meet.snapshot.sessions.first()).id);
                 })},
}};

} // namespace

} // namespace corvexa::bench
