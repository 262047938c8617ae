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
// "Now" comes from Clock::now(), so tests can move time on.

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

    JoinGuardOptions options_;
    QHash<QString, Record> records_;
};

} // namespace corvexa
