// Finals, corrections, scratches and banners: what judges ask for over the
// loopback link and what the director does on the host.

#include <gtest/gtest.h>

#include "HostTestSupport.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

// Gives each test a host on a live meet and two judge ends, K1 and K2, joined over the loopback
// link. A test acts through a judge's messages or calls the host directly. Messages are handled
// later, so a test waits for an ack, a broadcast or a condition before it checks the outcome,
// while a direct call on the host can often be checked at once. Where a test expects that nothing
// happened, it calls settle() first, or the check could pass just because the message was still on
// its way.
class HostFinals : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHostEnvironment();
        host = makeHost(testMeet(MeetPhase::live));
        // Ada and Bea share bib 12 on purpose, since ScratchByBib needs a bib with two holders.
        // The bibs must be set before the roster goes to the host.
        ada.bibNumber = 12;
        bea.bibNumber = 12;
        host->setAthletes({ada, bea, cy});
        k1 = std::make_unique<JudgeEnd>(QStringLiteral("K1"), portOf(*host));
        k2 = std::make_unique<JudgeEnd>(QStringLiteral("K2"), portOf(*host));
        ASSERT_TRUE(k1->waitJoined() && k2->waitJoined());
        // waitJoined() tells only that the judge's side has joined. The host must list both peers
        // too before judges are assigned to them.
        ASSERT_TRUE(waitUntil([&] { return host->mcManager().connectedPeers().size() == 2; }));
        ASSERT_TRUE(assignJudge(*host, *k1));
        ASSERT_TRUE(assignJudge(*host, *k2));
        // The messages caused by joining and assigning must arrive before the lists are cleared.
        // One that came later would look like the result of a test's own action, for example where
        // no broadcast is expected.
        ASSERT_TRUE(settle());
        k1->received.clear();
        k2->received.clear();
    }

    // Builds an entry without sending or storing it. Each call makes a new id, so a test that
    // corrects an entry later must keep the returned one. For a neutral deduction the value is the
    // amount taken off.
    ScoreLog entry(const JudgeEnd& judge, const Athlete& athlete, double value,
                   ScoreEntryKind kind = ScoreEntryKind::normal) const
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
    // Sends an entry and waits until the host answered it.
    void score(JudgeEnd& judge, const ScoreLog& s)
    {
        // The acks are counted before sending, so an ack from an earlier entry can't end the wait.
        // Any new ack ends it: neither its id nor its verdict is looked at. A timeout fails the
        // test but leaves only this helper, and the test body runs on.
        const qsizetype before = judge.payloads<m::ScoreAck>().size();
        judge.manager->send(NetworkMessage{m::Score{host->meet().id, s}});
        ASSERT_TRUE(waitUntil([&] { return judge.payloads<m::ScoreAck>().size() > before; }));
    }
    // Sends without waiting, so the caller waits for the effect it expects. The claimed score of
    // 1.0 is far from every average used here, and a final taken from the claim would show at
    // once.
    void finalize(JudgeEnd& judge, const Athlete& athlete, double claimed = 1.0)
    {
        judge.manager->send(NetworkMessage{m::FinalizeScore{host->meet().id, athlete.id, EventType::vault, claimed}});
    }
    // The judge of the original entry becomes the one who asks, and later shows up as correctedBy.
    // The fixed timestamp lets a test recognise it as the entry's correctedAt. Without a note the
    // request carries no reason.
    ScoreIssue editRequest(const ScoreLog& original, double value, std::optional<QString> note = {}) const
    {
        ScoreIssue issue;
        issue.id = QUuid::createUuid();
        issue.judgeID = original.judgeID;
        issue.reason = IssueReason::scoreEditRequest;
        issue.originalScoreID = original.id;
        issue.correctedValue = value;
        issue.note = note;
        issue.timestamp = 1234.5;
        return issue;
    }
    // Everything in flight on both judges' links has arrived and been handled.
    bool settle() { return k1->roundTrip(*host) && k2->roundTrip(*host); }

    Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s);
    Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s);
    Athlete cy = testAthlete(u"Cy"_s, u"Nord"_s);
    // Declared before the judge ends, so it is destroyed after them: members go in reverse order.
    std::unique_ptr<HostController> host;
    std::unique_ptr<JudgeEnd> k1;
    std::unique_ptr<JudgeEnd> k2;
};

} // namespace

