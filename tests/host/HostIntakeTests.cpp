// Judge scores reaching the host over the real loopback link: the echo, the
// snapshot written before the acknowledgement, a failed write that withholds
// it, duplicates, the restore queue, wrong meets, scratched athletes,
// re-scoring and a device that claims to be another. Then the decisions of
// score storage itself, as a table.

#include <gtest/gtest.h>

#include <QDir>

#include <functional>

#include "HostTestSupport.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

// Each test starts with one host and two judge devices that are connected, assigned and quiet.
// SetUp runs in that order because entry() copies the judge id a device gets with its assignment,
// and the tests count messages from an empty list. entry() builds a score, send() puts it on the
// judge's own link, and acks(), heldOnDisk() and settle() show what came of it.
class HostIntake : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHostEnvironment();
        host = makeHost();
        // Set before the roster is handed over, so the host knows Cy as scratched from the start.
        cy.isScratched = true;
        host->setAthletes({ada, bea, cy});
        k1 = join(QStringLiteral("K1"));
        k2 = join(QStringLiteral("K2"));
        // Waits for the host's own count of peers, since the assignments that follow are made on
        // the host's side of the links.
        ASSERT_TRUE(waitUntil([&] { return host->mcManager().connectedPeers().size() == 2; }));
        ASSERT_TRUE(assignJudge(*host, *k1));
        ASSERT_TRUE(assignJudge(*host, *k2));
        // What the second assignment sent the first judge of the event too.
        ASSERT_TRUE(settle());
        // Cleared only after settle(): a message still on its way would otherwise land in the
        // emptied list and upset tests that compare exact kinds or counts.
        k1->received.clear();
        k2->received.clear();
    }
    void TearDown() override
    {
        // A test that puts a folder at the snapshot path may stop at a failed ASSERT before
        // removing it, and that folder would then block later writes. When the path is a plain
        // file or missing, this call does nothing.
        QDir(MeetSnapshotManager().snapshotURL()).removeRecursively();
        resetHostEnvironment();
    }

    std::unique_ptr<JudgeEnd> join(const QString& code)
    {
        // EXPECT is used because a fatal assertion cannot stand in a function that returns a
        // value. A judge that failed to join is still returned, and SetUp then stops at its wait
        // for two peers.
        auto judge = std::make_unique<JudgeEnd>(code, portOf(*host));
        EXPECT_TRUE(judge->waitJoined());
        return judge;
    }

    // A new id is made on each call, so two calls for the same athlete and judge give a re-score,
    // while sending one returned object twice gives a duplicate. The device id is the sender's
    // own; a test that needs a false one overwrites it.
    static ScoreLog entry(const JudgeEnd& judge, const Athlete& athlete, double value,
                          ScoreEntryKind kind = ScoreEntryKind::normal)
    {
        ScoreLog s;
        s.id = QUuid::createUuid();
        s.athleteID = athlete.id;
        s.judgeID = judge.judgeID;
        s.apparatus = EventType::vault;
        s.value = value;
        s.kind = kind;
        s.deviceID = judge.manager->deviceID();
        return s;
    }
    // Without a meet id the score carries the host's present meet, read at the moment of sending;
    // passing another id is how a test makes a score of the wrong meet.
    void send(JudgeEnd& judge, const ScoreLog& s, std::optional<QUuid> meetID = {})
    {
        judge.manager->send(NetworkMessage{m::Score{meetID.value_or(host->meet().id), s}});
    }
    // Counts by score id, not by message type, so a test can tell an entry's first acknowledgement
    // (1) from the one its resent duplicate gets (2), whatever else the judge was sent.
    static int acks(const JudgeEnd& judge, const QUuid& id)
    {
        int n = 0;
        for (const auto& ack : judge.payloads<m::ScoreAck>())
            n += ack.scoreID == id ? 1 : 0;
        return n;
    }
    // Reads storage anew on each call, so it can be asked inside a callback for the state at that
    // instant. With no snapshot to read it gives false instead of failing the test.
    static bool heldOnDisk(const QUuid& id)
    {
        const std::optional<MeetSnapshot> snapshot = durableSnapshot();
        return snapshot && std::any_of(snapshot->scoreLogs.cbegin(), snapshot->scoreLogs.cend(),
                                       [&](const ScoreLog& s) { return s.id == id; });
    }
    // Everything in flight on both judges' links has arrived and been handled.
    bool settle() { return k1->roundTrip(*host) && k2->roundTrip(*host); }

    Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s);
    Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s);
    Athlete cy = testAthlete(u"Cy"_s, u"Nord"_s);
    // Declared before the judges because members are destroyed in reverse order: both devices go
    // first, while the host they are linked to still exists.
    std::unique_ptr<HostController> host;
    std::unique_ptr<JudgeEnd> k1;
    std::unique_ptr<JudgeEnd> k2;
};

} // namespace

