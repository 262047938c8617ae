// What a judge device may send: every text field and number within its
// bound, and the largest message within those bounds inside the packet bound
// of the judge -> host direction.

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
        {"judge name", score([](ScoreLog& l, bool p) { l.judgeName = wide(200 + p); }), "judgeName"},
        {"correction reason", score([](ScoreLog& l, bool p) { l.correctionReason = wide(500 + p); }), "correctionReason"},
        {"corrected by", score([](ScoreLog& l, bool p) { l.correctedBy = wide(200 + p); }), "correctedBy"},
        {"device id", score([](ScoreLog& l, bool p) { l.deviceID = QString(63 + p, u'D'); }), "deviceID"},
        {"score at the top", score([](ScoreLog& l, bool p) { l.value = p ? 30.001 : 30; }), "value"},
        {"score below zero", score([](ScoreLog& l, bool p) { l.value = p ? -1000 : 0; }), "value"},
        {"score not finite", score([&](ScoreLog& l, bool p) { l.value = p ? inf : 10; }), "value"},
        {"score of 1e308", score([](ScoreLog& l, bool p) { l.value = p ? 1e308 : 10; }), "value"},
        {"deduction either way", score([](ScoreLog& l, bool p) { l.value = p ? -100.5 : -100; },
                                       ScoreEntryKind::neutralDeduction), "value"},
        {"corrected value", score([](ScoreLog& l, bool p) { l.correctedValue = p ? -0.01 : 0; }), "correctedValue"},
        {"date far off", score([](ScoreLog& l, bool p) { l.submittedAt = p ? 1e11 : 1e9; }), "submittedAt"},
        {"correction history", score([](ScoreLog& l, bool p) {
             for (int i = 0; i < 20 + p; ++i)
                 l.corrections.push_back(correction(u"r"_s));
         }), "corrections"},
        {"a correction's reason", score([](ScoreLog& l, bool p) { l.corrections = {correction(wide(500 + p))}; }),
         "corrections.reason"},
        {"a correction's value", score([&](ScoreLog& l, bool p) {
             l.corrections = {correction(u"r"_s)};
             l.corrections[0].correctedValue = p ? inf : 30;
         }), "corrections.correctedValue"},
        {"a correction of a judge's own entry", [](bool p) {
             ScoreLog log = entry();
             log.correctionReason = wide(500 + p);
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

// The packet bound of the judge -> host direction is justified by this: a
// score entry and its correction with every field at its bound, in
// three-byte characters, and the longest correction history, fit in it.
TEST(JudgeMessageBounds, TheLargestLegalJudgeMessageFitsThePacketBound)
{
    ScoreLog log = entry();
    log.judgeName = wide(Bounds::maxNameLength);
    log.correctionReason = wide(Bounds::maxReasonLength);
    log.correctedBy = wide(Bounds::maxNameLength);
    log.correctedValue = 9.999999999999;
    log.correctedAt = 786543299.123456;
    log.correctedByRole = ScoreEditor::judge;
    log.judgeSlot = JudgeSlot::B;
    log.deviceID = QString(Bounds::maxDeviceIDLength, u'D');
    for (qsizetype i = 0; i < Bounds::maxCorrections; ++i)
        log.corrections.push_back(correction(wide(Bounds::maxReasonLength)));
    for (const NetworkMessage& message : {NetworkMessage{m::Score{meetID, log}}, NetworkMessage{m::ScoreCorrected{meetID, log}}}) {
        ASSERT_EQ(Bounds::violation(message), std::nullopt);
        const qsizetype size = message.encode().size();
        EXPECT_GT(size, 30 * 1024);
        EXPECT_LT(size, qsizetype(PacketFramer::judgeToHostLimit));
    }
}