TEST_F(HostFinals, TwoJudgesThenFinalizePutTheRulesScoreOnTheBoardAndInTheResults)
{
    score(*k1, entry(*k1, ada, 9.0));
    score(*k2, entry(*k2, ada, 9.4));
    score(*k1, entry(*k1, ada, 0.2, ScoreEntryKind::neutralDeduction));
    LogCapture log;
    finalize(*k1, ada, 1.0);
    ASSERT_TRUE(k2->waitFor(MessageType::broadcast));
    // The final enters the results one turn of the main queue after the board shows it, so the
    // broadcast having arrived doesn't mean the list holds it yet.
    ASSERT_TRUE(waitUntil([&] { return host->finals().list().size() == 1; }));

    const BroadcastState board = *host->broadcastState();
    EXPECT_EQ(board.currentAthleteID, ada.id);
    EXPECT_EQ(board.currentAthleteName, u"Ada Lind"_s);
    EXPECT_EQ(board.currentEvent, EventType::vault);
    EXPECT_EQ(board.phase, MeetPhase::live);
    ASSERT_TRUE(board.liveScore);
    EXPECT_DOUBLE_EQ(*board.liveScore->finalScore, 9.0); // (9.0 + 9.4) / 2 - 0.2, never the judge's 1.0
    EXPECT_DOUBLE_EQ(*board.liveScore->neutralDeduction, 0.2);
    EXPECT_TRUE(board.liveScore->isFinal);
    EXPECT_FALSE(board.liveScore->correctedBy.has_value());
    const auto sent = k2->payloads<m::Broadcast>().last();
    EXPECT_DOUBLE_EQ(*sent.state.liveScore->finalScore, 9.0);
    EXPECT_TRUE(log.contains(u"🧪 SUBMIT FINAL:"_s));
    EXPECT_TRUE(log.contains(u"   finalScore: 9.0"_s));
    EXPECT_TRUE(log.contains(u"   deduction: 0.2"_s));

    // A copy, so that its id can still be compared once the list's entry has been replaced.
    const FinalResult first = host->finals().list().at(0);
    EXPECT_TRUE(first.isFinalized);
    EXPECT_DOUBLE_EQ(first.finalScore, 9.0);
    EXPECT_EQ(first.sessionID, host->meet().id);
    EXPECT_TRUE(host->hasPendingAutosave());

    // A second final replaces the first in place with a new id.
    finalize(*k2, ada, 3.0);
    // The list holds one final before and after, so only the changed id shows that K2's finalize
    // was handled.
    ASSERT_TRUE(waitUntil([&] { return host->finals().list().at(0).id != first.id; }));
    EXPECT_EQ(host->finals().list().size(), 1);
    EXPECT_TRUE(host->finals().list().at(0).isFinalized);
}

// One finalize is enough: it is kept while only 9.0 is there, and K2's 9.4 completes it without a
// second request, giving (9.0 + 9.4) / 2 = 9.2.
TEST_F(HostFinals, AFinalizeThatOvertookThePartnersScoreWaitsForIt)
{
    // K1 finalizes before K2's score, sent earlier on K2's own connection, has arrived.
    LogCapture log;
    score(*k1, entry(*k1, ada, 9.0));
    finalize(*k1, ada);
    // By now the host has handled the finalize, so the missing final means it was held, not that
    // the message is still under way.
    ASSERT_TRUE(settle());
    EXPECT_FALSE(host->finals().hasFinal(ada.id, EventType::vault));
    EXPECT_TRUE(log.contains(u"⏳ Finalize held for the partner's score:"_s));
    score(*k2, entry(*k2, ada, 9.4));
    ASSERT_TRUE(waitUntil([&] { return host->finals().hasFinal(ada.id, EventType::vault); }));
    EXPECT_DOUBLE_EQ(host->finals().list().at(0).finalScore, 9.2);
    // The board and every judge get the final.
    ASSERT_TRUE(host->broadcastState()->liveScore);
    EXPECT_TRUE(host->broadcastState()->liveScore->isFinal);
    for (JudgeEnd* judge : {k1.get(), k2.get()}) {
        ASSERT_TRUE(waitUntil([&] { return judge->first(MessageType::broadcast).has_value(); }));
        // A judge may have had more than one broadcast, and the last is the one that must carry
        // the final.
        const auto sent = judge->payloads<m::Broadcast>().last();
        ASSERT_TRUE(sent.state.liveScore);
        EXPECT_TRUE(sent.state.liveScore->isFinal);
        EXPECT_DOUBLE_EQ(*sent.state.liveScore->finalScore, 9.2);
    }
}

