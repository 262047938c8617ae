// The notices of conditions that last, over the real loopback link with
// scripted judge ends: each comes with its cause and goes with it, one per
// device and cause however much a device sends, and the notices the host
// keeps are always the ones worked out afresh from the meet.

#include <gtest/gtest.h>

#include <functional>

#include "HostTestSupport.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

class LastingNotices : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHostEnvironment();
        host = makeHost(testMeet(MeetPhase::live), EventType::vault, shortDurations());
        ada.bibNumber = 3;
        host->setAthletes({ada, bea});
        for (const QString& code : {u"VLT1"_s, u"VLT2"_s, u"BAR1"_s, u"SPARE"_s}) {
            ends.insert(code, new JudgeEnd(code, portOf(*host)));
            ASSERT_TRUE(ends[code]->waitJoined());
        }
        // Two tablets on vault, one alone on bars; the spare greets and
        // waits for the director.
        ASSERT_TRUE(assignJudge(*host, end(u"VLT1"_s)));
        ASSERT_TRUE(assignJudge(*host, end(u"VLT2"_s)));
        ASSERT_TRUE(assignJudge(*host, end(u"BAR1"_s), EventType::bars));
        end(u"SPARE"_s).hello();
        ASSERT_TRUE(waitUntil([&] { return judgeRecord(*host, u"SPARE"_s) && judgeRecord(*host, u"SPARE"_s)->isOnline; }));
        ASSERT_TRUE(settle());
    }
    void TearDown() override
    {
        qDeleteAll(ends);
        ends.clear();
        host.reset();
        resetHostEnvironment();
    }

    JudgeEnd& end(const QString& code) { return *ends[code]; }
    ScoreLog entry(const QString& code, const Athlete& athlete, double value, EventType event = EventType::vault)
    {
        ScoreLog s;
        s.id = QUuid::createUuid();
        s.athleteID = athlete.id;
        s.judgeID = ends[code]->judgeID;
        s.apparatus = event;
        s.value = value;
        s.submittedAt = 786543210 + ++entered;
        s.deviceID = code;
        return s;
    }
    void send(const QString& code, const ScoreLog& s)
    {
        end(code).manager->send(NetworkMessage{m::Score{host->meet().id, s}});
    }
    void finalize(const QString& code, const Athlete& athlete, EventType event = EventType::vault)
    {
        end(code).manager->send(NetworkMessage{m::FinalizeScore{host->meet().id, athlete.id, event, 0}});
    }
    // Every message sent so far is handled, and the notices worked out
    // after it (one turn of the event loop later).
    bool settle()
    {
        for (JudgeEnd* judge : std::as_const(ends))
            if (!judge->roundTrip(*host))
                return false;
        return waitUntil([&] { return host->lastingNotices() == host->lastingNoticesNow(); });
    }
    QStringList keys() const
    {
        QStringList out;
        for (const LastingNotice& n : host->lastingNotices())
            out.push_back(n.key);
        return out;
    }
    QString message(const QString& key) const
    {
        for (const LastingNotice& n : host->lastingNotices())
            if (n.key == key)
                return n.message;
        return {};
    }

    Athlete ada = testAthlete(u"Ada"_s, u"Lind"_s, {EventType::vault, EventType::bars});
    Athlete bea = testAthlete(u"Bea"_s, u"Moss"_s, {EventType::vault, EventType::bars});
    std::unique_ptr<HostController> host;
    QHash<QString, JudgeEnd*> ends;
    int entered = 0;
};

} // namespace

