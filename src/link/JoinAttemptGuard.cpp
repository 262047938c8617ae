/*
 * Keeps two brakes on wrong join codes: a wait for each address that grows with its wrong codes,
 * and one allowance shared by all addresses that refills with time. The guard only counts and
 * answers; its caller is expected to ask waitFor and overallWait before checking a code, then
 * report the outcome through noteWrong or noteRight. The allowance is refilled when it is read or
 * spent, so no timer is needed.
 */
#include "link/JoinAttemptGuard.h"

#include <algorithm>

#include "model/SteadyClock.h"

namespace corvexa {

JoinAttemptGuard::JoinAttemptGuard(const JoinGuardOptions& options)
    : options_(options)
    , overallTokens_(std::max(1, options.overallWrongPerMinute))
    , overallRefilledAt_(nowMs())
{
}

qint64 JoinAttemptGuard::nowMs()
{
    return SteadyClock::nowMs();
}

void JoinAttemptGuard::refillOverall()
{
    const qint64 now = nowMs();
    const double perMinute = std::max(1, options_.overallWrongPerMinute);
    // A monotonic clock never goes back; a replaced one in a test might.
    const qint64 elapsed = std::max<qint64>(0, now - overallRefilledAt_);
    overallTokens_ = std::min(perMinute, overallTokens_ + double(elapsed) * perMinute / 60000.0);
    overallRefilledAt_ = now;
}

qint64 JoinAttemptGuard::overallWait()
{
    refillOverall();
    if (overallTokens_ >= 1)
        return 0;
    const double perMinute = std::max(1, options_.overallWrongPerMinute);
    // The 0.999 rounds a part of a millisecond up, so the wait does not end short of a whole
    // token. With 0.5 left at 10 a minute it is 3000 ms.
    return std::max<qint64>(1, qint64((1 - overallTokens_) * 60000.0 / perMinute + 0.999));
}

bool JoinAttemptGuard::guessingUnderWay()
{
    refillOverall();
    // Only a full allowance ends the state, not the first token back, so it does not flicker while
    // wrong codes keep coming.
    if (guessing_ && overallTokens_ >= std::max(1, options_.overallWrongPerMinute))
        guessing_ = false;
    return guessing_;
}

qint64 JoinAttemptGuard::guessingEndsIn()
{
    if (!guessingUnderWay())
        return 0;
    const double perMinute = std::max(1, options_.overallWrongPerMinute);
    return std::max<qint64>(1, qint64((perMinute - overallTokens_) * 60000.0 / perMinute + 0.999));
}

qint64 JoinAttemptGuard::delayAfter(int wrong) const
{
    const int past = wrong - std::max(0, options_.freeAttempts);
    if (past <= 0)
        return 0;
    qint64 delay = std::max<qint64>(1, options_.firstDelayMs);
    // With the default options the 4th wrong code gives 1000 ms, the 5th 2000 and the 9th 32000;
    // the 10th reaches 64000 and is cut to 60000.
    for (int i = 1; i < past && delay < options_.maxDelayMs; ++i)
        delay *= 2;
    return std::min(delay, options_.maxDelayMs);
}

JoinAttemptGuard::Record& JoinAttemptGuard::recordOf(const QString& address)
{
    const qint64 now = nowMs();
    auto it = records_.find(address);
    // A record still inside its wait is kept however long it was quiet, so going stale cannot cut
    // a wait short.
    if (it != records_.end() && now - it->lastSeenAt > options_.forgetAfterMs && now >= it->nextAttemptAt) {
        records_.erase(it);
        it = records_.end();
    }
    if (it == records_.end()) {
        if (records_.size() >= std::max(1, options_.maxAddresses)) {
            // Room for the newcomer: the address quiet the longest, once any
            // stale ones are gone.
            records_.removeIf([&](const auto& entry) {
                return now - entry.value().lastSeenAt > options_.forgetAfterMs && now >= entry.value().nextAttemptAt;
            });
            if (records_.size() >= std::max(1, options_.maxAddresses)) {
                auto quietest = records_.begin();
                for (auto r = records_.begin(); r != records_.end(); ++r)
                    if (r->lastSeenAt < quietest->lastSeenAt)
                        quietest = r;
                records_.erase(quietest);
            }
        }
        it = records_.insert(address, Record{});
        it->lastSeenAt = now;
    }
    return *it;
}

qint64 JoinAttemptGuard::waitFor(const QString& address)
{
    // Looks up without recordOf, so asking about an unknown address stores nothing.
    const auto it = records_.constFind(address);
    if (it == records_.constEnd())
        return 0;
    return std::max<qint64>(0, it->nextAttemptAt - nowMs());
}

qint64 JoinAttemptGuard::noteWrong(const QString& address)
{
    Record& record = recordOf(address);
    const qint64 now = nowMs();
    record.lastSeenAt = now;
    ++record.wrong;
    // Refilled before the spend: taken from an old count near zero, the token would be partly lost
    // to the floor at 0.
    refillOverall();
    overallTokens_ = std::max(0.0, overallTokens_ - 1);
    if (overallTokens_ < 1)
        guessing_ = true;
    const qint64 delay = delayAfter(record.wrong);
    record.nextAttemptAt = now + delay;
    return delay;
}

void JoinAttemptGuard::noteRight(const QString& address)
{
    records_.remove(address);
}

int JoinAttemptGuard::wrongCount(const QString& address)
{
    const auto it = records_.constFind(address);
    return it == records_.constEnd() ? 0 : it->wrong;
}

bool JoinAttemptGuard::takeLogTurn(const QString& address)
{
    Record& record = recordOf(address);
    const qint64 now = nowMs();
    // loggedAt starts at -1, which lets the first line through whatever the clock reads.
    if (record.loggedAt >= 0 && now - record.loggedAt < options_.logEveryMs)
        return false;
    record.loggedAt = now;
    return true;
}

} // namespace corvexa
