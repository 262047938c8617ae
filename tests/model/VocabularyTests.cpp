/*
 * Pins down the words and orders that the enums of a meet use: raw texts, display names, event
 * lists, the step to the next event and the timestamp for file names. Raw texts are checked in
 * both directions through one table helper, and near misses in case or spacing must give no value.
 * The event lists of the two programs also feed the next-event cases, so changing their order
 * changes those results. The timestamp test fixes the clock and has to release it at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "model/Clock.h"
#include "model/EventType.h"
#include "model/MeetEnums.h"
#include "model/ScoreLog.h"

using namespace corvexa;
using namespace Qt::StringLiterals;

namespace {

// Checks each pair in both directions: the value must give the text and the text must give the
// value back. It sees just the rows passed in, so a new enum value goes unchecked until it gets a
// row.
template <RawEnum E>
void expectRawTable(const std::vector<std::pair<E, const char*>>& table)
{
    for (const auto& [value, raw] : table) {
        EXPECT_EQ(rawValue(value), QString::fromUtf8(raw));
        EXPECT_EQ(fromRaw<E>(QString::fromUtf8(raw)), value) << raw;
        // Upper case alone would not make a wrong text, as "USAG" and "A" are upper case already;
        // the added x turns them into "USAGx" and "Ax".
        EXPECT_FALSE(fromRaw<E>(QString::fromUtf8(raw).toUpper() + u'x').has_value());
    }
    EXPECT_FALSE(fromRaw<E>(QString()).has_value());
}

} // namespace

TEST(Vocabulary, EveryRawValueReadsBackAndOthersDoNot)
{
    expectRawTable<EventType>({{EventType::allAround, "allAround"}, {EventType::unassigned, "unassigned"},
                               {EventType::vault, "vault"}, {EventType::bars, "bars"}, {EventType::beam, "beam"},
                               {EventType::floor, "floor"}, {EventType::pommelHorse, "pommelHorse"},
                               {EventType::rings, "rings"}, {EventType::parallelBars, "parallelBars"},
                               {EventType::highBar, "highBar"}});
    expectRawTable<GymnasticsProgram>({{GymnasticsProgram::wag, "wag"}, {GymnasticsProgram::mag, "mag"}});
    expectRawTable<FederationType>({{FederationType::usag, "USAG"}, {FederationType::nga, "NGA"},
                                    {FederationType::aau, "AAU"}, {FederationType::fig, "FIG"}});
    expectRawTable<MeetPhase>({{MeetPhase::setup, "setup"}, {MeetPhase::live, "live"},
                               {MeetPhase::completed, "completed"}, {MeetPhase::locked, "locked"}});
    expectRawTable<MeetLifecycle>({{MeetLifecycle::draft, "draft"}, {MeetLifecycle::published, "published"},
                                   {MeetLifecycle::archived, "archived"}});
    expectRawTable<BatteryState>({{BatteryState::charging, "charging"}, {BatteryState::unplugged, "unplugged"},
                                  {BatteryState::full, "full"}, {BatteryState::unknown, "unknown"}});
    expectRawTable<ScoreEntryKind>({{ScoreEntryKind::normal, "normal"}, {ScoreEntryKind::scratch, "scratch"},
                                    {ScoreEntryKind::neutralDeduction, "neutralDeduction"}});
    expectRawTable<ScoreEditor>({{ScoreEditor::judge, "judge"}, {ScoreEditor::host, "host"}});
    expectRawTable<JudgeSlot>({{JudgeSlot::A, "A"}, {JudgeSlot::B, "B"}});
}

TEST(Vocabulary, WrongLetterCaseIsNoValue)
{
    // The calls return optionals of different enum types, so each is wrapped in a function giving
    // a bool to fit one list. The " live" case shows that spaces are not trimmed.
    const std::vector<std::function<bool()>> cases = {
        [] { return fromRaw<EventType>(QStringLiteral("Vault")).has_value(); },
        [] { return fromRaw<EventType>(QStringLiteral("allaround")).has_value(); },
        [] { return fromRaw<FederationType>(QStringLiteral("usag")).has_value(); },
        [] { return fromRaw<GymnasticsProgram>(QStringLiteral("WAG")).has_value(); },
        [] { return fromRaw<JudgeSlot>(QStringLiteral("a")).has_value(); },
        [] { return fromRaw<JudgeSlot>(QStringLiteral("C")).has_value(); },
        [] { return fromRaw<ScoreEntryKind>(QStringLiteral("Normal")).has_value(); },
        [] { return fromRaw<MeetPhase>(QStringLiteral(" live")).has_value(); },
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_FALSE(cases[i]()) << "case " << i;
}

TEST(Vocabulary, NamesOrderAndProgramLists)
{
    EXPECT_EQ(displayName(EventType::allAround), u"AA"_s);
    EXPECT_EQ(displayName(EventType::pommelHorse), u"Pommel Horse"_s);
    EXPECT_EQ(shortName(EventType::pommelHorse), u"Pommel"_s);
    EXPECT_EQ(displayName(EventType::parallelBars), u"Parallel Bars"_s);
    EXPECT_EQ(shortName(EventType::parallelBars), u"P-Bars"_s);
    EXPECT_EQ(shortName(EventType::highBar), u"High Bar"_s);

    // Sorting relies on the enum's own order, in which allAround and unassigned come before the
    // apparatus.
    QList<EventType> set{EventType::highBar, EventType::allAround, EventType::vault, EventType::unassigned};
    std::sort(set.begin(), set.end());
    EXPECT_EQ(set, (QList<EventType>{EventType::allAround, EventType::unassigned, EventType::vault, EventType::highBar}));
    EXPECT_EQ(allEventTypes().size(), 10);
    EXPECT_EQ(allEventTypes().first(), EventType::allAround);

    // The order is part of the check, since the next event is found by stepping through this list.
    EXPECT_EQ(defaultEvents(GymnasticsProgram::wag),
              (QList<EventType>{EventType::vault, EventType::bars, EventType::beam, EventType::floor}));
    EXPECT_EQ(defaultEvents(GymnasticsProgram::mag),
              (QList<EventType>{EventType::floor, EventType::pommelHorse, EventType::rings, EventType::vault,
                                EventType::parallelBars, EventType::highBar}));
    EXPECT_EQ(allFederationTypes(),
              (QList<FederationType>{FederationType::usag, FederationType::nga, FederationType::aau, FederationType::fig}));
    EXPECT_EQ(identifier(FederationType::aau), u"AAU"_s);
    EXPECT_EQ(allJudgeSlots(), (QList<JudgeSlot>{JudgeSlot::A, JudgeSlot::B}));
}

TEST(Vocabulary, NextEventCyclesAndFallsBack)
{
    const auto wag = defaultEvents(GymnasticsProgram::wag);
    const auto mag = defaultEvents(GymnasticsProgram::mag);
    using E = EventType;
    // After the last event the list starts over: floor leads to vault for wag. An event that is
    // not in the list, such as beam for mag, leads to the first one. Entries of allAround and
    // unassigned are skipped, so in allAround, vault, allAround, bars the step from vault lands on
    // bars and the step from bars on vault. With nothing left to step to, because the list is
    // empty or holds just such entries, the current event is returned.
    struct Case {
        E current;
        QList<E> list;
        E expected;
    } cases[] = {
        {E::floor, wag, E::vault},
        {E::vault, wag, E::bars},
        {E::highBar, mag, E::floor},
        {E::unassigned, mag, E::floor},
        {E::allAround, mag, E::floor},
        {E::beam, mag, E::floor},
        {E::beam, {}, E::beam},
        {E::bars, {E::allAround, E::unassigned}, E::bars},
        {E::rings, {E::rings}, E::rings},
        {E::vault, {E::rings}, E::rings},
        {E::vault, {E::allAround, E::vault, E::allAround, E::bars}, E::bars},
        {E::bars, {E::allAround, E::vault, E::allAround, E::bars}, E::vault},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextEvent(c.current, c.list), c.expected) << rawValue(c.current).toStdString();
}

TEST(Vocabulary, FileTimestampFollowsThePattern)
{
    // The 59 seconds show that the time is cut and not rounded: 14:05:59 gives 14-05, not 14-06.
    Clock::setNowForTesting([] { return QDateTime(QDate(2025, 3, 8), QTime(14, 5, 59), Qt::LocalTime); });
    EXPECT_EQ(fileTimestamp(), u"2025-03-08_14-05"_s);
    // Takes the fixed time away again, as it is set through a static call and would otherwise
    // outlast this test.
    Clock::setNowForTesting({});
}