TEST_F(HostIntake, StoredScoreIsEchoedToEveryJudgeAndSavedBeforeItsAck)
{
    const ScoreLog s = entry(*k1, ada, 9.25);
    // What the snapshot holds at the instant the acknowledgement reaches the judge.
    std::optional<bool> savedWhenAcked;
    QObject context;
    // Storage is read inside the notification, since a check made after the wait would also pass
    // if the save came later than the acknowledgement. Only the first acknowledgement counts; a
    // later one must not overwrite an early false.
    NotificationCenter::instance().observe(LinkNotification::didReceiveNetworkMessage, &context, [&](const Notification& n) {
        const auto r = n.object.value<ReceivedNetworkMessage>();
        if (r.message.type() == MessageType::scoreAck && !savedWhenAcked)
            savedWhenAcked = heldOnDisk(s.id);
    });
    LogCapture log;
    send(*k1, s);
    ASSERT_TRUE(k1->waitFor(MessageType::scoreAck));
    ASSERT_TRUE(k2->waitFor(MessageType::score));
    // An empty optional is not equal to true, so this fails both when the save came too late and
    // when no acknowledgement was seen.
    EXPECT_EQ(savedWhenAcked, true);
    EXPECT_TRUE(log.contains(u"💾 Autosaved snapshot: scoreAcceptedBeforeAck"_s));
    // The sender gets the echo first, then its acknowledgement; the other judge only the echo.
    EXPECT_EQ(k1->kinds(), (QList<MessageType>{MessageType::score, MessageType::scoreAck}));
    EXPECT_EQ(acks(*k1, s.id), 1);
    const auto echo = k2->payloads<m::Score>().at(0);
    EXPECT_EQ(echo.meetID, host->meet().id);
    EXPECT_EQ(echo.score.id, s.id);
    EXPECT_FALSE(echo.score.judgeName.has_value()); // the entry as received, not the stored copy
    // The other judge's missing acknowledgement proves something only after a round trip; before
    // that it could still be in flight.
    ASSERT_TRUE(settle());
    EXPECT_FALSE(k2->first(MessageType::scoreAck));
    EXPECT_TRUE(log.contains(u"📥 HOST RECEIVED MESSAGE:"_s));
}