// Takes the refusals one at a time: one score only, an unknown athlete, no event, and nothing
// live. Scores are stored straight on the host, so no judge message plays a part.
TEST_F(HostFinals, FinalsThatAreNotAccepted)
{
    LogCapture log;
    host->storeScore(entry(*k1, bea, 9.0));
    host->publishAthleteScoreToBoard(bea.id, EventType::vault);
    EXPECT_TRUE(log.contains(u"⏳ publishAthleteScoreToBoard — not enough judge scores yet"_s));
    host->publishAthleteScoreToBoard(QUuid::createUuid(), EventType::vault);
    EXPECT_TRUE(log.contains(u"⚠️ publishAthleteScoreToBoard — athlete not found"_s));
    // Emptied so that the next check proves an unassigned event is turned away without any log
    // line.
    log.clear();
    host->publishAthleteScoreToBoard(bea.id, EventType::unassigned);
    EXPECT_TRUE(log.lines().isEmpty());

    // Nothing live: refused, nothing changes, nothing is sent.
    host->storeScore(entry(*k2, bea, 9.2));
    // Bea has two scores now, 9.0 and 9.2, so the phase is the only reason left to refuse her
    // final.
    Meet meet = host->meet();
    meet.phase = MeetPhase::setup;
    host->setMeet(meet);
    host->publishAthleteScoreToBoard(bea.id, EventType::vault);
    EXPECT_TRUE(log.contains(u"⛔️ Not live (authoritative) — score ignored"_s));
    // Gives a broadcast sent by mistake the time to reach K1 before its absence is checked.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(host->finals().list().isEmpty());
    EXPECT_FALSE(host->broadcastState()->liveScore.has_value());
    EXPECT_FALSE(k1->first(MessageType::broadcast));

    // A meet in setup with a live board accepts it: Cy's final went on the board while the meet was live.
    host->storeScore(entry(*k1, cy, 9.4));
    host->storeScore(entry(*k2, cy, 9.6));
    // The meet goes live just long enough for Cy's final, which leaves the board live after the
    // meet returns to setup.
    meet.phase = MeetPhase::live;
    host->setMeet(meet);
    host->publishAthleteScoreToBoard(cy.id, EventType::vault);
    ASSERT_TRUE(waitUntil([&] { return host->finals().hasFinal(cy.id, EventType::vault); }));
    meet.phase = MeetPhase::setup;
    host->setMeet(meet);
    // The last case needs exactly this split, board live and meet not. If both were live, Bea's
    // final would prove nothing about the board's phase being enough.
    ASSERT_EQ(host->broadcastState()->phase, MeetPhase::live);
    ASSERT_NE(host->currentState().phase, MeetPhase::live);
    host->publishAthleteScoreToBoard(bea.id, EventType::vault);
    ASSERT_TRUE(waitUntil([&] { return host->finals().hasFinal(bea.id, EventType::vault); }));
    EXPECT_EQ(host->finals().list().size(), 2);
}

