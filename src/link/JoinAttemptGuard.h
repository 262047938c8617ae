#pragma once
// Slows the guessing of the join code, per address.
//
// Each address may get the code wrong a few times at no cost (a director
// reading it out, a judge mistyping it). Past that, each further attempt from
// that address waits before its code is even looked at, and each wrong one
// doubles the wait, up to a ceiling: at one guess a minute, the million
// six-digit codes would take most of two years, where a meet lasts a day.
// Other addresses are not slowed. An address that tries nothing for an hour
// is forgotten, and a right code forgives the address at once.
//
// Over all addresses together, the wrong codes checked are bounded as well: a
// burst of a few, then a few a minute (at ten a minute the million codes take
// about seventy days), so a device that takes a new address for each guess
// gains nothing. Past that bound every attempt waits its turn, a real judge's
// too; the guard then tells that guessing is under way, until a minute has
// passed with the bound unused.
//
// "Now" comes from SteadyClock, which a change of the computer's clock never
// moves (and which tests replace).

#include <QHash>
#include <QString>

namespace corvexa {

struct JoinGuardOptions {
    // Wrong codes an address may give before its attempts wait.
    int freeAttempts = 3;
    // The wait after the first wrong code past the free ones; it doubles
    // with each further wrong code, up to maxDelayMs.
    qint64 firstDelayMs = 1000;
    qint64 maxDelayMs = 60000;
    // An address that has not tried for this long starts afresh.
    qint64 forgetAfterMs = 60 * 60 * 1000;
    // Addresses remembered at most; the one quiet the longest goes first.
    int maxAddresses = 4096;
    // The line telling that an address is slowed is written at most this often.
    qint64 logEveryMs = 60 * 1000;
    // Wrong codes checked over all addresses: a burst of this many, then
    // this many a minute.
    int overallWrongPerMinute = 10;
};

class JoinAttemptGuard {
public:
    explicit JoinAttemptGuard(const JoinGuardOptions& options = {});

    // Milliseconds the address's next attempt must wait from now (0: none).
    qint64 waitFor(const QString& address);
    // A wrong code from the address; returns the wait it sets for the next attempt.
    qint64 noteWrong(const QString& address);
    // A right code: the address starts afresh.
    void noteRight(const QString& address);

    // Wrong codes the address has given (since it was last forgiven or forgotten).
    int wrongCount(const QString& address);
    // True at most once per logEveryMs for an address (for its "slowed" line).
    bool takeLogTurn(const QString& address);

    // Milliseconds until the next code of any address may be checked (0: now).
    qint64 overallWait();
    // The bound over all addresses was reached, and has not had a minute
    // unused since: someone on the network may be guessing the code.
    bool guessingUnderWay();
    // Milliseconds until guessing counts as over if no wrong code comes (0: not under way).
    qint64 guessingEndsIn();

    // The wait after `wrong` wrong codes.
    qint64 delayAfter(int wrong) const;
    int rememberedAddresses() const { return int(records_.size()); }

private:
    struct Record {
        int wrong = 0;
        qint64 nextAttemptAt = 0;
        qint64 lastSeenAt = 0;
        qint64 loggedAt = -1;
    };
    static qint64 nowMs();
    // The address's record, forgotten first when it is stale.
    Record& recordOf(const QString& address);

    // Brings the allowance over all addresses up to now.
    void refillOverall();

    JoinGuardOptions options_;
    QHash<QString, Record> records_;
    // Wrong codes that may be checked now over all addresses.
    double overallTokens_ = 0;
    qint64 overallRefilledAt_ = 0;
    bool guessing_ = false;
};

} // namespace corvexa