// Three sends of one entry take it through the states: echoed and held in memory but unsaved,
// resent and still unsaved, resent and saved. The acknowledgement count goes 0, 0, 1 while the
// score book stays at one log.
TEST_F(HostIntake, FailedSnapshotWriteWithholdsTheAckUntilTheResentEntryIsSaved)
{
    // A folder where the snapshot file belongs: the write cannot succeed.
    const QString path = MeetSnapshotManager().snapshotURL();
    // The result is not checked because there may be no file yet. If a file did remain, mkpath
    // could not make the folder and the next line would stop the test.
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
    LogCapture log;
    const ScoreLog s = entry(*k1, ada, 9.0);
    send(*k1, s);
    // The echo does not depend on the write: the other judge gets the score although saving it
    // fails.
    ASSERT_TRUE(k2->waitFor(MessageType::score));
    // The acknowledgement waits for the write on the worker, which fails.
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"❌ scoreAck withheld — snapshot not written: "_s + uuidText(s.id)); }));
    // The failure is already logged here; the round trip gives an acknowledgement sent by mistake
    // time to arrive before the count is taken as 0.
    ASSERT_TRUE(settle());
    EXPECT_EQ(acks(*k1, s.id), 0);
    EXPECT_TRUE(host->autosaver().lastWriteFailed());
    EXPECT_EQ(host->scoreBook().logs().size(), 1); // held in memory all the same

    // Resent while the folder is still in the way: still no ack.
    send(*k1, s);
    // The same capture still holds the line of the first attempt, so the wait is for a count of 2;
    // a plain contains() would be true at once.
    ASSERT_TRUE(waitUntil([&] { return log.count(u"❌ scoreAck withheld — snapshot not written: "_s + uuidText(s.id)) == 2; }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(acks(*k1, s.id), 0);

    // Once the file can be written the resent duplicate is saved, then acknowledged.
    ASSERT_TRUE(QDir(path).removeRecursively());
    send(*k1, s);
    ASSERT_TRUE(waitUntil([&] { return acks(*k1, s.id) == 1; }));
    EXPECT_TRUE(heldOnDisk(s.id));
    EXPECT_FALSE(host->autosaver().lastWriteFailed());
    EXPECT_EQ(host->scoreBook().logs().size(), 1);
    EXPECT_EQ(k2->payloads<m::Score>().size(), 1); // a duplicate is never echoed
}

// Eve is not on the roster when her entry arrives, so it cannot be stored then. Once a retry has
// stored it, the resent entry is a known id that is not yet on disk, unlike the saved duplicate in
// DuplicateGetsOnlyAnAck, which needs no further write.
TEST_F(HostIntake, EntryStoredByALaterRetryIsSavedBeforeItsResentDuplicateIsAcked)
{
    host->setDurations(shortDurations());
    const Athlete late = testAthlete(u"Eve"_s, u"Park"_s);
    const ScoreLog s = entry(*k1, late, 9.0);
    send(*k1, s);
    // The host must have handled the entry before Eve joins the roster. Otherwise it could be
    // stored on arrival, with an echo, and the retry would not be tested.
    ASSERT_TRUE(settle());
    host->setAthletes({ada, bea, cy, late});
    ASSERT_TRUE(waitUntil([&] { return host->scoreBook().logs().size() == 1; }));
    // Stored by the retry: no answer (the device only gets its list, with
    // Eve on it now), and only a debounced save is pending.
    ASSERT_TRUE(settle());
    EXPECT_EQ(acks(*k1, s.id), 0);
    EXPECT_TRUE(k1->payloads<m::Score>().isEmpty());
    EXPECT_FALSE(heldOnDisk(s.id));
    EXPECT_TRUE(host->autosaver().isUnsaved(s.id));

    std::optional<bool> savedWhenAcked;
    QObject context;
    NotificationCenter::instance().observe(LinkNotification::didReceiveNetworkMessage, &context, [&](const Notification& n) {
        if (n.object.value<ReceivedNetworkMessage>().message.type() == MessageType::scoreAck && !savedWhenAcked)
            savedWhenAcked = heldOnDisk(s.id);
    });
    send(*k1, s);
    // The count of 1 belongs to the resent entry, as the count was still 0 after the retry had
    // stored the first one.
    ASSERT_TRUE(waitUntil([&] { return acks(*k1, s.id) == 1; }));
    EXPECT_EQ(savedWhenAcked, true);
    EXPECT_FALSE(host->autosaver().isUnsaved(s.id));
}

// An acknowledgement is held back for a write that failed, not for one the host chose not to make.
// With the restore blocked no snapshot is written, and the judge must still get an answer.
TEST_F(HostIntake, DeliberatelySkippedWriteStillAcknowledges)
{
    host->setRestoreBlockedForThisLaunch(true);
    const ScoreLog s = entry(*k1, ada, 9.0);
    send(*k1, s);
    ASSERT_TRUE(waitUntil([&] { return acks(*k1, s.id) == 1; }));
    // Shows that the acknowledgement came without a write; had a file been written, this would be
    // the ordinary path again.
    EXPECT_FALSE(QFile::exists(MeetSnapshotManager().snapshotURL()));
}

TEST_F(HostIntake, DuplicateGetsOnlyAnAck)
{
    const ScoreLog s = entry(*k1, ada, 9.0);
    send(*k1, s);
    ASSERT_TRUE(waitUntil([&] { return acks(*k1, s.id) == 1; }));
    // The capture starts after the first acknowledgement, so the save line of the first send is
    // not in it and the final check speaks of the duplicate alone.
    LogCapture log;
    send(*k1, s);
    ASSERT_TRUE(waitUntil([&] { return acks(*k1, s.id) == 2; }));
    ASSERT_TRUE(settle());
    // Two sends but one echo on each side: both belong to the first send.
    EXPECT_EQ(k1->payloads<m::Score>().size(), 1);
    EXPECT_EQ(k2->payloads<m::Score>().size(), 1);
    EXPECT_FALSE(log.contains(u"💾 Autosaved snapshot: scoreAcceptedBeforeAck"_s));
}

// A score carrying another meet's id is refused and the director told,
// naming the device, whether or not a restore may still come: it is neither
// held, stored nor acknowledged (only a score of the meet the restore
// snapshot holds waits for the restore).
TEST_F(HostIntake, OtherMeetIsRefusedAndToldWhetherOrNotARestoreMayCome)
{
    // The first judge plays the case with a restore pending, the second the case without. A device
    // of its own for each pass keeps the notice, which names the device, apart from the other
    // pass.
    for (JudgeEnd* judge : {k1.get(), k2.get()}) {
        const bool restoreMayCome = judge == k1.get();
        SCOPED_TRACE(restoreMayCome ? "a restore may come" : "no restore may come");
        Settings::setValue(QStringLiteral("meetWasLiveOnLastLaunch"), restoreMayCome);
        // Confirms that the setting written above really switches the host's state; without this
        // both passes might test the same case.
        ASSERT_EQ(host->isRestorePending(), restoreMayCome);
        const QUuid otherMeet = QUuid::createUuid();
        const ScoreLog s = entry(*judge, ada, 9.0);
        const QString code = judge->manager->deviceID();
        LogCapture log;
        send(*judge, s, otherMeet);
        // Sent twice on purpose: the refusal is logged for both, yet the director's lasting notice
        // for this device must appear once.
        send(*judge, s, otherMeet);
        ASSERT_TRUE(waitUntil([&] { return log.count(u"⛔️ Score ignored — wrong meet: "_s + uuidText(otherMeet)) == 2; }));
        ASSERT_TRUE(settle());
        EXPECT_TRUE(host->scoreBook().scoresQueuedDuringRestore().isEmpty());
        EXPECT_TRUE(host->scoreBook().logs().isEmpty());
        EXPECT_EQ(acks(*judge, s.id), 0);
        EXPECT_FALSE(log.contains(u"⏳ Score queued until restore completes"_s));
        EXPECT_EQ(log.count(u"📌 Lasting notice -> Judge device "_s + code), 1);
    }
}

TEST_F(HostIntake, ScratchedAthleteIsIgnoredAndReScoringReplaces)
{
    LogCapture log;
    // This entry's id is not kept, so the test shows it was left unanswered by counting: the first
    // judge ends with two acknowledgements, for its two scores of Ada.
    send(*k1, entry(*k1, cy, 9.0));
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"⛔️ Score ignored — athlete SCRATCHED"_s); }));
    const ScoreLog first = entry(*k1, ada, 8.5);
    const ScoreLog second = entry(*k1, ada, 8.9);
    const ScoreLog other = entry(*k2, ada, 9.1);
    send(*k1, first);
    send(*k1, second);
    // The two judges' links have no common order. Waiting here puts the first judge's scores in
    // the book before the other judge's, which the positions checked below rely on.
    ASSERT_TRUE(waitUntil([&] { return acks(*k1, second.id) == 1; }));
    send(*k2, other);
    ASSERT_TRUE(waitUntil([&] { return acks(*k2, other.id) == 1; }));
    // Three scores for Ada leave two logs: 8.9 has taken the place of 8.5 from the same judge, and
    // the other judge's 9.1 stands beside it.
    ASSERT_EQ(host->scoreBook().logs().size(), 2);
    EXPECT_EQ(host->scoreBook().logs().at(0).id, second.id);
    EXPECT_EQ(host->scoreBook().logs().at(1).id, other.id);
    EXPECT_FALSE(k1->payloads<m::Score>().isEmpty());
    // The scratched athlete's entry got nothing at all.
    for (const auto& ack : k1->payloads<m::ScoreAck>())
        EXPECT_NE(ack.scoreID, QUuid());
    // The replaced 8.5 was acknowledged too: being superseded later does not take away its answer.
    EXPECT_EQ(k1->payloads<m::ScoreAck>().size(), 2);
}