// A correction by request is laid over the entry: the first value stays and correctedValue counts
// instead. It reaches the board only once a final exists. The judge's issue carries a random meet
// id and is applied all the same.
TEST_F(HostFinals, JudgesScoreIssueCorrectsTheEntryAndRepublishesAFinalizedScore)
{
    const ScoreLog a = entry(*k1, ada, 9.0);
    score(*k1, a);
    score(*k2, entry(*k2, ada, 9.4));

    // Before any final: the entry changes and the judges are told; the board is not touched.
    k1->manager->send(NetworkMessage{m::ScoreIssue{QUuid::createUuid(), editRequest(a, 8.0, QStringLiteral("typo"))}});
    ASSERT_TRUE(k2->waitFor(MessageType::scoreCorrected));
    // The first log is K1's entry, because score() waited for its ack before K2 sent anything.
    const ScoreLog corrected = host->scoreBook().logs().at(0);
    EXPECT_TRUE(corrected.isCorrected);
    EXPECT_EQ(corrected.correctedValue, 8.0);
    EXPECT_EQ(corrected.value, 9.0);
    EXPECT_EQ(corrected.correctedAt, 1234.5);
    EXPECT_EQ(corrected.correctedBy, uuidText(k1->judgeID));
    EXPECT_EQ(corrected.correctedByRole, ScoreEditor::judge);
    EXPECT_EQ(corrected.correctionReason, u"typo"_s);
    EXPECT_EQ(k2->payloads<m::ScoreCorrected>().at(0).score.correctedValue, 8.0);
    EXPECT_FALSE(host->broadcastState()->liveScore.has_value());
    EXPECT_TRUE(host->hasPendingAutosave());

    // After a final: a second correction replaces the first and the final is republished.
    finalize(*k1, ada);
    ASSERT_TRUE(waitUntil([&] { return host->finals().hasFinal(ada.id, EventType::vault); }));
    // The corrected 8.0 counts, not the original 9.0: (8.0 + 9.4) / 2 = 8.7.
    EXPECT_DOUBLE_EQ(*host->broadcastState()->liveScore->finalScore, 8.7);
    // The new value replaces 8.0 and doesn't add to it: (9.2 + 9.4) / 2 = 9.3. This request has no
    // note, so the earlier reason "typo" goes too. The board changes within the call, while the
    // results list follows later and is waited for.
    host->hostCorrectScore(editRequest(a, 9.2));
    EXPECT_FALSE(host->scoreBook().logs().at(0).correctionReason.has_value());
    EXPECT_DOUBLE_EQ(*host->broadcastState()->liveScore->finalScore, 9.3);
    EXPECT_EQ(host->broadcastState()->liveScore->correctedBy, uuidText(k1->judgeID));
    ASSERT_TRUE(waitUntil([&] { return host->finals().list().at(0).finalScore == 9.3; }));

    LogCapture log;
    ScoreIssue other = editRequest(a, 1.0);
    // Only a scoreEditRequest changes an entry. Another reason is passed over without a log line,
    // which is why the log below holds just the line for the missing original.
    other.reason = IssueReason::wrongScore;
    host->hostCorrectScore(other);
    ScoreIssue missing = editRequest(a, 1.0);
    missing.originalScoreID = QUuid::createUuid();
    host->hostCorrectScore(missing);
    EXPECT_EQ(log.lines(), QStringList{u"❌ Score not found for correction"_s});
    EXPECT_EQ(host->scoreBook().logs().at(0).correctedValue, 9.2);
}

