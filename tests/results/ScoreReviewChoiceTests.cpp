// A choice the director made by mistake is changed from the score review,
// against a real host on the loopback link with scripted judge tablets: the
// line an entry a choice holds in its place offers "Change…", reached by
// the keyboard; it asks first (Cancel the default), then changes the final
// as the first choice did (journaled, told to the tablets, a row of the
// score audit); a later entry that took the place meanwhile refuses it with
// a notice.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "ResultsTestSupport.h"
#include "model/MeetJournal.h"
#include "results/HostScoreReviewView.h"
#include "ui/HostSettings.h"

namespace corvexa::testing {
namespace {

namespace m = corvexa::message;

class ScoreReviewChoice : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        Meet meet = host().meet();
        meet.phase = MeetPhase::live;
        host().setMeet(meet);
        host().setAthletes({ada});
        for (const QString& code : {QStringLiteral("VLT1"), QStringLiteral("VLT2"), QStringLiteral("SPARE")}) {
            std::unique_ptr<JudgeEnd> end = joinIdleJudge(host(), code);
            ASSERT_NE(end, nullptr) << code.toStdString();
            ends_[code] = std::move(end);
        }
        ASSERT_TRUE(assignJudge(host(), end(QStringLiteral("VLT1"))));
        ASSERT_TRUE(assignJudge(host(), end(QStringLiteral("VLT2"))));
        settle();
    }
    void TearDown() override
    {
        ends_.clear();
        GuiTest::TearDown();
    }

