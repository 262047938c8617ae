#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <algorithm>
#include <numeric>
#include <string>
#include <tuple>

#include "model/Digest.h"
#include "model/ScoreRule.h"

using namespace corvexa;
using namespace Qt::StringLiterals;

namespace {

// A small fixture: an athlete, judges identified by slot, entries built in list order.
struct Entries {
    QUuid athlete = QUuid::createUuid();
    QUuid judge = QUuid::createUuid();
    QList<ScoreLog> logs;

    ScoreLog& add(double value, std::optional<JudgeSlot> slot, Date at = 0, EventType event = EventType::beam,
                  ScoreEntryKind kind = ScoreEntryKind::normal, QString device = {})
    {
        ScoreLog log;
        log.id = QUuid::createUuid();
        log.athleteID = athlete;
        log.judgeID = judge;
        log.apparatus = event;
        log.value = value;
        log.submittedAt = at;
        log.kind = kind;
        log.judgeSlot = slot;
        log.deviceID = device;
        log.sessionID = QUuid::createUuid();
        logs.push_back(log);
        return logs.back();
    }
    std::optional<double> score(EventType event = EventType::beam) const
    {
        return computeFinalScore(athlete, event, logs);
    }
};

} // namespace

TEST(ScoreRule, TwoJudgesAverageLessTheDeduction)
{
    Entries e;
    e.add(9.5, JudgeSlot::A);
    EXPECT_FALSE(e.score()) << "one judge";
    e.add(9.0, JudgeSlot::A, 1);
    EXPECT_FALSE(e.score()) << "one judge twice";
    e.add(9.25, JudgeSlot::B);
    // The A judge's later entry (9.0) counts.
    EXPECT_DOUBLE_EQ(*e.score(), 9.125);
    e.logs.removeAt(1);
    EXPECT_DOUBLE_EQ(*e.score(), 9.375);
    e.add(0.5, std::nullopt, 0, EventType::beam, ScoreEntryKind::neutralDeduction);
    EXPECT_DOUBLE_EQ(*e.score(), 8.875);
    EXPECT_FALSE(e.score(EventType::unassigned));
    EXPECT_FALSE(e.score(EventType::vault));
}

TEST(ScoreRule, LatestEntryPerJudgeByTimeThenListOrder)
{
    Entries e;
    e.add(9.9, JudgeSlot::A, 50); // later-submitted but earlier in the list
    e.add(8.0, JudgeSlot::A, 10);
    e.add(9.1, JudgeSlot::B, 5);
    EXPECT_DOUBLE_EQ(*e.score(), (9.9 + 9.1) / 2);

    Entries same;
    same.add(9.0, JudgeSlot::A, 7);
    same.add(7.0, JudgeSlot::A, 7);
    same.add(9.0, JudgeSlot::B, 7);
    EXPECT_DOUBLE_EQ(*same.score(), 9.0) << "equal times: the first in list order";
}

TEST(ScoreRule, CorrectionsCountOnlyWhenMarkedAndPresent)
{
    Entries e;
    auto& a = e.add(9.5, JudgeSlot::A);
    a.isCorrected = true;
    a.correctedValue = 9.0;
    auto& b = e.add(8.0, JudgeSlot::B);
    b.isCorrected = true; // no corrected value: the raw value stands
    EXPECT_DOUBLE_EQ(*e.score(), 8.5);
    e.logs[0].isCorrected = false; // a value without the mark: the raw value stands
    EXPECT_DOUBLE_EQ(*e.score(), 8.75);
}

TEST(ScoreRule, LastDeductionInListOrderAndFloorAtZero)
{
    Entries e;
    e.add(0.25, JudgeSlot::A);
    e.add(0.25, JudgeSlot::B);
    e.add(0.1, std::nullopt, 100, EventType::beam, ScoreEntryKind::neutralDeduction);
    e.add(0.05, std::nullopt, 1, EventType::beam, ScoreEntryKind::neutralDeduction);
    e.add(3.0, std::nullopt, 0, EventType::vault, ScoreEntryKind::neutralDeduction);
    e.add(0.0, std::nullopt, 0, EventType::beam, ScoreEntryKind::scratch);
    EXPECT_DOUBLE_EQ(*e.score(), 0.2) << "the last in list order, not the latest, and never summed";
    e.add(0.5, std::nullopt, 0, EventType::beam, ScoreEntryKind::neutralDeduction);
    EXPECT_EQ(*e.score(), 0.0);

    Entries other;
    other.add(9.0, JudgeSlot::A);
    other.add(9.0, JudgeSlot::B);
    Entries stranger;
    stranger.add(1.0, std::nullopt, 0, EventType::beam, ScoreEntryKind::neutralDeduction);
    other.logs += stranger.logs;
    EXPECT_DOUBLE_EQ(*other.score(), 9.0) << "another athlete's deduction";

    // Values past any score (a damaged file) whose mean or difference is no
    // finite number: 0, as below zero.
    Entries huge;
    huge.add(1e308, JudgeSlot::A);
    huge.add(1e308, JudgeSlot::B);
    EXPECT_EQ(*huge.score(), 0.0) << "the sum overflows";
    Entries raised;
    raised.add(1e308, JudgeSlot::A);
    raised.add(0.0, JudgeSlot::B);
    raised.add(-1.7e308, std::nullopt, 0, EventType::beam, ScoreEntryKind::neutralDeduction);
    EXPECT_EQ(*raised.score(), 0.0) << "the difference overflows";
}

