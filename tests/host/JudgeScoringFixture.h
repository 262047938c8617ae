#pragma once
// A live host on vault with judge tablets scoring over the real loopback
// link, on the test's clock: each entry is made a minute after the one
// before, stamped by a tablet whose clock may be off the host's.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>

#include "HostTestSupport.h"

namespace corvexa::testing {

class JudgeScoring : public ::testing::Test {
public:
    // How far each tablet's clock is ahead of the host's.
    explicit JudgeScoring(QHash<QString, Date> tabletsAhead = {})
        : ahead(std::move(tabletsAhead))
    {
    }

    // The host's clock is the test's; the host runs the meet live, on vault.
    void SetUp() override
    {
        Clock::setNowForTesting([this] { return dateTimeFromDate(now.load()); });
        resetHostEnvironment();
        host = makeHost(testMeet(MeetPhase::live), EventType::vault, shortDurations());
    }
    void TearDown() override
    {
        qDeleteAll(ends);
        ends.clear();
        host.reset();
        resetHostEnvironment();
        Clock::setNowForTesting({});
    }

    // A judge end joins the host for each code; whether all joined.
    bool joined(const QStringList& codes)
    {
        for (const QString& code : codes) {
            ends.insert(code, new JudgeEnd(code, portOf(*host)));
            if (!ends[code]->waitJoined())
                return false;
        }
        return true;
    }
    // The end greets the host and waits, online, for the director.
    bool greeted(const QString& code)
    {
        end(code).hello();
        return waitUntil([&] { return judgeRecord(*host, code) && judgeRecord(*host, code)->isOnline; });
    }

    JudgeEnd& end(const QString& code) { return *ends[code]; }
    // A judge's entry made `after` seconds after the one before, stamped by
    // its tablet's clock (under the judge id its end had when its link
    // dropped, while it is away).
    ScoreLog entry(const QString& code, const Athlete& athlete, double value, EventType event = EventType::vault,
                   ScoreEntryKind kind = ScoreEntryKind::normal, Date after = 60)
    {
        ScoreLog s;
        s.id = QUuid::createUuid();
        s.athleteID = athlete.id;
        s.judgeID = ends.contains(code) ? ends.value(code)->judgeID : judgeIDs.value(code);
        s.apparatus = event;
        s.value = value;
        s.kind = kind;
        now = now.load() + after;
        s.submittedAt = now.load() + ahead.value(code);
        s.deviceID = code;
        return s;
    }
    void send(const QString& code, const NetworkMessage& message) { end(code).manager->send(message); }
    void send(const QString& code, const ScoreLog& s)
    {
        send(code, NetworkMessage{message::Score{host->meet().id, s}});
    }
    // How many times the host acknowledged the entry to the end.
    int acks(const QString& code, const QUuid& id) const
    {
        int n = 0;
        for (const auto& ack : ends[code]->payloads<message::ScoreAck>())
            n += ack.scoreID == id ? 1 : 0;
        return n;
    }
    // The entry is sent, and acknowledged once more than before.
    bool scored(const QString& code, const ScoreLog& s)
    {
        const int before = acks(code, s.id);
        send(code, s);
        return waitUntil([&] { return acks(code, s.id) > before; });
    }
    void finalize(const QString& code, const Athlete& athlete, EventType event = EventType::vault)
    {
        send(code, NetworkMessage{message::FinalizeScore{host->meet().id, athlete.id, event, 0}});
    }
    // Every message sent so far is handled, and every end holds what the
    // host sent it until then.
    bool settle()
    {
        for (JudgeEnd* judge : std::as_const(ends))
            if (!judge->roundTrip(*host))
                return false;
        return true;
    }

    // The final on the board, on a tablet and in the final results.
    std::optional<double> board() const
    {
        const auto& state = host->broadcastState();
        return state && state->liveScore ? state->liveScore->finalScore : std::nullopt;
    }
    std::optional<double> tablet(const QString& code) const
    {
        const auto boards = ends[code]->payloads<message::Broadcast>();
        return boards.isEmpty() || !boards.last().state.liveScore ? std::nullopt
                                                                  : boards.last().state.liveScore->finalScore;
    }
    std::optional<double> finalResult(const Athlete& athlete, EventType event = EventType::vault) const
    {
        for (const FinalResult& result : host->finals().list())
            if (result.athleteID == athlete.id && result.apparatus == event)
                return result.finalScore;
        return std::nullopt;
    }
    static bool near(std::optional<double> v, double score) { return v && std::abs(*v - score) < 1e-9; }
    // The board, every tablet given and the final results show the
    // athlete's final, and the board shows her.
    bool everyoneShows(const Athlete& athlete, double score, const QStringList& tablets,
                       EventType event = EventType::vault)
    {
        if (!waitUntil([&] { return near(board(), score) && near(finalResult(athlete, event), score); }) || !settle())
            return false;
        for (const QString& code : tablets)
            if (!near(tablet(code), score))
                return false;
        return host->broadcastState()->currentAthleteID == athlete.id;
    }

    // No save falls due by itself (nor a finalize's wait, when given): what
    // is on disk is the snapshot written now and the journal after it.
    bool savesOnlyWhenAsked(std::optional<int> finalizeHoldMs = std::nullopt)
    {
        HostDurations durations = host->durations();
        durations.autosaveDebounceMs = 600000;
        durations.journalCeilingMs = 600000;
        if (finalizeHoldMs)
            durations.finalizeHoldMs = *finalizeHoldMs;
        host->setDurations(durations);
        return host->autosaveNow(QStringLiteral("test")) == HostController::SnapshotWrite::written;
    }

    // Whether the score journal on disk holds a record that `matches`.
    static bool journalHolds(const std::function<bool(const JournalRecord&)>& matches)
    {
        const QList<JournalRecord> records = MeetJournal().read().records;
        return std::any_of(records.cbegin(), records.cend(), matches);
    }

    std::unique_ptr<HostController> host;
    QHash<QString, JudgeEnd*> ends;
    std::atomic<Date> now = 786543210;
    QHash<QString, Date> ahead;
    // The judge ids of the ends whose link dropped, by code.
    QHash<QString, QUuid> judgeIDs;
};

} // namespace corvexa::testing
