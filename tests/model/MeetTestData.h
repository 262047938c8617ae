/*
 * Builds linked meet records in memory and offers helpers for checking files on disk. Small
 * builders make one athlete, score log or final result; sampleMeet() combines them, and
 * sampleSnapshot() and sampleDocument() each wrap a new sample meet in their own record. Ids are
 * random, so two calls with equal arguments give different records, and a test has to keep the one
 * it built to compare against. The file helpers use POSIX calls, and FileSizeLimit changes the
 * whole process while it lives.
 */
#pragma once
// Small builders of meet records for the results, awards, document and
// snapshot tests.

#include <QString>
#include <QUuid>

#include <optional>

#include "model/Athlete.h"
#include "model/FinalResult.h"
#include "model/ScoreLog.h"

namespace corvexa::testdata {

// The default level and age category are those of the one division in sampleDocument(). Pass
// std::nullopt for an athlete without a category.
inline Athlete athlete(const QString& first, const QString& last, const QString& level = QStringLiteral("Level 4"),
                       std::optional<QString> ageCategory = QStringLiteral("Junior"),
                       const QString& club = QStringLiteral("Flip City"))
{
    Athlete a;
    a.id = QUuid::createUuid();
    a.firstName = first;
    a.lastName = last;
    a.club = club;
    a.level = level;
    a.ageCategory = std::move(ageCategory);
    a.events = {EventType::vault, EventType::bars, EventType::beam, EventType::floor};
    return a;
}

// Judge A and judge B have fixed identities (judge id and device).
inline ScoreLog entry(const QUuid& athleteID, EventType event, double value, JudgeSlot slot = JudgeSlot::A,
                      ScoreEntryKind kind = ScoreEntryKind::normal, Date submittedAt = 1000)
{
    // Statics of an inline function are shared by every source file of the program, so logs from
    // different tests name the same two judges. The ids still differ from run to run. Any slot
    // other than A gets judge B's id and device.
    static const QUuid judgeA = QUuid::createUuid();
    static const QUuid judgeB = QUuid::createUuid();
    ScoreLog log;
    log.id = QUuid::createUuid();
    log.athleteID = athleteID;
    log.judgeID = slot == JudgeSlot::A ? judgeA : judgeB;
    log.judgeSlot = slot;
    log.deviceID = slot == JudgeSlot::A ? QStringLiteral("IPAD1") : QStringLiteral("IPAD2");
    log.apparatus = event;
    log.value = value;
    log.submittedAt = submittedAt;
    log.kind = kind;
    // New for each log, so even the two entries of one score do not share a session, and none
    // matches the session in sampleMeet().
    log.sessionID = QUuid::createUuid();
    return log;
}

// Both judges' entries, so that the event-score rule yields (a + b) / 2.
inline QList<ScoreLog> scored(const QUuid& athleteID, EventType event, double a, double b)
{
    return {entry(athleteID, event, a, JudgeSlot::A), entry(athleteID, event, b, JudgeSlot::B)};
}

// Stored as an entry in slot A under judge A's identity; only the kind tells it from a score. The
// amount is kept with the sign it is given.
inline ScoreLog deduction(const QUuid& athleteID, EventType event, double amount)
{
    return entry(athleteID, event, amount, JudgeSlot::A, ScoreEntryKind::neutralDeduction);
}

// A final accepted (finalized) at the score.
inline FinalResult finalResult(const QUuid& athleteID, EventType event, double score)
{
    FinalResult r;
    r.isFinalized = true;
    r.id = QUuid::createUuid();
    r.athleteID = athleteID;
    r.apparatus = event;
    r.finalScore = score;
    // Later than the default submittedAt of 1000, so a result follows the entries it stands for.
    r.timestamp = 2000;
    r.sessionID = QUuid::createUuid();
    return r;
}

} // namespace corvexa::testdata

#include <QFile>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "model/MeetDocument.h"
#include "model/MeetSnapshot.h"