// A device alone on bars asks for hundreds of finals, each twice: the
// director gets one notice for the event, counting them and naming the
// device, and the log one line of it; no passing notice is posted for them.
TEST_F(LastingNotices, AFloodOfFinalizesMakesOneNoticeForTheEvent)
{
    QList<Athlete> roster{ada, bea};
    for (int i = 0; i < 300; ++i)
        roster.push_back(testAthlete(u"Gym"_s, QString::number(i), {EventType::bars}));
    host->setAthletes(roster);
    ASSERT_TRUE(settle());
    LogCapture log;
    for (int round = 0; round < 2; ++round)
        for (const Athlete& athlete : std::as_const(roster))
            finalize(u"BAR1"_s, athlete, EventType::bars);
    ASSERT_TRUE(settle());

    EXPECT_EQ(host->waitingFinalizes().size(), roster.size());
    EXPECT_EQ(keys(), QStringList{u"finalsWait:bars"_s});
    const QString text = message(u"finalsWait:bars"_s);
    EXPECT_TRUE(text.contains(u"302 athletes"_s) && text.contains(u"Bars"_s) && text.contains(u"Ada Lind"_s)
                && text.contains(u"BAR1"_s))
        << text.toStdString();
    EXPECT_EQ(host->lastingNotices().first().deviceCode, u"BAR1"_s);
    EXPECT_EQ(log.count(u"📌 Lasting notice ->"_s), 1);
    EXPECT_EQ(log.count(u"📢 systemNotice"_s), 0);
    EXPECT_FALSE(host->systemNotice().has_value());
}

// The notice of the finals waiting names the first of their athletes in the
// roster's order, whatever order the finalizes came in, and does not count a
// scratched athlete; it follows each change.
TEST_F(LastingNotices, TheFinalsWaitingNoticeNamesTheRostersFirstWhateverOrderTheyCameIn)
{
    QList<Athlete> roster{ada, bea};
    for (int i = 0; i < 20; ++i)
        roster.push_back(testAthlete(u"Gym"_s, QString::number(i), {EventType::bars}));
    host->setAthletes(roster);
    ASSERT_TRUE(settle());
    // The roster's last first, down to its third.
    for (qsizetype i = roster.size() - 1; i >= 2; --i)
        finalize(u"BAR1"_s, roster.at(i), EventType::bars);
    ASSERT_TRUE(settle());
    const auto told = [&] { return message(u"finalsWait:bars"_s); };
    EXPECT_TRUE(told().contains(u"20 athletes"_s) && told().contains(u"Gym 0"_s)) << told().toStdString();
    finalize(u"BAR1"_s, bea, EventType::bars);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(told().contains(u"21 athletes"_s) && told().contains(u"Bea Moss"_s)) << told().toStdString();
    finalize(u"BAR1"_s, ada, EventType::bars);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(told().contains(u"22 athletes"_s) && told().contains(u"Ada Lind"_s)) << told().toStdString();
    // Ada scratched: Bea is named again, and Ada is not counted.
    host->toggleScratch(3);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(told().contains(u"21 athletes"_s) && told().contains(u"Bea Moss"_s)) << told().toStdString();
    EXPECT_EQ(host->lastingNotices(), host->lastingNoticesNow());
}

