#pragma once
// The big-meet benchmark: what a director waits for, timed on generated
// meets of 600 and 6,000 athletes (8 judge entries each, so 48,000 at
// 6,000), with the 6,000 / 600 ratio of each action. Anything that grows
// faster than the meet (a ratio well over 10) is a fault.
//
// The actions stand in a table of named entries. Each source file of the
// program adds its own with one registrar at namespace scope:
//
//   const corvexa::bench::BigMeetRegistrar myActions{{
//       {QStringLiteral("score audit CSV"), [](corvexa::bench::BigMeetRun& run) {
//            auto host = run.makeLoadedHost();         // untimed set-up
//            run.time([&] { host->makeScoreAuditCSV(); });
//        }},
//   }};
//
// An action does its own set-up and times only the step a director waits
// for, with `run.time`; it runs once per repetition, each time on fresh state.

#include <QList>
#include <QString>

#include <functional>
#include <memory>

#include "host/HostController.h"
#include "model/MeetDocument.h"
#include "model/MeetSnapshot.h"
#include "ui/AppContext.h"

namespace corvexa {
class HostSettings;
class FloatingPanelManager;
class PrintPreviewState;
class WindowRegistry;
class Dialogs;
class DisplayAwake;
} // namespace corvexa

namespace corvexa::bench {

// One generated meet, as a saved project and as a restore snapshot of the
// same meet in progress.
//   - athletes on the four women's events, 30 clubs and 8 levels, every
//     50th one scratched;
//   - sessions of 200 athletes (the last one shorter), each with one group
//     of a quarter of its athletes per event; the first session is active
//     and its groups are the working groups;
//   - per athlete and event two judges' entries (slots A and B): 8 entries
//     per athlete; every 10th entry corrected, and a neutral deduction for
//     every 25th athlete on vault (replacing nothing: these come on top);
//   - a final result for every athlete and event with a score, the first
//     session's finalized;
//   - eight meet judges (A and B on each event).
struct BigMeet {
    int athleteCount = 0;
    MeetDocument document;
    MeetSnapshot snapshot; // live, at the first session
    QList<QUuid> athleteIDs; // in roster order
};

BigMeet makeBigMeet(int athleteCount);

// The "New Meet" a host starts with.
Meet makeNewMeetForBench();

// One repetition of one action at one size.
class BigMeetRun {
public:
    explicit BigMeetRun(const BigMeet& bigMeet) : meet(bigMeet) {}

    const BigMeet& meet;

    // A host controller on the loopback link, listening on a free port,
    // with no meet loaded / with the meet's project loaded (untimed).
    std::unique_ptr<HostController> makeHost() const;
    std::unique_ptr<HostController> makeLoadedHost() const;
    // With the snapshot's live meet applied (untimed).
    std::unique_ptr<HostController> makeResumedHost() const;

    // Times the step; an action may time one step only.
    void time(const std::function<void()>& step);
    // The same in the thread's processor time: a step of a few milliseconds
    // on a busy machine, whose clock time would be mostly other programs'
    // turns.
    void timeProcessor(const std::function<void()>& step);
    // Times the main thread's share of an action that hands its whole-meet
    // work to a worker: `start` runs, then the event loop until `done` holds
    // and for `settleMs` more (work the action queued for later turns); the
    // figure is the main thread's processor time meanwhile, which is what
    // judges' acknowledgements and the windows wait behind. The longest turn
    // of the event loop is printed beside it.
    void timeMainThread(const std::function<void()>& start, const std::function<bool()>& done, int settleMs = 200,
                        int maxMs = 120000);
    double elapsedMs() const { return elapsedMs_; }
    // Sets the figure of an action that times its steps itself (a mean of
    // several, say), after one of the timings above said how it was timed.
    void setElapsedMs(double ms) { elapsedMs_ = ms; }
    bool timed() const { return timed_; }
    // Whether the figure is processor time (timeProcessor, timeMainThread)
    // rather than clock time (time).
    bool processorTime() const { return processorTime_; }

private:
    double elapsedMs_ = 0;
    bool timed_ = false;
    bool processorTime_ = false;
};

// What a window needs, built as the application builds it, around one host
// controller: settings, the panel flags, the print-preview state, dialogs
// that answer nothing (cancel), a display-awake switch that does nothing,
// and a window registry (declared last: its windows go first).
class BigMeetGui {
public:
    explicit BigMeetGui(HostController& host);
    ~BigMeetGui();
    AppContext& context() { return *context_; }

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    std::unique_ptr<AppContext> context_;
};

struct BigMeetAction {
    QString name;
    std::function<void(BigMeetRun&)> run;
};

// Every registered action, in registration order (source files in link order).
QList<BigMeetAction>& bigMeetActions();

struct BigMeetRegistrar {
    BigMeetRegistrar(std::initializer_list<BigMeetAction> actions)
    {
        for (const BigMeetAction& action : actions)
            bigMeetActions().push_back(action);
    }
};

// Runs the event loop until nothing is left to do at once (queued calls,
// zero-delay timers), at most `maxMs`.
void drainEvents(int maxMs = 2000);

} // namespace corvexa::bench