namespace corvexa::testdata {

// A meet with every kind of record: `athleteCount` athletes scored by two
// judges on the four wag events, with final results, groups and sessions.
struct SampleMeet {
    // Held together by ids: logs, results, groups and the session refer to entries of `athletes`,
    // so removing an athlete here leaves references to nobody.
    Meet meet;
    QList<Athlete> athletes;
    QList<ScoreLog> logs;
    QList<FinalResult> results;
    QList<PersistentGroup> groups;
    QList<MeetSession> sessions;
};

// For n athletes this gives 8n logs, 4n results, four groups and one session. With n = 0 the
// groups and the session remain but hold no athletes.
inline SampleMeet sampleMeet(int athleteCount)
{
    SampleMeet s;
    s.meet.id = QUuid::createUuid();
    s.meet.name = QStringLiteral("Spring Invitational");
    s.meet.phase = MeetPhase::live;
    // The half second is exact in binary, so the time can be compared with == after a round trip;
    // the .25 and .125 in the snapshot are chosen alike.
    s.meet.startDate = 760000000.5;
    const QList<EventType> events{EventType::vault, EventType::bars, EventType::beam, EventType::floor};
    for (int i = 0; i < athleteCount; ++i) {
        Athlete a = athlete(QStringLiteral("First%1").arg(i), QStringLiteral("Last%1").arg(i));
        a.bibNumber = 100 + i;
        FamilyInfo family;
        family.parentName = QStringLiteral("Parent %1").arg(i);
        family.medicalNotes = QStringLiteral("Asthma inhaler");
        a.familyInfo = family;
        s.athletes.push_back(a);
        for (EventType e : events) {
            // Judge A's score repeats every ten athletes: i = 3 and i = 13 both get 9.15. Judge
            // B's stays 9.1 and the final below stays 9.05, which is the mean of the two only when
            // i % 10 is 0, so these results do not suit a check of the score rule.
            s.logs += scored(a.id, e, 9.0 + (i % 10) * 0.05, 9.1);
            s.results.push_back(finalResult(a.id, e, 9.05));
        }
    }
    const int groupCount = 4;
    for (int g = 0; g < groupCount; ++g) {
        PersistentGroup group;
        group.id = QUuid::createUuid();
        group.name = QStringLiteral("Group %1").arg(g + 1);
        // Deals athletes out in turn: athlete i goes to group i % 4. Of six athletes, group 0 gets
        // 0 and 4, group 1 gets 1 and 5, and the other two get one each. Below four athletes the
        // last groups stay empty.
        for (int i = g; i < athleteCount; i += groupCount)
            group.athleteIDs.push_back(s.athletes[i].id);
        // Limits groupCount to the length of `events`, since each group starts on the event with
        // its own index.
        group.currentEvent = events[g];
        s.groups.push_back(group);
    }
    MeetSession session;
    session.id = QUuid::createUuid();
    session.name = QStringLiteral("Session 1");
    session.startTime = 760001000;
    // A copy, so it has to come after the loop that fills the groups; later changes to s.groups do
    // not reach the session.
    session.groups = s.groups;
    for (const auto& a : s.athletes)
        session.athleteIDs.push_back(a.id);
    s.sessions.push_back(session);
    return s;
}

// Leaves the broadcast state, active session, released queues, divisions, payments and link fields
// unset; tests on omitted keys depend on that.
inline MeetSnapshot sampleSnapshot(int athleteCount)
{
    const SampleMeet s = sampleMeet(athleteCount);
    MeetSnapshot snap;
    snap.meet = s.meet;
    snap.currentState.phase = MeetPhase::live;
    snap.currentState.currentEvent = EventType::beam;
    snap.athletes = s.athletes;
    snap.scoreLogs = s.logs;
    snap.finalResults = s.results;
    snap.persistentGroups = s.groups;
    // Counted from zero in the order vault, bars, beam, floor, so 2 agrees with the current event
    // beam set above.
    snap.currentEventIndex = 2;
    ConnectedJudgeSnapshot judge;
    judge.id = QUuid::createUuid();
    judge.deviceCode = QStringLiteral("7F3A");
    judge.judgeLabel = QStringLiteral("Judge A");
    judge.assignedEvents = {EventType::beam};
    judge.isAssigned = true;
    judge.lastSeenAt = 760002000.25;
    snap.judges = {judge};
    snap.sessions = s.sessions;
    snap.savedAt = 760003000.125;
    return snap;
}

// The document has no separate Meet: id, name and creation time are taken from the sample meet,
// and its logs become the confirmed scores. The final results are not carried over.
inline MeetDocument sampleDocument(int athleteCount)
{
    const SampleMeet s = sampleMeet(athleteCount);
    MeetDocument d;
    d.id = s.meet.id;
    d.name = s.meet.name;
    d.createdAt = s.meet.startDate;
    d.lastModified = 760009000.5;
    d.phase = MeetPhase::live;
    AgeDivision division;
    division.id = QUuid::createUuid();
    division.name = QStringLiteral("Junior");
    division.level = QStringLiteral("Level 4");
    division.minAge = 8;
    division.maxAge = 10;
    d.ageDivisions = {division};
    d.athletes = s.athletes;
    Judge judge;
    judge.id = QUuid::createUuid();
    judge.name = QStringLiteral("Jo Judge");
    judge.apparatus = EventType::beam;
    d.judges = {judge};
    d.rememberedJudgeDevices = {{QStringLiteral("7F3A"), EventType::beam}};
    Coach coach;
    coach.id = QUuid::createUuid();
    coach.firstName = QStringLiteral("Cy");
    coach.lastName = QStringLiteral("Coach");
    d.coaches = {coach};
    d.groups = s.groups;
    d.sessions = s.sessions;
    d.confirmedScores = s.logs;
    PaymentRecord payment;
    payment.id = QUuid::createUuid();
    // value(0) gives a default athlete for an empty list, so a count of 0 works and the payment
    // then carries a default id.
    payment.athleteID = s.athletes.value(0).id;
    payment.amount = 85;
    payment.date = 760000100;
    d.payments = {payment};
    return d;
}

// While it lives, no file of this process may grow past `bytes`: a write
// beyond the limit fails part-way (EFBIG) as on a full disk, also for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Growing a file past the limit raises SIGXFSZ, which by default ends the process.
        // Ignored, the write returns EFBIG instead; this has to be in place before the limit is
        // lowered.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit changes. The hard one stays, so the destructor may raise the soft
        // limit again without special rights.
        limit.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        // The limit goes back first, while the signal is still ignored, so there is no moment with
        // the low limit and the deadly default handler together.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // A copy would restore the saved limit a second time, possibly while another one is in force.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // False when the limit could not be set; a test should stop then, as its writes would simply
    // succeed.
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
    bool ok_ = false;
};

// An unreadable or missing file gives the same empty array as an empty one, so check for existence
// separately where that matters.
inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file's permission bits, e.g. 0600.
inline unsigned posixMode(const QString& path)
{
    struct stat st {};
    // The failure value cannot be mistaken for a mode, because real results are masked to at most
    // 07777.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0xFFFF;
    return unsigned(st.st_mode) & 07777u;
}

// Replaces any earlier contents but does not create missing folders: the parent has to exist, or
// false is returned.
inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace corvexa::testdata