TEST_F(HostIntake, NeutralDeductionGoesToDeductionStorage)
{
    const ScoreLog d1 = entry(*k1, ada, 0.3, ScoreEntryKind::neutralDeduction);
    const ScoreLog d2 = entry(*k1, ada, 0.1, ScoreEntryKind::neutralDeduction);
    send(*k1, d1);
    send(*k1, d2);
    ASSERT_TRUE(waitUntil([&] { return acks(*k1, d2.id) == 1; }));
    // The second deduction replaces the first and is not added to it: 0.3 followed by 0.1 leaves
    // one log of 0.1, not 0.4.
    ASSERT_EQ(host->scoreBook().logs().size(), 1);
    EXPECT_EQ(host->scoreBook().logs().at(0).value, 0.1);
    // The stored deduction's id is known (a resent one is a duplicate); the
    // one it replaced is forgotten with it.
    EXPECT_TRUE(host->scoreBook().processedIDs().contains(d2.id));
    EXPECT_FALSE(host->scoreBook().processedIDs().contains(d1.id));

    // A completed meet refuses a deduction without an acknowledgement: the
    // device hears the meet ended.
    Meet done = host->meet();
    done.phase = MeetPhase::completed;
    host->setMeet(done);
    LogCapture log;
    const ScoreLog d3 = entry(*k1, ada, 0.5, ScoreEntryKind::neutralDeduction);
    send(*k1, d3);
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"⛔️ score refused — meet completed"_s); }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(acks(*k1, d3.id), 0);
    EXPECT_TRUE(k1->first(MessageType::judgeResetToLobby));
}