// A correction sent by the judge as a whole entry, and deductions set on the final itself. An
// entry with an id the host doesn't know is dropped and not added as a new score.
TEST_F(HostFinals, JudgesScoreCorrectedAndFinalDeduction)
{
    ScoreLog a = entry(*k1, ada, 9.0);
    a.correctionReason = QStringLiteral("kept");
    host->storeScore(a);
    host->storeScore(entry(*k2, ada, 9.4));
    LogCapture log;
    ScoreLog unknown = entry(*k1, ada, 1.0);
    k1->manager->send(NetworkMessage{m::ScoreCorrected{host->meet().id, unknown}});
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"⚠️ scoreCorrected recibido sin original — ignorado para evitar duplicados"_s); }));
    EXPECT_EQ(host->scoreBook().logs().size(), 2);

    // Keeps the id of the stored entry, by which the host finds it.
    ScoreLog fix = a;
    fix.value = 5.0; // only the correction fields are taken
    fix.isCorrected = true;
    fix.correctedValue = 8.0;
    fix.correctedBy = QStringLiteral("K1");
    // A correction with a null reason leaves the stored "kept" in place, unlike a request without
    // a note, which clears the reason.
    fix.correctionReason = QString();
    k1->manager->send(NetworkMessage{m::ScoreCorrected{host->meet().id, fix}});
    // Nobody finalized here: with both scores in, the correction alone puts (8.0 + 9.4) / 2 = 8.7
    // on the board.
    ASSERT_TRUE(k2->waitFor(MessageType::broadcast));
    EXPECT_EQ(host->scoreBook().logs().at(0).value, 9.0);
    EXPECT_EQ(host->scoreBook().logs().at(0).correctedValue, 8.0);
    EXPECT_EQ(host->scoreBook().logs().at(0).correctionReason, u"kept"_s);
    EXPECT_DOUBLE_EQ(*host->broadcastState()->liveScore->finalScore, 8.7);

    // A neutral deduction on a final that does not exist yet makes one of 0, not finalized.
    k1->manager->send(NetworkMessage{m::UpdateFinalResult{host->meet().id, bea.id, EventType::vault, 0.5, true}});
    // Two, because Ada's final was already made by the correction above. Bea's is added behind it,
    // so it is the last.
    ASSERT_TRUE(waitUntil([&] { return host->finals().list().size() == 2; }));
    const FinalResult made = host->finals().list().last();
    EXPECT_EQ(made.athleteID, bea.id);
    EXPECT_EQ(made.finalScore, 0);
    EXPECT_EQ(made.neutralDeduction, 0.5);
    EXPECT_FALSE(made.isFinalized);
    k1->manager->send(NetworkMessage{m::UpdateFinalResult{host->meet().id, ada.id, EventType::vault, 0.3, false}});
    // An existing final is changed in place, so Ada's stays first and the list keeps its two
    // entries.
    ASSERT_TRUE(waitUntil([&] { return host->finals().list().at(0).neutralDeduction == 0.3; }));
    // Another meet's update is dropped.
    k1->manager->send(NetworkMessage{m::UpdateFinalResult{QUuid::createUuid(), cy.id, EventType::vault, 0.5, true}});
    ASSERT_TRUE(settle());
    EXPECT_EQ(host->finals().list().size(), 2);
}

// Every toggle that finds its athlete adds one marker to the score log, whether it scratches or
// takes the scratch back. A shared or unknown bib changes nobody and adds none.
TEST_F(HostFinals, ScratchByBib)
{
    LogCapture log;
    // Two athletes hold bib 12: the bib alone scratches neither (never the
    // first of them by chance); the director's choice takes the one meant.
    EXPECT_EQ(host->roster().withBib(12).size(), 2);
    host->toggleScratch(12);
    EXPECT_FALSE(host->roster().athletes().at(0).isScratched);
    EXPECT_FALSE(host->roster().athletes().at(1).isScratched);
    EXPECT_TRUE(log.contains(u"⚠️ Bib held by more than one athlete; nobody scratched: 12"_s));
    EXPECT_TRUE(host->scoreBook().logs().isEmpty());
    // Goes by the athlete's id, which tells Ada from Bea where the bib can't.
    host->toggleScratchOf(ada.id);
    EXPECT_TRUE(host->roster().athletes().at(0).isScratched);
    EXPECT_FALSE(host->roster().athletes().at(1).isScratched);
    EXPECT_TRUE(log.contains(u"✅ Athlete scratched + logged"_s));
    EXPECT_TRUE(host->hasPendingAutosave());
    host->toggleScratchOf(ada.id);
    EXPECT_FALSE(host->roster().athletes().at(0).isScratched);
    EXPECT_TRUE(log.contains(u"✅ Scratch removed + logged"_s));
    // One marker for the scratch and one for its removal: taking a scratch back doesn't delete the
    // first.
    ASSERT_EQ(host->scoreBook().logs().size(), 2);
    const ScoreLog marker = host->scoreBook().logs().at(0);
    EXPECT_EQ(marker.kind, ScoreEntryKind::scratch);
    EXPECT_EQ(marker.athleteID, ada.id);
    EXPECT_EQ(marker.apparatus, EventType::unassigned);
    EXPECT_EQ(marker.correctedBy, u"HOST"_s);
    EXPECT_EQ(marker.correctedByRole, ScoreEditor::host);
    EXPECT_FALSE(marker.deviceID.isEmpty());
    EXPECT_NE(marker.sessionID, host->scoreBook().logs().at(1).sessionID); // a fresh id each time without a session
    // The markers are made on the host, and their ids are not listed among the processed ones.
    EXPECT_TRUE(host->scoreBook().processedIDs().isEmpty());

    host->toggleScratch(99);
    EXPECT_TRUE(log.contains(u"❌ No athlete found with bib 99"_s));
    EXPECT_EQ(host->scoreBook().logs().size(), 2);

    // The autosave that a scratch asks for really writes it.
    host->setDurations(shortDurations());
    // The third toggle, after on and off, so Ada ends up scratched with three markers in the log.
    // The saved snapshot must show both.
    host->toggleScratchOf(ada.id);
    ASSERT_TRUE(waitUntil([&] { return !host->hasPendingAutosave(); }));
    // Read by a manager of its own, so the check sees what is on disk and not what the host holds
    // in memory.
    const std::optional<MeetSnapshot> saved = MeetSnapshotManager().load();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->scoreLogs.size(), 3);
    EXPECT_TRUE(saved->athletes.at(0).isScratched);
}

