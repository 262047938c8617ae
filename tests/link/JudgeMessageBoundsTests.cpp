// What a judge device may send: every text field and number within its
// bound; an entry at every bound stays within a few hundred bytes of an
// honest one, and inside the packet bound of the judge -> host direction.

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "link/JudgeMessageBounds.h"
#include "link/PacketFramer.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
namespace m = corvexa::message;
using Bounds = JudgeMessageBounds;

namespace {

const QUuid meetID = QUuid::fromString(u"11111111-2222-3333-4444-555555555555"_s);

ScoreLog entry(ScoreEntryKind kind = ScoreEntryKind::normal)
{
    ScoreLog log;
    log.id = QUuid::createUuid();
    log.athleteID = QUuid::createUuid();
    log.judgeID = QUuid::createUuid();
    log.apparatus = EventType::beam;
    log.value = kind == ScoreEntryKind::neutralDeduction ? 0.3 : 9.35;
    log.submittedAt = 786543210.5;
    log.kind = kind;
    log.deviceID = u"B2"_s;
    log.sessionID = QUuid::createUuid();
    return log;
}

ScoreCorrection correction(const QString& reason)
{
    return {QUuid::createUuid(), 9.2, 786543299, reason, QUuid::createUuid()};
}

// Text of n characters of three UTF-8 bytes each, the most a judge's own
// writer puts in a packet per character.
QString wide(qsizetype n)
{
    return QString(n, u'€');
}

} // namespace

TEST(JudgeMessageBounds, EachFieldAtItsBoundPassesAndPastItIsRefused)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::function<NetworkMessage(bool past)> make;
        const char* field; // named in the refusal
    };
    const auto score = [](std::function<void(ScoreLog&, bool)> edit, ScoreEntryKind kind = ScoreEntryKind::normal) {
        return [edit, kind](bool past) {
            ScoreLog log = entry(kind);
            edit(log, past);
            return NetworkMessage{m::Score{meetID, log}};
        };
    };
    const QList<Case> cases{
        {"judge name", score([](ScoreLog& l, bool p) { l.judgeName = wide(32 + p); }), "judgeName"},
        {"correction reason", score([](ScoreLog& l, bool p) { l.correctionReason = wide(64 + p); }), "correctionReason"},
        {"corrected by", score([](ScoreLog& l, bool p) { l.correctedBy = wide(32 + p); }), "correctedBy"},
        {"device id", score([](ScoreLog& l, bool p) { l.deviceID = QString(63 + p, u'D'); }), "deviceID"},
        {"score at the top", score([](ScoreLog& l, bool p) { l.value = p ? 30.001 : 30; }), "value"},
        {"score below zero", score([](ScoreLog& l, bool p) { l.value = p ? -1000 : 0; }), "value"},
        {"score not finite", score([&](ScoreLog& l, bool p) { l.value = p ? inf : 10; }), "value"},
        {"score of 1e308", score([](ScoreLog& l, bool p) { l.value = p ? 1e308 : 10; }), "value"},
        {"deduction either way", score([](ScoreLog& l, bool p) { l.value = p ? -100.5 : -100; },
                                       ScoreEntryKind::neutralDeduction), "value"},
        {"corrected value", score([](ScoreLog& l, bool p) { l.correctedValue = p ? -0.01 : 0; }), "correctedValue"},
        {"date far off", score([](ScoreLog& l, bool p) { l.submittedAt = p ? 1e11 : 1e9; }), "submittedAt"},
        // Neither end makes a correction history: a device's entry carries none.
        {"correction history", score([](ScoreLog& l, bool p) {
             if (p)
                 l.corrections.push_back(correction(u"r"_s));
         }), "corrections"},
        {"a correction of a judge's own entry", [](bool p) {
             ScoreLog log = entry();
             log.correctionReason = wide(64 + p);
             return NetworkMessage{m::ScoreCorrected{meetID, log}};
         }, "correctionReason"},
        {"hello", [](bool p) { return NetworkMessage{m::JudgeHello{QString(63 + p, u'H')}}; }, "deviceID"},
        {"profile name", [](bool p) {
             return NetworkMessage{m::JudgeProfile{meetID, LocalJudgeProfile{QUuid::createUuid(), wide(200 + p), JudgeSlot::B}}};
         }, "profile.name"},
        {"report note", [](bool p) {
             ScoreIssue issue;
             issue.id = QUuid::createUuid();
             issue.note = wide(500 + p);
             return NetworkMessage{m::ScoreIssue{meetID, issue}};
         }, "issue.note"},
        {"report value", [](bool p) {
             ScoreIssue issue;
             issue.id = QUuid::createUuid();
             issue.correctedValue = p ? 31 : 30;
             return NetworkMessage{m::ScoreIssue{meetID, issue}};
         }, "issue.correctedValue"},
        {"deduction on a final", [](bool p) {
             return NetworkMessage{m::UpdateFinalResult{meetID, QUuid::createUuid(), EventType::beam, p ? 1e308 : 100, false}};
         }, "deduction"},
        {"banner text", [](bool p) {
             return NetworkMessage{m::BroadcastBanner{meetID, {QUuid::createUuid(), wide(500 + p), AudienceEffect::stars, 5}}};
         }, "banner.message"},
        {"banner duration", [](bool p) {
             return NetworkMessage{m::BroadcastBanner{meetID, {QUuid::createUuid(), u"Go"_s, AudienceEffect::stars, p ? 1e9 : 3600}}};
         }, "banner.duration"},
        {"battery level", [](bool p) {
             return NetworkMessage{m::JudgeBattery{meetID, u"B2"_s, p ? 101 : -1, BatteryState::unplugged}};
         }, "level"},
        {"judge state", [](bool p) {
             return NetworkMessage{m::JudgeState{meetID, QString(63 + p, u'S'), std::nullopt, JudgeSlot::A}};
         }, "deviceID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Bounds::violation(c.make(false)), std::nullopt);
        const std::optional<QString> refused = Bounds::violation(c.make(true));
        ASSERT_TRUE(refused.has_value());
        EXPECT_TRUE(refused->startsWith(QString::fromLatin1(c.field) + u' ')) << refused->toStdString();
    }
}