    JudgeEnd& end(const QString& code) { return *ends_.at(code); }
    void settle()
    {
        for (auto& [code, judge] : ends_)
            ASSERT_TRUE(judge->roundTrip(host())) << code.toStdString();
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
    ScoreLog entry(const QString& code, double value)
    {
        ScoreLog s;
        s.id = QUuid::createUuid();
        s.athleteID = ada.id;
        s.judgeID = judgeRecord(host(), code)->id;
        s.apparatus = EventType::vault;
        s.value = value;
        s.submittedAt = 786543210 + ++entered_;
        s.deviceID = code;
        return s;
    }
    bool scored(const QString& code, const ScoreLog& s)
    {
        end(code).manager->send(NetworkMessage{m::Score{host().meet().id, s}});
        return waitUntil([&] { return end(code).acked(s.id); });
    }
    std::optional<double> finalNow()
    {
        for (const FinalResult& result : host().finals().list())
            if (result.athleteID == ada.id && result.apparatus == EventType::vault)
                return result.finalScore;
        return std::nullopt;
    }
    static bool near(std::optional<double> v, double score) { return v && std::abs(*v - score) < 1e-9; }
    // The final the tablet was last told on its board.
    std::optional<double> told(const QString& code)
    {
        const auto boards = end(code).payloads<m::Broadcast>();
        return boards.isEmpty() || !boards.last().state.liveScore ? std::nullopt
                                                                  : boards.last().state.liveScore->finalScore;
    }
    // The controls shown on the list's lines, by the entry of each line.
    QList<QUuid> controlsShown(const HostScoreReviewView& view) const
    {
        QList<QUuid> shown;
        for (QToolButton* b : view.findChildren<QToolButton*>(QStringLiteral("score-review-change")))
            if (b->isVisible())
                shown.push_back(b->property("entryID").toUuid());
        return shown;
    }

    // VLT1's 9.2 and the spare's 8.4 (in VLT2's place while VLT2 was away)
    // make 8.8; VLT2 comes back with 9.6 it made offline, which the host
    // cannot order against the spare's: the director counts it (on the
    // card), 9.4. `offline` is VLT2's entry, `spare` the spare's.
    bool directorCountedTheOfflineEntry(ScoreLog& offline, ScoreLog& spare)
    {
        const QString vlt2 = QStringLiteral("VLT2");
        const QString spareCode = QStringLiteral("SPARE");
        if (!scored(QStringLiteral("VLT1"), entry(QStringLiteral("VLT1"), 9.2)))
            return false;
        const QUuid vlt2Judge = judgeRecord(host(), vlt2)->id;
        ends_.erase(vlt2);
        if (!waitUntil([&] { return !judgeRecord(host(), vlt2)->isOnline; }))
            return false;
        host().removeJudge(*judgeRecord(host(), vlt2));
        if (!assignJudge(host(), end(spareCode)))
            return false;
        spare = entry(spareCode, 8.4);
        if (!scored(spareCode, spare))
            return false;
        end(QStringLiteral("VLT1"))
            .manager->send(NetworkMessage{m::FinalizeScore{host().meet().id, ada.id, EventType::vault, 0}});
        if (!waitUntil([&] { return near(finalNow(), 8.8); }))
            return false;
        host().assignJudgeToEvent(*judgeRecord(host(), spareCode), QString(), EventType::bars);

        auto back = std::make_unique<JudgeEnd>(vlt2, portOf(host()));
        back->judgeID = vlt2Judge;
        if (!back->waitJoined())
            return false;
        back->hello();
        if (!waitUntil([&] {
                const ConnectedJudge* record = judgeRecord(host(), vlt2);
                return record && record->isOnline && record->peerID;
            }))
            return false;
        ends_[vlt2] = std::move(back);
        if (!assignJudge(host(), end(vlt2)))
            return false;
        settle();
        offline = entry(vlt2, 9.6);
        offline.judgeID = vlt2Judge;
        offline.madeOffline = true;
        if (!scored(vlt2, offline) || host().scoreBook().questions().size() != 1)
            return false;
        return host().chooseScore(offline.id, true) && waitUntil([&] { return near(finalNow(), 9.4); });
    }
    // The lines with a control, as a review made afresh shows them.
    QList<QUuid> controlsAfresh()
    {
        HostScoreReviewView fresh(host(), gui().settings, &dialogs());
        fresh.show();
        QList<QUuid> shown = controlsShown(fresh);
        return shown;
    }
    qsizetype choicesJournaled(const QUuid& entryID) const
    {
        const QList<JournalRecord> records = MeetJournal().read().records;
        return std::count_if(records.cbegin(), records.cend(), [&](const JournalRecord& r) {
            return r.kind == JournalRecord::Kind::choice && r.entry.id == entryID;
        });
    }
    bool journaled(const QUuid& entryID, bool entryCounts) const
    {
        const QList<JournalRecord> records = MeetJournal().read().records;
        return std::any_of(records.cbegin(), records.cend(), [&](const JournalRecord& r) {
            return r.kind == JournalRecord::Kind::choice && r.entry.id == entryID && r.entryCounts == entryCounts;
        });
    }

    Athlete ada = testAthlete(QStringLiteral("Ada"), QStringLiteral("Lind"), {EventType::vault});
    std::map<QString, std::unique_ptr<JudgeEnd>> ends_;
    int entered_ = 0;
};

// The counted entry's line offers the change, and no other line does. From
// the keyboard: Tab reaches it with a visible ring, Space asks, Cancel (the
// default) changes nothing. Asked again and confirmed by a click, the
// spare's 8.4 counts again: the final is 8.8 on the tablets' boards, the
// choice is journaled and in the score audit, and the spare's line now
// offers the change back. Once VLT2's live 9.0 took the place while the
// question was up, the change is refused with a notice naming what counts.
TEST_F(ScoreReviewChoice, AChoiceIsChangedFromTheReviewLineAndRefusedOnceALaterEntryTookThePlace)
{
    ScoreLog offline, spare;
    ASSERT_TRUE(directorCountedTheOfflineEntry(offline, spare));
    gui().settings.setShowAllLogs(true);
    HostScoreReviewView view(host(), gui().settings, &dialogs());
    view.resize(640, 300);
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    ASSERT_TRUE(waitUntil([&] { return controlsShown(view) == QList<QUuid>{offline.id}; }))
        << controlsShown(view).size();
    EXPECT_EQ(controlsAfresh(), controlsShown(view));
    QToolButton* change = view.changeControl(offline.id);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->text(), QStringLiteral("Change…"));
    EXPECT_EQ(change->toolTip(), QStringLiteral("Count 8.400 from SPARE instead"));
    // It wears a ring while it holds the keyboard.
    EXPECT_TRUE(change->styleSheet().contains(QStringLiteral("QToolButton:focus")));