// The host compares the device a message speaks for with the device whose link it came over. Four
// kinds are tried from K1 in K2's name: a score, a hello, an issue and a correction.
TEST_F(HostIntake, DeviceCannotSpeakForAnother)
{
    LogCapture log;
    ScoreLog forged = entry(*k1, ada, 9.9);
    forged.deviceID = QStringLiteral("K2");
    send(*k1, forged);
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"⛔️ score ignored — device id is not the sender's: K2"_s); }));
    k1->manager->send(NetworkMessage{m::JudgeHello{QStringLiteral("K2")}});
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"⛔️ judgeHello ignored — device id is not the sender's: K2"_s); }));

    // A correction of K2's entry sent by K1 is refused too.
    const ScoreLog real = entry(*k2, ada, 9.0);
    send(*k2, real);
    // K2's entry must be stored before the issue and the correction are sent, because both refer
    // to it by its id.
    ASSERT_TRUE(waitUntil([&] { return acks(*k2, real.id) == 1; }));
    ScoreIssue issue;
    // No device is named in the issue itself. The claim lies in originalScoreID, which points at
    // K2's entry, and the refusal names K2 for that reason.
    issue.id = QUuid::createUuid();
    issue.judgeID = real.judgeID;
    issue.reason = IssueReason::scoreEditRequest;
    issue.originalScoreID = real.id;
    issue.correctedValue = 1.0;
    k1->manager->send(NetworkMessage{m::ScoreIssue{host->meet().id, issue}});
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"⛔️ scoreIssue ignored — device id is not the sender's: K2"_s); }));
    // A copy of K2's entry keeps its id and device id, so apart from the link it comes over it
    // looks like K2's own correction.
    ScoreLog corrected = real;
    corrected.isCorrected = true;
    corrected.correctedValue = 2.0;
    k1->manager->send(NetworkMessage{m::ScoreCorrected{host->meet().id, corrected}});
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"⛔️ scoreCorrected ignored — device id is not the sender's: K2"_s); }));

    ASSERT_TRUE(settle());
    // One uncorrected log means that the forged 9.9 was not stored and that neither 1.0 nor 2.0
    // reached the real entry.
    ASSERT_EQ(host->scoreBook().logs().size(), 1);
    EXPECT_FALSE(host->scoreBook().logs().at(0).isCorrected);
    EXPECT_EQ(log.count(u"💾 remembered device: K2"_s), 0);
    EXPECT_EQ(acks(*k1, forged.id), 0);
}