// Each notice goes when its cause goes, and not before: what ends it is the
// director's word on the device, the athlete or the event, as the notice
// says. A cause undone brings its notice back, as the meet shows it again.
TEST_F(LastingNotices, EachNoticeGoesWhenItsCauseGoes)
{
    struct Case {
        const char* what;
        std::function<void()> cause;
        QString key;
        QStringList named; // words the notice holds
        std::function<void()> mend;
        std::function<void()> undo; // brings the cause back, when it can be
    };
    const auto assign = [&](const QString& code, EventType event) {
        host->assignJudgeToEvent(*judgeRecord(*host, code), QString(), event);
    };
    const auto remove = [&](const QString& code) { host->removeJudge(*judgeRecord(*host, code)); };
    const QList<Case> cases{
        {"a score for an event the device does not judge, until the device is assigned",
         [&] { send(u"VLT1"_s, entry(u"VLT1"_s, ada, 9.0, EventType::bars)); },
         u"scoreRefused:%1:VLT1"_s.arg(int(ScoreRefusal::notOnEvent)), {u"VLT1"_s, u"Bars"_s, u"Vault"_s},
         [&] { assign(u"VLT1"_s, EventType::vault); }, nullptr},
        {"a device assigned where both places are held, at once, until it moves",
         [&] { assign(u"SPARE"_s, EventType::vault); }, u"noJudgePlace:SPARE"_s,
         {u"SPARE"_s, u"Vault"_s, u"VLT1 & VLT2"_s}, [&] { assign(u"SPARE"_s, EventType::floor); },
         [&] { assign(u"SPARE"_s, EventType::vault); }},
        {"a score for an event the device does not judge, until the device is removed",
         [&] { send(u"VLT2"_s, entry(u"VLT2"_s, ada, 9.0, EventType::bars)); },
         u"scoreRefused:%1:VLT2"_s.arg(int(ScoreRefusal::notOnEvent)), {u"VLT2"_s},
         [&] { remove(u"VLT2"_s); }, nullptr},
        {"a final waiting on bars, until its athlete is scratched",
         [&] { finalize(u"BAR1"_s, ada, EventType::bars); }, u"finalsWait:bars"_s,
         {u"Ada Lind"_s, u"Bars"_s, u"BAR1"_s}, [&] { host->toggleScratch(3); }, [&] { host->toggleScratch(3); }},
        {"a final waiting on bars, until the event's last device is removed",
         [&] { finalize(u"BAR1"_s, bea, EventType::bars); }, u"finalsWait:bars"_s, {u"Bea Moss"_s},
         [&] { remove(u"BAR1"_s); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(settle());
        ASSERT_FALSE(keys().contains(c.key)) << keys().join(u' ').toStdString();
        c.cause();
        ASSERT_TRUE(settle());
        ASSERT_TRUE(keys().contains(c.key)) << keys().join(u' ').toStdString();
        for (const QString& word : c.named)
            EXPECT_TRUE(message(c.key).contains(word)) << message(c.key).toStdString() << " lacks " << word.toStdString();
        // A passing notice comes and goes: the lasting one stays.
        host->postSystemNotice(u"Project Saved"_s);
        host->setSystemNotice(std::nullopt);
        ASSERT_TRUE(settle());
        EXPECT_TRUE(keys().contains(c.key));
        c.mend();
        ASSERT_TRUE(settle());
        EXPECT_FALSE(keys().contains(c.key)) << message(c.key).toStdString();
        if (c.undo) {
            c.undo();
            ASSERT_TRUE(settle());
            EXPECT_TRUE(keys().contains(c.key));
            c.mend();
            ASSERT_TRUE(settle());
            EXPECT_FALSE(keys().contains(c.key));
        }
    }
}

// A third device's scores are refused while the two tablets hold vault's
// places. The notice stays until that device holds a place and a score of it
// is taken: the place freed is not enough, for the refused scores were lost.
TEST_F(LastingNotices, AThirdDevicesNoticeGoesOnceItHoldsAPlaceAndAScoreIsTaken)
{
    host->assignJudgeToEvent(*judgeRecord(*host, u"SPARE"_s), QString(), EventType::vault);
    end(u"SPARE"_s).judgeID = judgeRecord(*host, u"SPARE"_s)->id;
    ASSERT_TRUE(settle());
    ASSERT_EQ(keys(), QStringList{u"noJudgePlace:SPARE"_s});
    EXPECT_TRUE(message(u"noJudgePlace:SPARE"_s).contains(u"is assigned to Vault"_s));
    send(u"SPARE"_s, entry(u"SPARE"_s, ada, 8.0));
    ASSERT_TRUE(settle());
    ASSERT_EQ(keys(), QStringList{u"noJudgePlace:SPARE"_s});
    EXPECT_TRUE(message(u"noJudgePlace:SPARE"_s).contains(u"the score was not taken"_s));

    host->removeJudge(*judgeRecord(*host, u"VLT2"_s));
    ASSERT_TRUE(settle());
    EXPECT_EQ(keys(), QStringList{u"noJudgePlace:SPARE"_s});
    EXPECT_FALSE(host->judgePlaceOf(u"SPARE"_s, EventType::vault));

    const ScoreLog taken = entry(u"SPARE"_s, bea, 8.5);
    send(u"SPARE"_s, taken);
    ASSERT_TRUE(waitUntil([&] { return end(u"SPARE"_s).acked(taken.id); }));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(keys().isEmpty()) << keys().join(u' ').toStdString();
    EXPECT_EQ(host->judgePlaceOf(u"SPARE"_s, EventType::vault), JudgeSlot::B);
    EXPECT_EQ(host->judgePlaceHolders(EventType::vault), (QStringList{u"VLT1"_s, u"SPARE"_s}));
}