    // Keyboard: Tab reaches it; Space asks; Cancel, the default, changes nothing.
    QTest::keyClick(&view, Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return change->hasFocus(); }));
    dialogs().answerAsk(0);
    QTest::keyClick(change, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return dialogs().requestsOf(ScriptedDialogs::Kind::ask).size() == 1; }));
    const ScriptedDialogs::Request asked = dialogs().requestsOf(ScriptedDialogs::Kind::ask).first();
    for (const QString& word : QStringList{QStringLiteral("Ada Lind"), QStringLiteral("Vault"),
                                           QStringLiteral("9.600 from VLT2"), QStringLiteral("8.400 from SPARE")})
        EXPECT_TRUE(asked.text.contains(word)) << asked.text.toStdString();
    EXPECT_EQ(asked.buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Count 8.400")}));
    EXPECT_EQ(asked.defaultButton, 0);
    EXPECT_EQ(asked.cancelButton, 0);
    EXPECT_EQ(asked.destructiveButton, 1);
    settle();
    EXPECT_TRUE(near(finalNow(), 9.4));
    EXPECT_EQ(host().scoreBook().choices().size(), 1);

    // Confirmed: the spare's 8.4 counts again, as the first choice went.
    dialogs().answerAsk(1);
    QTest::mouseClick(change, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return near(finalNow(), 8.8); })) << finalNow().value_or(-1);
    ASSERT_TRUE(waitUntil([&] { return journaled(offline.id, false); }));
    settle();
    EXPECT_TRUE(near(told(QStringLiteral("VLT1")), 8.8)) << told(QStringLiteral("VLT1")).value_or(-1);
    EXPECT_TRUE(near(told(QStringLiteral("VLT2")), 8.8)) << told(QStringLiteral("VLT2")).value_or(-1);
    EXPECT_TRUE(host().scoreBook().find(spare.id));
    EXPECT_FALSE(host().scoreBook().find(offline.id));
    const QString audit = host().makeScoreAuditCSV();
    EXPECT_TRUE(audit.contains(QStringLiteral("Ada Lind,HOST,HOST,choice,VAULT,8.400,9.600,NO,\"choice changed: "
                                              "director kept")))
        << audit.toStdString();
    EXPECT_TRUE(audit.contains(QStringLiteral(",final,VAULT,9.400,8.800,YES"))) << audit.toStdString();
    // The change can be changed back, from the spare's line.
    ASSERT_TRUE(waitUntil([&] { return controlsShown(view) == QList<QUuid>{spare.id}; }));
    EXPECT_EQ(controlsAfresh(), controlsShown(view));
    QToolButton* back = view.changeControl(spare.id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->toolTip(), QStringLiteral("Count 9.600 from VLT2 instead"));

    // Asked, and while the question is up VLT2 scores Ada live: its 9.0
    // takes the place. The change is refused and told; 9.1 stands.
    host().setSystemNotice(std::nullopt);
    const ScoreLog later = entry(QStringLiteral("VLT2"), 9.0);
    bool sent = false;
    dialogs().answerAskWhen(
        [&] {
            // Sent once the question is up.
            if (!std::exchange(sent, true))
                end(QStringLiteral("VLT2")).manager->send(NetworkMessage{m::Score{host().meet().id, later}});
            return host().scoreBook().find(later.id) != nullptr;
        },
        1);
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialogs().requestsOf(ScriptedDialogs::Kind::ask).size() == 3; }));
    ASSERT_TRUE(waitUntil([&] { return near(finalNow(), 9.1); })) << finalNow().value_or(-1);
    ASSERT_TRUE(waitUntil([&] { return host().systemNotice().has_value(); }));
    const QString notice = host().systemNotice()->message;
    for (const QString& word : QStringList{QStringLiteral("Ada Lind"), QStringLiteral("Vault"),
                                           QStringLiteral("not changed"), QStringLiteral("9.000 from VLT2")})
        EXPECT_TRUE(notice.contains(word)) << notice.toStdString();
    EXPECT_EQ(host().scoreBook().choices().size(), 2);
    EXPECT_EQ(choicesJournaled(offline.id), 2);
    settle();
    EXPECT_TRUE(controlsShown(view).isEmpty());
    EXPECT_TRUE(controlsAfresh().isEmpty());
}

} // namespace
} // namespace corvexa::testing