// A banner from the host goes to the local display and to the judges, while one from a judge stops
// at the display.
TEST_F(HostFinals, BannersReachTheDisplayAndTheJudges)
{
    QList<BroadcastBanner> posted;
    // Declared after posted and so destroyed before it. The observer writes to posted by
    // reference, and the fixture's host and judges outlive both.
    QObject context;
    NotificationCenter::instance().observe(LinkNotification::didReceiveBroadcastBanner, &context,
                                           [&](const Notification& n) { posted.push_back(n.object.value<BroadcastBanner>()); });
    host->sendBroadcastBanner(QStringLiteral("Well done"), AudienceEffect::stars, 3.5);
    host->sendBroadcastBanner(QString(), AudienceEffect::confetti, -1);
    // No wait is needed here: the host posts the notification within the call. Only the copies
    // sent over the link take time.
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(posted[0].message, u"Well done"_s);
    EXPECT_EQ(posted[0].effect, AudienceEffect::stars);
    EXPECT_EQ(posted[0].duration, 3.5);
    EXPECT_NE(posted[0].id, posted[1].id);
    ASSERT_TRUE(waitUntil([&] { return k2->payloads<m::BroadcastBanner>().size() == 2; }));
    EXPECT_EQ(k2->payloads<m::BroadcastBanner>().at(0).banner.id, posted[0].id);
    EXPECT_EQ(k2->payloads<m::BroadcastBanner>().at(1).banner.message, u""_s);

    // A judge's banner, even of another meet, reaches the display and no other judge.
    BroadcastBanner fromJudge;
    fromJudge.id = QUuid::createUuid();
    fromJudge.message = QStringLiteral("Hi");
    k1->manager->send(NetworkMessage{m::BroadcastBanner{QUuid::createUuid(), fromJudge}});
    ASSERT_TRUE(waitUntil([&] { return posted.size() >= 3; }));
    // The host's own notification is seen by the judge ends' observers too; find the judge's banner.
    EXPECT_TRUE(std::any_of(posted.cbegin(), posted.cend(), [&](const BroadcastBanner& b) { return b.id == fromJudge.id; }));
    // K1's round trip comes first, so the host has handled the banner before K2's trip starts. A
    // copy passed on to K2 would have arrived by the end of it.
    ASSERT_TRUE(settle());
    EXPECT_EQ(k2->payloads<m::BroadcastBanner>().size(), 2);

    // With no judge connected the banner is still posted.
    k1.reset();
    k2.reset();
    // The host learns of the lost links later than the resets, and until then it would still have
    // peers to send to.
    ASSERT_TRUE(waitUntil([&] { return host->mcManager().connectedPeers().isEmpty(); }));
    const qsizetype before = posted.size();
    host->sendBroadcastBanner(QStringLiteral("Alone"), AudienceEffect::sparkle, 1);
    EXPECT_EQ(posted.size(), before + 1);
}