// A finalize's own figure is never read (the host computes the final
// itself), so no value of it refuses the finalize.
TEST(JudgeMessageBounds, AFinalizeIsNeverRefusedForItsOwnFigure)
{
    for (const double figure : {-0.25, 0.0, 9.5, 31.0, 1e308, -1e308})
        EXPECT_EQ(Bounds::violation(NetworkMessage{m::FinalizeScore{meetID, QUuid::createUuid(), EventType::beam, figure}}),
                  std::nullopt)
            << figure;
}

// An entry is kept in the snapshot and sent in every full sync, so what a
// device may put in one is bounded near what an honest judge does: with
// every field at its bound, in three-byte characters, an entry is a few
// hundred bytes more than an honest one, so a device that fills a
// 6,000-athlete meet with an entry and a deduction each adds a few MB, not
// the hundreds a free-form entry allowed. The largest fits the packet bound.
TEST(JudgeMessageBounds, AnEntryAtEveryBoundStaysNearAnHonestOne)
{
    ScoreLog honest = entry();
    honest.judgeName = u"Judge A"_s;
    honest.judgeSlot = JudgeSlot::A;
    ScoreLog log = entry();
    log.judgeName = wide(Bounds::maxEntryNameLength);
    log.correctionReason = wide(Bounds::maxEntryReasonLength);
    log.correctedBy = wide(Bounds::maxEntryNameLength);
    log.isCorrected = true;
    log.correctedValue = 9.999999999999;
    log.correctedAt = 786543299.123456;
    log.correctedByRole = ScoreEditor::judge;
    log.judgeSlot = JudgeSlot::B;
    for (const NetworkMessage& message : {NetworkMessage{m::Score{meetID, log}}, NetworkMessage{m::ScoreCorrected{meetID, log}}})
        ASSERT_EQ(Bounds::violation(message), std::nullopt);
    ScoreLog past = log;
    past.corrections.push_back(correction(u"r"_s));
    EXPECT_TRUE(Bounds::entryViolation(past).has_value());

    const qsizetype extra = dumpJson(toJson(log)).size() - dumpJson(toJson(honest)).size();
    EXPECT_LT(extra, 512);
    EXPECT_LT(12000 * extra, 6 * 1024 * 1024);
    const qsizetype largest = NetworkMessage{m::Score{meetID, log}}.encode().size();
    EXPECT_LT(largest, qsizetype(PacketFramer::judgeToHostLimit));
}