TEST(ScoreRule, SameJudgeOnTwoDevicesCountsTwice)
{
    Entries e;
    e.add(9.0, std::nullopt, 0, EventType::floor, ScoreEntryKind::normal, QStringLiteral("IPAD1"));
    e.add(8.0, std::nullopt, 0, EventType::floor, ScoreEntryKind::normal, QStringLiteral("IPAD2"));
    EXPECT_DOUBLE_EQ(*e.score(EventType::floor), 8.5);
}

// More than two judges' entries for one athlete and event (a spare tablet
// took a judge's place, or entries of an older file): each slot counts once
// with its latest entry, and the score is the same in whatever order the
// entries stand in the list.
TEST(ScoreRule, ThreeIdentitiesCountOncePerSlotWhateverTheirOrder)
{
    struct Case {
        const char* what;
        QList<std::tuple<double, std::optional<JudgeSlot>, Date, QString>> entries;
        double expected;
    };
    const QList<Case> cases{
        // A's tablet 9.2; B's failed tablet 9.0; the spare in B's place 8.0, later.
        {"a spare in slot B", {{9.2, JudgeSlot::A, 10, u"VLT1"_s}, {9.0, JudgeSlot::B, 20, u"VLT2"_s},
                               {8.0, JudgeSlot::B, 30, u"SPARE"_s}}, 8.6},
        // Judge A changes her mind: her latest entry counts beside the spare's.
        {"judge A again", {{9.2, JudgeSlot::A, 10, u"VLT1"_s}, {9.0, JudgeSlot::B, 20, u"VLT2"_s},
                           {8.0, JudgeSlot::B, 30, u"SPARE"_s}, {9.6, JudgeSlot::A, 40, u"VLT1"_s}}, 8.8},
        // Without slots: the two latest entries count (equal times by key).
        {"no slots", {{9.0, std::nullopt, 0, u"D1"_s}, {8.0, std::nullopt, 0, u"D2"_s},
                      {1.0, std::nullopt, 0, u"D3"_s}, {7.0, std::nullopt, 9, u"D1"_s}}, 7.5},
        // The two slots go before an entry without one, however late.
        {"slots first", {{9.0, JudgeSlot::A, 1, u"D1"_s}, {8.0, JudgeSlot::B, 2, u"D2"_s},
                         {1.0, std::nullopt, 3, u"D3"_s}}, 8.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<int> order(c.entries.size());
        std::iota(order.begin(), order.end(), 0);
        do {
            Entries e;
            for (int i : order) {
                const auto& [value, slot, at, device] = c.entries.at(i);
                e.add(value, slot, at, EventType::bars, ScoreEntryKind::normal, device);
            }
            ASSERT_TRUE(e.score(EventType::bars));
            EXPECT_DOUBLE_EQ(*e.score(EventType::bars), c.expected);
        } while (std::next_permutation(order.begin(), order.end()));
    }

    // Exactly two judges count both, whatever their slots say.
    Entries both;
    both.add(9.0, JudgeSlot::A, 0, EventType::bars, ScoreEntryKind::normal, u"D1"_s);
    both.add(8.0, JudgeSlot::A, 0, EventType::bars, ScoreEntryKind::normal, u"D2"_s);
    EXPECT_DOUBLE_EQ(*both.score(EventType::bars), 8.5);

    const auto groups = groupLogsByJudgeIdentity(both.logs);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_TRUE(groups[0].first.endsWith(u"|device:D1"_s));
}

// The same property over entries drawn at random: up to six entries of up
// to four devices, with or without a slot, with equal times among them. The
// score never depends on the order of the list, and once both slots hold an
// entry the latest of each counts (equal times: the one whose key comes
// first).
TEST(ScoreRule, AnyOrderOfRandomEntriesGivesTheSameScore)
{
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE("seed " + std::to_string(seed));
    QRandomGenerator random(seed);
    const QStringList devices{u"D1"_s, u"D2"_s, u"D3"_s, u"D4"_s};
    const std::optional<JudgeSlot> slots[]{JudgeSlot::A, JudgeSlot::B, std::nullopt};
    for (int draw = 0; draw < 200; ++draw) {
        SCOPED_TRACE("draw " + std::to_string(draw));
        Entries e;
        const int count = 1 + int(random.bounded(6));
        // One judge's entries never share a time (storage keeps one of them).
        QSet<QPair<QString, int>> taken;
        for (int i = 0; i < count; ++i) {
            const QString device = devices.at(random.bounded(devices.size()));
            const int at = int(random.bounded(3));
            if (taken.contains({device, at}))
                continue;
            taken.insert({device, at});
            e.add(5.0 + 0.25 * random.bounded(20), slots[random.bounded(3)], Date(at), EventType::bars,
                  ScoreEntryKind::normal, device);
        }
        const std::optional<double> score = e.score(EventType::bars);
        for (int shuffle = 0; shuffle < 8; ++shuffle) {
            std::shuffle(e.logs.begin(), e.logs.end(), random);
            EXPECT_EQ(e.score(EventType::bars), score);
        }

        // Both slots held: their latest entries count.
        std::optional<ScoreLog> latest[2];
        QSet<QString> keys;
        for (const ScoreLog& log : std::as_const(e.logs))
            keys.insert(log.judgeIdentityKey());
        if (keys.size() <= 2)
            continue;
        // Each slot's latest entry among its keys' latest entries.
        QHash<QString, ScoreLog> ofKey;
        for (const ScoreLog& log : std::as_const(e.logs)) {
            const auto found = ofKey.constFind(log.judgeIdentityKey());
            if (found == ofKey.cend() || log.submittedAt > found->submittedAt)
                ofKey.insert(log.judgeIdentityKey(), log);
        }
        for (auto it = ofKey.cbegin(); it != ofKey.cend(); ++it) {
            if (!it->judgeSlot)
                continue;
            std::optional<ScoreLog>& place = latest[*it->judgeSlot == JudgeSlot::A ? 0 : 1];
            if (!place || it->submittedAt > place->submittedAt
                || (it->submittedAt == place->submittedAt && it.key() < place->judgeIdentityKey()))
                place = *it;
        }
        if (latest[0] && latest[1]) {
            EXPECT_EQ(score, (latest[0]->value + latest[1]->value) / 2);
        }
    }
}

TEST(ScoreRule, LogsGroupedByAthleteAndEventInListOrder)
{
    Entries ada;
    Entries bea;
    const ScoreLog adaBeam1 = ada.add(9.0, JudgeSlot::A);
    const ScoreLog adaVault = ada.add(8.5, JudgeSlot::A, 1, EventType::vault);
    const ScoreLog adaBeamDeduction = ada.add(0.3, std::nullopt, 2, EventType::beam, ScoreEntryKind::neutralDeduction);
    const ScoreLog adaBeam2 = ada.add(9.2, JudgeSlot::B, 3);
    const ScoreLog beaBeam = bea.add(7.0, JudgeSlot::A);
    QList<ScoreLog> logs = ada.logs;
    logs.insert(1, beaBeam);

    const QHash<AthleteEventKey, QList<const ScoreLog*>> groups = groupLogsByAthleteEvent(logs);
    const auto ids = [&](const AthleteEventKey& key) {
        QList<QUuid> out;
        for (const ScoreLog* log : groups.value(key))
            out.push_back(log->id);
        return out;
    };
    ASSERT_EQ(groups.size(), 3);
    // Every kind of entry of the pair, in the order of the list.
    EXPECT_EQ(ids({ada.athlete, EventType::beam}), (QList<QUuid>{adaBeam1.id, adaBeamDeduction.id, adaBeam2.id}));
    EXPECT_EQ(ids({ada.athlete, EventType::vault}), QList<QUuid>{adaVault.id});
    EXPECT_EQ(ids({bea.athlete, EventType::beam}), QList<QUuid>{beaBeam.id});
    // The entries are those of the list given, not copies.
    EXPECT_EQ(groups.value({bea.athlete, EventType::beam}).at(0), &logs.at(1));
    EXPECT_TRUE(groupLogsByAthleteEvent({}).isEmpty());
}

TEST(ScoreRule, AverageNeedsTwoValuesAndCountTwo)
{
    EXPECT_FALSE(averageJudgeScores({9.0}, 2));
    EXPECT_FALSE(averageJudgeScores({9.0, 8.0}, 3));
    const auto avg = averageJudgeScores({9.0, 8.0, 1.0}, 2);
    ASSERT_TRUE(avg);
    EXPECT_DOUBLE_EQ(avg->mean, 8.5);
    EXPECT_EQ(avg->used, (QList<double>{9.0, 8.0}));
}

TEST(Digest, KnownValuesAndUtf8)
{
    EXPECT_EQ(sha256Hex(QString()), u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"_s);
    EXPECT_EQ(sha256Hex(QStringLiteral("abc")), u"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"_s);
    // "é" is hashed as its two UTF-8 bytes C3 A9.
    const QString accented = QString::fromUtf8("\xC3\xA9");
    EXPECT_EQ(sha256Hex(accented), QString::fromLatin1(QCryptographicHash::hash("\xC3\xA9", QCryptographicHash::Sha256).toHex()));
    EXPECT_NE(sha256Hex(accented), sha256Hex(QStringLiteral("e")));
    const QString digest = sha256Hex(QStringLiteral("Zoë Ångström"));
    EXPECT_EQ(digest.size(), 64);
    EXPECT_EQ(digest, digest.toLower());
}