// The roster is shared with the views that list it (a copy of the list,
// as the awards and the results hold): taking scores only reads it, so the
// shared list is never copied on a score's way; a change of an athlete does
// copy it.
TEST_F(HostIntake, ScoresReadTheRosterAViewSharesWithoutCopyingIt)
{
    const QList<Athlete> view = host->roster().athletes();
    // QList shares its storage until a list that shares it is about to change, so an equal data
    // address means no copy was made. The view keeps the old block alive, so a copy cannot turn up
    // at the same address. It is const because non-const access could itself detach it.
    const Athlete* shared = view.constData();
    ASSERT_EQ(host->roster().athletes().constData(), shared);

    const ScoreLog first = entry(*k1, ada, 9.1);
    const ScoreLog second = entry(*k2, ada, 9.3);
    ScoreLog corrected = first;
    corrected.isCorrected = true;
    corrected.correctedValue = 9.2;
    // The steps run in this order on one host: the correction needs the first score stored, and
    // the last step counts three logs, since a correction changes a log and adds none.
    const struct {
        const char* what;
        std::function<void()> send;
        // Tells when the step has taken effect. The finalize has nothing to wait for here and
        // gives true at once; the settle() after each step makes sure its message was handled
        // before the address is compared.
        std::function<bool()> done;
    } steps[] = {
        {"a judge's score", [&] { send(*k1, first); }, [&] { return acks(*k1, first.id) == 1; }},
        {"a finalize", [&] { k1->manager->send(NetworkMessage{m::FinalizeScore{host->meet().id, ada.id, EventType::vault, 0}}); },
         [] { return true; }},
        {"the other judge's score", [&] { send(*k2, second); }, [&] { return acks(*k2, second.id) == 1; }},
        {"a correction",
         [&] { k1->manager->send(NetworkMessage{m::ScoreCorrected{host->meet().id, corrected}}); },
         [&] { return host->scoreBook().find(first.id) && host->scoreBook().find(first.id)->isCorrected; }},
        {"a score of another athlete", [&] { send(*k1, entry(*k1, bea, 8.9)); },
         [&] { return host->scoreBook().size() == 3; }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.send();
        ASSERT_TRUE(waitUntil(step.done));
        ASSERT_TRUE(settle());
        EXPECT_EQ(host->roster().athletes().constData(), shared);
    }
    // The score for Bea moved the current athlete, so the unchanged address does not merely mean
    // that the scores had no effect.
    EXPECT_EQ(host->currentState().currentAthleteID, bea.id);

    // A scratch changes an athlete: the host's list is its own from then on.
    host->setScratched(bea.id, true);
    EXPECT_NE(host->roster().athletes().constData(), shared);
    // The view still holds the list from before the scratch: the host changed its own copy and
    // left the shared one as it was.
    EXPECT_FALSE(view.at(1).isScratched);
}

// ---- Score storage decisions ------------------------------------------------

namespace {

// One row of the table: arrange brings a new host into the wanted state and returns an entry it
// leaves for the loop to store, outcome is what that store must answer, and check looks at the
// host afterwards. A null check means the outcome alone decides.
struct StorageCase {
    const char* name;
    // Prepares the host and returns the entry to store.
    std::function<ScoreLog(HostController&, const QList<Athlete>&)> arrange;
    ScoreOutcome outcome;
    std::function<void(const HostController&, const ScoreLog&)> check;
};

// Judge, device and apparatus are the same on each call and only the id is new, so two plain
// entries for one athlete are a re-score. A case changes just the field it is about.
ScoreLog plain(const Athlete& athlete, const QUuid& judge = QUuid::fromString(QStringLiteral("11111111-0000-4000-8000-000000000001")))
{
    ScoreLog s;
    s.id = QUuid::createUuid();
    s.athleteID = athlete.id;
    s.judgeID = judge;
    s.apparatus = EventType::vault;
    s.value = 9.0;
    s.deviceID = QStringLiteral("D1");
    return s;
}

// Sessions list athletes by id, so one athlete can be placed in several sessions of different
// status, as some cases need.
MeetSession session(SessionStatus status, const QList<QUuid>& athletes)
{
    MeetSession s;
    s.id = QUuid::createUuid();
    s.name = QStringLiteral("S");
    s.status = status;
    s.athleteIDs = athletes;
    return s;
}

} // namespace

// Each case gets a host and roster of its own, so stored scores do not pass from one case to the
// next. In the lambdas a[0] is Ada, a[1] is Bea and a[2] is the scratched Cy.
TEST(HostScoreIntakeTable, Decisions)
{
    resetHostEnvironment();
    const QList<StorageCase> cases = {
        {"new entry is stored", [](HostController&, const QList<Athlete>& a) { return plain(a[0]); }, ScoreOutcome::stored,
         [](const HostController& h, const ScoreLog& s) {
             // A fatal assertion leaves only this lambda; the cases after it still run.
             ASSERT_EQ(h.scoreBook().logs().size(), 1);
             EXPECT_TRUE(h.scoreBook().processedIDs().contains(s.id));
             EXPECT_EQ(h.activeMeetID(), h.meet().id);
             EXPECT_EQ(h.currentState().currentEvent, EventType::vault);
         }},
        {"same id again is a duplicate",
         [](HostController& h, const QList<Athlete>& a) {
             const ScoreLog s = plain(a[0]);
             // The entry is stored here and returned unchanged, so the loop's store is the second
             // one with the same id.
             h.storeScore(s);
             return s;
         },
         ScoreOutcome::duplicate, [](const HostController& h, const ScoreLog&) { EXPECT_EQ(h.scoreBook().logs().size(), 1); }},
        {"known id missing from the logs is accepted again",
         [](HostController& h, const QList<Athlete>& a) {
             // Deleting the active session removes the scores stored in it.
             const MeetSession active = session(SessionStatus::active, {a[0].id});
             // The session has to be active before the score is stored, so that the score is
             // stamped with it and goes when the session is deleted. What remains is a known id
             // with no log, and this must not count as a duplicate or the score could not be
             // entered again.
             h.setSessions({active});
             h.activateSession(active.id);
             const ScoreLog s = plain(a[0]);
             EXPECT_EQ(h.storeScore(s), ScoreOutcome::stored);
             h.deleteSession(active.id);
             EXPECT_TRUE(h.scoreBook().logs().isEmpty());
             EXPECT_TRUE(h.scoreBook().processedIDs().contains(s.id));
             return s;
         },
         ScoreOutcome::stored, [](const HostController& h, const ScoreLog&) { EXPECT_EQ(h.scoreBook().logs().size(), 1); }},
        {"scratched athlete refuses a normal entry",
         [](HostController&, const QList<Athlete>& a) { return plain(a[2]); }, ScoreOutcome::ignored,
         [](const HostController& h, const ScoreLog&) {
             EXPECT_TRUE(h.scoreBook().logs().isEmpty());
             // A refused entry must not move the host to its athlete either.
             EXPECT_FALSE(h.currentState().currentAthleteID.has_value());
         }},
        {"scratched athlete takes a scratch entry",
         [](HostController&, const QList<Athlete>& a) {
             ScoreLog s = plain(a[2]);
             // The kind decides: the same scratched athlete is refused a normal entry but may have
             // the scratch itself recorded.
             s.kind = ScoreEntryKind::scratch;
             return s;
         },
         ScoreOutcome::stored, [](const HostController& h, const ScoreLog&) { EXPECT_EQ(h.scoreBook().logs().size(), 1); }},
        {"completed meet refuses",
         [](HostController& h, const QList<Athlete>& a) {
             Meet meet = h.meet();
             meet.phase = MeetPhase::completed;
             h.setMeet(meet);
             return plain(a[0]);
         },
         ScoreOutcome::ignored, nullptr},
        {"entry of a completed session refuses",
         [](HostController& h, const QList<Athlete>& a) {
             // The session lists no athletes, so the refusal can come only from the session id the
             // entry carries. The next case turns this round: the entry names no session and the
             // athlete's membership decides.
             const MeetSession done = session(SessionStatus::completed, {});
             h.setSessions({done});
             ScoreLog s = plain(a[0]);
             s.sessionID = done.id;
             return s;
         },
         ScoreOutcome::ignored, nullptr},
        {"athlete only in a completed session refuses",
         [](HostController& h, const QList<Athlete>& a) {
             h.setSessions({session(SessionStatus::completed, {a[0].id})});
             return plain(a[0]);
         },
         ScoreOutcome::ignored, nullptr},
        {"athlete also in an active session is stored",
         [](HostController& h, const QList<Athlete>& a) {
             // One active session is enough to let the athlete score. The completed one stands
             // first, so a lookup that stopped at the first match would refuse the entry.
             h.setSessions({session(SessionStatus::completed, {a[0].id}), session(SessionStatus::active, {a[0].id})});
             return plain(a[0]);
         },
         ScoreOutcome::stored, nullptr},
        {"active session stamps the entry",
         [](HostController& h, const QList<Athlete>& a) {
             const MeetSession active = session(SessionStatus::active, {a[0].id});
             h.setSessions({active});
             h.activateSession(active.id);
             ScoreLog s = plain(a[0]);
             // A session id that matches nothing, to show that the host overwrites what the entry
             // brings with its active session and does not merely fill an empty field.
             s.sessionID = QUuid::createUuid();
             return s;
         },
         ScoreOutcome::stored,
         [](const HostController& h, const ScoreLog& s) {
             EXPECT_NE(h.scoreBook().logs().at(0).sessionID, s.sessionID);
             EXPECT_EQ(h.scoreBook().logs().at(0).sessionID, *h.sessionPlan().activeID());
         }},
        {"device label names an unnamed entry",
         [](HostController& h, const QList<Athlete>& a) {
             // The saved device has the code that plain() puts on its entries, which is how the
             // label is found. The name of two blanks counts as no name, and slot B is set to show
             // that the label comes first: without it the name would be "Judge B".
             restoreJudgeDevices(h, {savedJudgeDevice(QStringLiteral("D1"), {}, QStringLiteral("Panel 1"))});
             ScoreLog s = plain(a[0]);
             s.judgeName = QStringLiteral("  ");
             s.judgeSlot = JudgeSlot::B;
             return s;
         },
         ScoreOutcome::stored, [](const HostController& h, const ScoreLog&) { EXPECT_EQ(h.scoreBook().logs().at(0).judgeName, u"Panel 1"_s); }},
        {"empty label falls back to the slot",
         [](HostController& h, const QList<Athlete>& a) {
             // The director cleared the label of the device.
             const ConnectedJudgeSnapshot device = savedJudgeDevice(QStringLiteral("D1"), {}, QStringLiteral("Panel 1"));
             restoreJudgeDevices(h, {device});
             h.setJudgeLabel(device.id, QString());
             // Makes sure the label is really empty before the entry is made; were "Panel 1" still
             // there, the slot would not be used.
             EXPECT_EQ(judgeRecord(h, QStringLiteral("D1"))->judgeLabel, QString());
             ScoreLog s = plain(a[0]);
             s.judgeSlot = JudgeSlot::B;
             return s;
         },
         ScoreOutcome::stored, [](const HostController& h, const ScoreLog&) { EXPECT_EQ(h.scoreBook().logs().at(0).judgeName, u"Judge B"_s); }},
        {"unassigned apparatus keeps the current event",
         [](HostController& h, const QList<Athlete>& a) {
             // Beam differs from the vault that plain() uses, so finding beam afterwards shows the
             // earlier event was kept. The athlete still moves on: Bea is second in the roster,
             // hence index 1.
             restoreWith(h, [](MeetSnapshot& s) {
                 s.currentState = CurrentState{};
                 s.currentState.currentEvent = EventType::beam;
             });
             ScoreLog s = plain(a[1]);
             s.apparatus = EventType::unassigned;
             return s;
         },
         ScoreOutcome::stored,
         [](const HostController& h, const ScoreLog& s) {
             EXPECT_EQ(h.currentState().currentEvent, EventType::beam);
             EXPECT_EQ(h.currentState().currentAthleteID, s.athleteID);
             EXPECT_EQ(h.currentIndex(), 1);
         }},
        {"same judge and device re-scoring replaces, another device stays",
         [](HostController& h, const QList<Athlete>& a) {
             // Stored in turn are D1 with 9.0, D2 with 9.0 and D1 with 9.5. The last removes the
             // first and goes to the end, so D2 moves up to position 0 and 9.5 stands at 1.
             h.storeScore(plain(a[0]));
             ScoreLog other = plain(a[0]);
             other.deviceID = QStringLiteral("D2");
             h.storeScore(other);
             ScoreLog again = plain(a[0]);
             again.value = 9.5;
             return again;
         },
         ScoreOutcome::stored,
         [](const HostController& h, const ScoreLog&) {
             ASSERT_EQ(h.scoreBook().logs().size(), 2);
             EXPECT_EQ(h.scoreBook().logs().at(0).deviceID, u"D2"_s);
             EXPECT_EQ(h.scoreBook().logs().at(1).value, 9.5);
         }},
        {"device key and slot key of one judge both stay",
         [](HostController& h, const QList<Athlete>& a) {
             h.storeScore(plain(a[0]));
             ScoreLog slotOnly = plain(a[0]);
             // Both entries have the same judge id, but one is known by its device and the other,
             // having none, by its slot. The keys differ, so neither replaces the other.
             slotOnly.deviceID.clear();
             slotOnly.judgeSlot = JudgeSlot::A;
             return slotOnly;
         },
         ScoreOutcome::stored, [](const HostController& h, const ScoreLog&) { EXPECT_EQ(h.scoreBook().logs().size(), 2); }},
        {"a queued neutral deduction never removes the judge's score",
         [](HostController& h, const QList<Athlete>& a) {
             // Athlete, judge, device and apparatus all match and only the kind differs, so a
             // match that left out the kind would drop the 9.0 in favour of the 0.3 deduction.
             h.storeScore(plain(a[0]));
             ScoreLog d = plain(a[0]);
             d.kind = ScoreEntryKind::neutralDeduction;
             d.value = 0.3;
             return d;
         },
         ScoreOutcome::stored,
         [](const HostController& h, const ScoreLog&) {
             ASSERT_EQ(h.scoreBook().logs().size(), 2);
             EXPECT_EQ(h.scoreBook().logs().at(0).kind, ScoreEntryKind::normal);
         }},
    };
    for (const StorageCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto host = makeHost();
        Athlete scratched = testAthlete(u"Cy"_s, u"Nord"_s);
        scratched.isScratched = true;
        const QList<Athlete> athletes = {testAthlete(u"Ada"_s, u"Lind"_s), testAthlete(u"Bea"_s, u"Moss"_s), scratched};
        host->setAthletes(athletes);
        // Runs after the roster is set, because some cases store scores of their own first. The
        // entry is kept as it was handed in, which lets a check compare it with the stored copy.
        const ScoreLog s = c.arrange(*host, athletes);
        // Not fatal, so a wrong outcome still lets this case's check and the remaining cases run;
        // the trace names the case.
        EXPECT_EQ(host->storeScore(s), c.outcome);
        if (c.check)
            c.check(*host, s);
    }
}
