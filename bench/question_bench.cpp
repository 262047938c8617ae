// What the questions of which entry counts cost the host: at 600 and 6,000
// athletes, with 100 and 10,000 questions open, beside the same meet with
// none open (the yardstick, in the same run). Each figure is the main
// thread's processor time of one operation and the turn of the event loop
// after it (where the lasting notices are worked out and the lists follow),
// the mean of a run of them, in a live meet (its changes journaled):
//   - an ordinary score of another device, on an athlete nobody asks about;
//   - an entry made offline that opens a question;
//   - the director's choice on one question;
//   - and, once, "count all" over the biggest card: made a slice a turn, the
//     whole answer's time, its turns and the longest of them.
// The entries go through HostController::storeScore, as the intake hands
// them over; nothing here goes over the link.
//
//   build/bench/bench_questions [athletes open]   (report on stderr; BENCH_LOG=1 keeps the log lines)

#include <QCoreApplication>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

#include "BenchMeet.h"
#include "BenchSupport.h"
#include "host/HostController.h"
#include "model/Log.h"
#include "model/MeetSnapshotManager.h"

using namespace corvexa;
using corvexa::bench::athlete;
using corvexa::bench::kEvents;

namespace {

double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void turn()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

ScoreLog entryOf(const QString& device, const Athlete& who, EventType event, double value, bool offline)
{
    static int made = 0;
    ScoreLog e;
    e.id = QUuid::createUuid();
    e.athleteID = who.id;
    e.judgeID = QUuid::createUuidV5(QUuid(), device);
    e.apparatus = event;
    e.value = value;
    e.submittedAt = 786000000 + ++made;
    e.deviceID = device;
    e.judgeSlot = JudgeSlot::B;
    e.madeOffline = offline;
    return e;
}

// The mean processor time of `runs` runs of the operation with its turn.
double meanMs(int runs, const std::function<void(int)>& operation)
{
    double total = 0;
    for (int i = 0; i < runs; ++i) {
        const double start = threadMs();
        operation(i);
        turn();
        total += threadMs() - start;
    }
    return total / runs;
}

void measure(int athletes, int open)
{
    // A live meet, as when judges score: its changes go to the score
    // journal, the whole snapshot on its debounce.
    MeetSnapshotManager().clear();
    Meet meet;
    meet.id = QUuid::createUuid();
    meet.name = QStringLiteral("Spring Invitational");
    meet.phase = MeetPhase::live;
    meet.events = kEvents;
    HostController host(meet, EventType::vault, loopbackHostOptions(QStringLiteral("246802")));
    QList<Athlete> roster;
    for (int i = 0; i < athletes; ++i)
        roster.push_back(athlete(i));
    host.setAthletes(roster);
    turn();
    // What stands: the spare's entry in place B of every athlete on every
    // event but floor (floor is left for the ordinary scores).
    const QList<EventType> asked{EventType::vault, EventType::bars, EventType::beam};
    for (const Athlete& a : std::as_const(roster))
        for (EventType event : asked)
            host.storeScore(entryOf(QStringLiteral("SPARE"), a, event, 8.5, false));
    // The questions: tablets Q1, Q2, ... back with entries made offline, a
    // tablet's card filled before the next one's.
    int opened = 0;
    for (int device = 1; opened < open; ++device)
        for (EventType event : asked)
            for (const Athlete& a : std::as_const(roster)) {
                if (opened == open)
                    break;
                host.storeScore(entryOf(QStringLiteral("Q%1").arg(device), a, event, 9.0, true));
                ++opened;
            }
    // The first snapshot of the meet written (the journal is used from
    // then on) and the log lines of the setup written out.
    spinUntil([] { return false; }, 1500);
    flushLog();
    const qsizetype openNow = host.scoreBook().openQuestions().size();

    const double score = meanMs(1000, [&](int i) {
        host.storeScore(entryOf(QStringLiteral("LIVE"), roster.at(i % athletes), EventType::floor, 9.1, false));
    });
    // A new tablet's question on an athlete of its own each time.
    const double question = meanMs(100, [&](int i) {
        host.storeScore(entryOf(QStringLiteral("NEW"), roster.at(i % athletes), EventType::vault, 9.2, true));
    });
    // Choices on the first card's questions, alternating.
    QList<QUuid> card = host.scoreBook().openQuestions().entriesOf({QStringLiteral("Q1"), EventType::vault});
    if (card.isEmpty())
        card = host.scoreBook().openQuestions().entriesOf({QStringLiteral("NEW"), EventType::vault});
    const int choices = int(std::min<qsizetype>(100, card.size()));
    const double choice = choices == 0 ? 0 : meanMs(choices, [&](int i) { host.chooseScore(card.at(i), i % 2 == 0); });
    // "count all" over the biggest card left.
    const auto groups = host.scoreBook().openQuestions().groups();
    ScoreQuestionStore::Group biggest;
    for (const auto& group : groups)
        if (host.scoreBook().openQuestions().countOf(group) > host.scoreBook().openQuestions().countOf(biggest))
            biggest = group;
    // It is made a slice a turn: the whole answer's time, and the longest
    // turn of the main thread (the click's own with the first slice).
    const qsizetype inCard = host.scoreBook().openQuestions().countOf(biggest);
    double all = 0;
    double longest = 0;
    int turns = 0;
    double start = threadMs();
    host.chooseScores(biggest.first, biggest.second, true);
    do {
        QCoreApplication::processEvents();
        const double now = threadMs();
        all += now - start;
        longest = std::max(longest, now - start);
        start = now;
        ++turns;
    } while (host.isAnsweringCard(biggest.first, biggest.second) && turns < 100000);
    std::fprintf(stderr,
                 "%5d athletes, %5lld open | score %6.3f ms | question opened %6.3f ms | choice %6.3f ms | "
                 "count all of %5lld: %7.1f ms in %4d turns, the longest %5.1f ms\n",
                 athletes, static_cast<long long>(openNow), score, question, choice, static_cast<long long>(inCard),
                 all, turns, longest);
}

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    // Keep stdout (the host's log lines) out of the way of the figures.
    std::fflush(stdout);
    if (!qEnvironmentVariableIsSet("BENCH_LOG") && !std::freopen("/dev/null", "w", stdout))
        return 1;
    // One meet alone: bench_questions <athletes> <open>.
    if (argc == 3) {
        measure(std::atoi(argv[1]), std::atoi(argv[2]));
        return 0;
    }
    for (int athletes : {600, 6000})
        for (int open : {0, 100, 10000})
            measure(athletes, open);
    return 0;
}
