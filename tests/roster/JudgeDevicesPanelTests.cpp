/*
 * Runs the panel of judge devices against a working host and checks what its cards, counts, menus
 * and rename sheet show. A test gives the host its devices by restoring a meet snapshot or by
 * joining a judge end over the link, then acts through a card's menu, the panel, the host or the
 * judge's own messages. settle() usually stands between such an act and the look at the panel, and
 * waitUntil() where the link must deliver something first. A judge end has to live as long as its
 * device should count as online, and cards are found by device id.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <map>

#include "../model/MeetTestData.h"
#include "RosterTestSupport.h"
#include "roster/JudgeAssignmentView.h"
#include "roster/JudgeDeviceCard.h"
#include "roster/JudgeRenameSheet.h"
#include "link/HostMCManager.h"
#include "ui/MeetDayTexts.h"
#include "ui/TextContrast.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

// Only describes a device; nothing joins here. The random id is what tells two records apart when
// neither has a code, and the online flag is the state that devices() has to bring about by a real
// join.
ConnectedJudge device(std::optional<QString> code, bool online, QSet<EventType> events = {},
                      std::optional<QString> label = std::nullopt)
{
    ConnectedJudge judge;
    judge.id = QUuid::createUuid();
    judge.deviceCode = code;
    judge.isOnline = online;
    judge.assignedEvents = events;
    judge.judgeLabel = label;
    return judge;
}

// Holds the panel and the judge ends that devices() joins. Both depend on the host that RosterTest
// sets up, so they are made after it and let go before it.
class JudgeDevicesPanelTest : public RosterTest {
protected:
    void SetUp() override
    {
        RosterTest::SetUp();
        panel_ = std::make_unique<JudgeAssignmentView>(host());
        // The width decides the number of columns: two of 240 points take 480 and fit in 560, a
        // third would need 720.
        panel_->resize(560, 600);
        // A child's isVisible() is true only while its window is shown, so the visibility checks
        // need the panel on screen.
        panel_->show();
    }
    void TearDown() override
    {
        // The panel goes first, while the host it was built on still exists; then the judge ends
        // leave, and only then is the base torn down.
        panel_.reset();
        ends_.clear();
        RosterTest::TearDown();
    }
    // The devices come back with a resumed meet (id, code, label and events),
    // and those online join again over the link from a judge end of their own.
    void devices(const QList<ConnectedJudge>& judges)
    {
        // The snapshot's list is emptied before it is filled, so a second call in one test
        // describes its own devices and none of the earlier ones.
        restoreWith(host(), [&](MeetSnapshot& s) {
            s.judges.clear();
            for (const ConnectedJudge& judge : judges)
                s.judges.push_back(ConnectedJudgeSnapshot::of(judge, 0));
        });
        for (const ConnectedJudge& judge : judges) {
            if (!judge.isOnline)
                continue;
            // The code is what the judge end joins with and the key it is kept under. A failed
            // ASSERT leaves this helper only, and the calling test runs on.
            ASSERT_TRUE(judge.deviceCode.has_value()) << "a device online has a code";
            std::unique_ptr<JudgeEnd> end = joinIdleJudge(host(), *judge.deviceCode);
            ASSERT_NE(end, nullptr) << judge.deviceCode->toStdString();
            // Keeping the end is what keeps the device online; dropping it from the map closes its
            // side of the link.
            ends_[*judge.deviceCode] = std::move(end);
        }
        settle();
        // Looks each record up by its restored id, not by code. This proves that a device joining
        // again took over its old record with its events, rather than getting a second record
        // beside it.
        for (const ConnectedJudge& judge : judges) {
            const auto record = std::find_if(host().connectedJudges().cbegin(), host().connectedJudges().cend(),
                                             [&](const ConnectedJudge& j) { return j.id == judge.id; });
            ASSERT_NE(record, host().connectedJudges().cend());
            ASSERT_EQ(record->isOnline, judge.isOnline);
            ASSERT_EQ(record->assignedEvents, judge.assignedEvents);
        }
    }
    // The device's own battery report, once the host has handled it.
    void reportBattery(const QString& code, int level, BatteryState state)
    {
        // The map's at() throws for a code that never joined, so only a device that devices()
        // brought online can report.
        JudgeEnd& end = *ends_.at(code);
        end.manager->send(NetworkMessage{message::JudgeBattery{host().meet().id, code, level, state}});
        ASSERT_TRUE(end.roundTrip(host()));
        settle();
    }
    // Null when no card shows the device, which is how a test sees that a card is gone. Look the
    // card up again after a change, because a redraw may have replaced the widget a kept pointer
    // names.
    JudgeDeviceCard* card(const QUuid& id) const
    {
        for (JudgeDeviceCard* c : panel_->cards())
            if (c->judge().id == id)
                return c;
        return nullptr;
    }
    // Runs one item of a card's secondary-click menu; the menu goes at once
    // (it belongs to the card, which the next redraw replaces).
    void triggerCardAction(const QUuid& id, const QString& action)
    {
        JudgeDeviceCard* shown = card(id);
        ASSERT_NE(shown, nullptr);
        QMenu* menu = shown->makeContextMenu();
        auto* item = menu->findChild<QAction*>(action);
        ASSERT_NE(item, nullptr) << action.toStdString();
        item->trigger();
        delete menu;
    }
    // Puts each event's count and colour into one string, such as "1 of 2 judges/#ff9500", so that
    // one comparison covers both. The order is the panel's own: for the meet used here vault,
    // bars, beam, floor, at indexes 0 to 3.
    QStringList counts() const
    {
        QStringList out;
        for (QLabel* label : panel_->summaryCounts())
            out.push_back(label->text() + u'/' + label->property("color").toString());
        return out;
    }
    // A pointer, so that the panel can be destroyed ahead of the host and, in the pairing test,
    // built again on a new one.
    std::unique_ptr<JudgeAssignmentView> panel_;
    // Keyed by device code. Clearing it takes all devices joined through devices() off the link.
    std::map<QString, std::unique_ptr<JudgeEnd>> ends_;
};

} // namespace

// Every final takes two judges' scores: each event's count says how many of
// its two are online, orange until both are, so that an event with one
// tablet is seen where the devices are assigned, before the meet.
TEST_F(JudgeDevicesPanelTest, SummaryCountsOnlineDevicesPerEvent)
{
    // Before any device is known each event already has its count, at zero and orange.
    EXPECT_EQ(counts(), (QStringList{QStringLiteral("0 of 2 judges/#ff9500"), QStringLiteral("0 of 2 judges/#ff9500"),
                                     QStringLiteral("0 of 2 judges/#ff9500"), QStringLiteral("0 of 2 judges/#ff9500")}));
    EXPECT_TRUE(panel_->findChild<QWidget*>(QStringLiteral("judges-empty-state"))->isVisible());
    EXPECT_TRUE(panel_->cards().isEmpty());

    // K3 is assigned to beam but offline, so beam stays at 0 of 2, while K4 alone brings floor to
    // 1 of 2 and the online pair K1 and K2 fills vault.
    devices({device(QStringLiteral("K1"), true, {EventType::vault}), device(QStringLiteral("K2"), true, {EventType::vault}),
             device(QStringLiteral("K3"), false, {EventType::beam}), device(QStringLiteral("K4"), true, {EventType::floor})});
    EXPECT_EQ(counts(), (QStringList{QStringLiteral("2 of 2 judges/#34c759"), QStringLiteral("0 of 2 judges/#ff9500"),
                                     QStringLiteral("0 of 2 judges/#ff9500"), QStringLiteral("1 of 2 judges/#ff9500")}));
    // A full event has nothing to explain; floor, one judge short, carries a tooltip.
    EXPECT_TRUE(panel_->summaryCounts().at(0)->toolTip().isEmpty());
    EXPECT_FALSE(panel_->summaryCounts().at(3)->toolTip().isEmpty());
    // START MEET names the events short of a second device, online or not.
    EXPECT_EQ(host().eventsShortOfJudges(), (QList<EventType>{EventType::bars, EventType::beam, EventType::floor}));
    // Beam reads "one" here though its count above reads 0 of 2: this text counts assigned
    // devices, the summary only those online.
    EXPECT_EQ(shortOfJudgesText(host()),
              QStringLiteral("Fewer than two judge devices on Bars (none), Beam (one) and Floor (one): every final "
                             "waits for a second judge's score, so none is made there until a second device judges "
                             "the event."));
    EXPECT_FALSE(panel_->findChild<QWidget*>(QStringLiteral("judges-empty-state"))->isVisible());
    EXPECT_EQ(panel_->cards().size(), 4);
    EXPECT_EQ(panel_->columnCount(), 2) << "two 240-point columns fit in 560";
}

// Sends one device's reports through the link in turn and checks symbol, text colour and border
// after each. The three follow separate rules, so a row may change one and leave the others.
TEST_F(JudgeDevicesPanelTest, BatteryLooksByLevelAndState)
{
    // What one report should look like on the card. A false orangeBorder expects the border
    // property to read "clear", not to be absent.
    struct Case {
        int level;
        BatteryState state;
        QString symbol;
        QString textColor;
        bool orangeBorder;
    };
    // Red, orange and grey, each deepened to read on the card.
    const QString red = JudgeDeviceLook::cardTextColor(Tint::error).name(QColor::HexArgb);
    const QString orange = JudgeDeviceLook::cardTextColor(Tint::attention).name(QColor::HexArgb);
    const QString secondary = JudgeDeviceLook::cardTextColor(Tint::secondary).name(QColor::HexArgb);
    // Were two of these shades equal, the rows below could not tell one choice from another, so
    // they must first prove distinct.
    EXPECT_EQ(QSet<QString>({red, orange, secondary}).size(), 3);
    // The rows sit on both sides of each limit. Text turns from red to orange between 9 and 10 and
    // to grey between 19 and 20, where the orange border ends too. The symbol changes between 9
    // and 10 and between 74 and 75. Charging sets the symbol alone: at 5 the text is still red.
    // Level -1 has the orange border but grey text.
    const QList<Case> cases{
        {9, BatteryState::unplugged, QStringLiteral("battery.0"), red, true},
        {10, BatteryState::unplugged, QStringLiteral("battery.25"), orange, true},
        {19, BatteryState::unplugged, QStringLiteral("battery.25"), orange, true},
        {20, BatteryState::unplugged, QStringLiteral("battery.25"), secondary, false},
        {74, BatteryState::full, QStringLiteral("battery.75"), secondary, false},
        {75, BatteryState::unknown, QStringLiteral("battery.100"), secondary, false},
        {-1, BatteryState::unplugged, QStringLiteral("battery.100"), secondary, true},
        {5, BatteryState::charging, QStringLiteral("battery.100.bolt"), red, true},
    };
    const ConnectedJudge judge = device(QStringLiteral("K1"), true);
    // Online, because a battery report has to be sent by the device's own judge end.
    devices({judge});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        reportBattery(QStringLiteral("K1"), c.level, c.state);
        // Fetched anew in each round, as the report just handled may have redrawn the card.
        JudgeDeviceCard* shown = card(judge.id);
        ASSERT_NE(shown, nullptr);
        auto* battery = shown->findChild<QWidget*>(QStringLiteral("judge-battery"));
        EXPECT_EQ(battery->property("symbol").toString(), c.symbol);
        EXPECT_EQ(battery->property("textColor").toString(), c.textColor);
        // The level is printed as reported, so the row with -1 expects "-1%".
        EXPECT_EQ(shown->findChild<QLabel*>(QStringLiteral("judge-battery-text"))->text(), QString::number(c.level) + u'%');
        EXPECT_EQ(shown->property("border").toString(), c.orangeBorder ? QStringLiteral("#ff9500") : QStringLiteral("clear"));
    }
    // No report, or no device code: "Battery —" and a clear border.
    const ConnectedJudge noCode = device(std::nullopt, false);
    devices({noCode});
    JudgeDeviceCard* shown = card(noCode.id);
    EXPECT_EQ(shown->findChild<QLabel*>(QStringLiteral("judge-battery-text"))->text(), QStringLiteral("Battery —"));
    EXPECT_EQ(shown->property("border").toString(), QStringLiteral("clear"));
    // With neither code nor label to show, the card falls back on fixed words: the device line
    // gives its state, the label reads "Judge".
    EXPECT_EQ(shown->findChild<QLabel*>(QStringLiteral("judge-device-line"))->text(), QStringLiteral("Offline Judge"));
    EXPECT_EQ(shown->findChild<QLabel*>(QStringLiteral("judge-label"))->text(), QStringLiteral("Judge"));
}

// Every card offers what a notice may advise for its device: its "…" menu
// holds the events while the device is online, and Rename and Remove online
// or not; secondary click offers Rename and Remove too.
TEST_F(JudgeDevicesPanelTest, EveryCardOffersRenameAndRemoveOnlineOrNot)
{
    const ConnectedJudge online = device(QStringLiteral("K1"), true, {EventType::beam});
    const ConnectedJudge offline = device(QStringLiteral("K2"), false, {EventType::vault});
    devices({online, offline});
    // These two pointers serve until the removal at the end; nothing before it changes a device.
    JudgeDeviceCard* onlineCard = card(online.id);
    JudgeDeviceCard* offlineCard = card(offline.id);
    EXPECT_NE(offlineCard->findChild<QLabel*>(QStringLiteral("judge-offline")), nullptr);
    EXPECT_FALSE(offlineCard->findChild<QLabel*>(QStringLiteral("judge-status-dot"))->property("online").toBool());
    for (JudgeDeviceCard* shown : {onlineCard, offlineCard}) {
        SCOPED_TRACE(shown->judge().deviceCode->toStdString());
        // Event menu and button exist on the offline card too, since Rename and Remove must be
        // within reach there.
        auto* button = shown->findChild<QToolButton*>(QStringLiteral("judge-event-menu"));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        ASSERT_NE(shown->eventMenu(), nullptr);
        // The button opens the very menu that eventMenu() returns, so tests that trigger its items
        // directly exercise what a click would reach.
        EXPECT_EQ(button->menu(), shown->eventMenu());
        // The context menu is made for the caller, and the unique_ptr deletes it at the end of the
        // round while the card that owns it is still there.
        std::unique_ptr<QMenu> context(shown->makeContextMenu());
        for (QMenu* menu : {shown->eventMenu(), context.get()}) {
            EXPECT_NE(menu->findChild<QAction*>(QStringLiteral("judge-rename")), nullptr);
            EXPECT_NE(menu->findChild<QAction*>(QStringLiteral("judge-remove")), nullptr);
        }
    }
    // The offline device's menu offers no event: it could not be told one.
    EXPECT_EQ(offlineCard->eventMenu()->findChild<QAction*>(QStringLiteral("judge-assign-vault")), nullptr);

    // Ticks follow the assigned events; tags show them in capitals.
    QStringList ticks;
    // Only actions named as assignments are gathered, which leaves Rename and Remove out. The list
    // also fixes the order of the events in the menu.
    for (QAction* action : onlineCard->eventMenu()->actions())
        if (action->objectName().startsWith(QStringLiteral("judge-assign-")))
            ticks.push_back(action->text() + u'=' + action->property("symbol").toString());
    EXPECT_EQ(ticks, (QStringList{QStringLiteral("VAULT=circle"), QStringLiteral("BARS=circle"),
                                  QStringLiteral("BEAM=checkmark.circle.fill"), QStringLiteral("FLOOR=circle")}));
    // findChild gives a single tag, which is enough with one event assigned.
    EXPECT_EQ(onlineCard->findChild<QLabel*>(QStringLiteral("judge-event-tag"))->text(), QStringLiteral("BEAM"));

    // Removal needs no connection: the offline record goes, and the online one must be the one
    // that remains.
    triggerCardAction(offline.id, QStringLiteral("judge-remove"));
    settle();
    ASSERT_EQ(host().connectedJudges().size(), 1);
    EXPECT_EQ(host().connectedJudges().first().id, online.id);
}

// Follows one choice along its whole way: menu item, host record, message over the link, and back
// to the panel's count. The second choice then shows that an assignment replaces and does not add.
TEST_F(JudgeDevicesPanelTest, AssigningThroughTheMenuReachesTheJudgeOverTheLink)
{
    host().setAthletes({rosterAthlete(QStringLiteral("Ana"), QStringLiteral("Ruiz"), 1)});
    // No snapshot is restored here: the device is new to the host and gets its record by joining.
    // The test holds the end itself, so the device stays online until the test returns.
    auto judge = joinIdleJudge(host(), QStringLiteral("K7"));
    ASSERT_NE(judge, nullptr);
    settle();
    ASSERT_NE(judgeRecord(host(), QStringLiteral("K7")), nullptr);
    // The id, not the record: the host's list of records changes under it.
    const QUuid recordID = judgeRecord(host(), QStringLiteral("K7"))->id;
    JudgeDeviceCard* shown = card(recordID);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->eventMenu(), nullptr);
    // trigger() does what a click on the item does, without the menu having to open.
    shown->eventMenu()->findChild<QAction*>(QStringLiteral("judge-assign-bars"))->trigger();
    ASSERT_TRUE(judge->waitFor(MessageType::judgeAssignment));
    const auto assignment = judge->payloads<message::JudgeAssignment>().first().assignment;
    EXPECT_EQ(assignment.apparatus, EventType::bars);
    // The device had no label; on being assigned it takes the name "Judge", and both the message
    // and the host's record must carry it.
    EXPECT_EQ(assignment.judgeName, QStringLiteral("Judge"));
    EXPECT_EQ(judgeRecord(host(), QStringLiteral("K7"))->judgeLabel, QStringLiteral("Judge"));
    settle();
    EXPECT_EQ(counts().at(1), QStringLiteral("1 of 2 judges/#ff9500"));

    // A second event replaces the first.
    card(recordID)->eventMenu()->findChild<QAction*>(QStringLiteral("judge-assign-floor"))->trigger();
    settle();
    EXPECT_EQ(judgeRecord(host(), QStringLiteral("K7"))->assignedEvents, QSet<EventType>{EventType::floor});
    // The set now holds floor alone, so bars drops from 1 back to 0 as floor rises to 1.
    EXPECT_EQ(counts().at(1), QStringLiteral("0 of 2 judges/#ff9500"));
    EXPECT_EQ(counts().at(3), QStringLiteral("1 of 2 judges/#ff9500"));
}

// A device removed while away that comes back over the link shows again, on
// no event, and hears nothing of the meet until the director assigns it from
// its card; then it gets its assignment and the meet's whole state.
TEST_F(JudgeDevicesPanelTest, ARemovedDeviceThatComesBackIsAssignedAgainFromItsCard)
{
    host().setAthletes({rosterAthlete(QStringLiteral("Ana"), QStringLiteral("Ruiz"), 1)});
    auto judge = joinIdleJudge(host(), QStringLiteral("K7"));
    ASSERT_NE(judge, nullptr);
    // Gives the record a label and an event, so that there is an assignment to lose when the
    // device is removed.
    host().assignJudgeToEvent(*judgeRecord(host(), QStringLiteral("K7")), QStringLiteral("Panel 7"), EventType::bars);
    // Makes sure the assignment has arrived before the connection is cut.
    ASSERT_TRUE(judge->roundTrip(host()));
    // Copied now, because after the removal there is no record left to read it from.
    const QUuid removedID = judgeRecord(host(), QStringLiteral("K7"))->id;
    judge.reset();
    // The host notices the lost link only after a while. The record can be dereferenced without a
    // check because going offline keeps it; only Remove takes it away.
    ASSERT_TRUE(waitUntil([&] { return !judgeRecord(host(), QStringLiteral("K7"))->isOnline; }));
    settle();
    triggerCardAction(removedID, QStringLiteral("judge-remove"));
    settle();
    EXPECT_EQ(card(removedID), nullptr);

    // Joined step by step instead of through joinIdleJudge(), which leaves everything the device
    // receives from the first moment open to inspection.
    auto back = std::make_unique<JudgeEnd>(QStringLiteral("K7"), portOf(host()));
    ASSERT_TRUE(back->waitJoined());
    back->hello();
    // Here the null check is needed: the record was removed and comes back only once the hello has
    // been handled.
    ASSERT_TRUE(waitUntil([&] {
        const ConnectedJudge* record = judgeRecord(host(), QStringLiteral("K7"));
        return record && record->isOnline;
    }));
    // The message that must not reach an unassigned device. The round trip after it gives a
    // wrongly sent one time to arrive, so an empty list means it was held back and is not merely
    // late.
    host().sendMeetMode(true);
    ASSERT_TRUE(back->roundTrip(host()));
    EXPECT_TRUE(back->received.isEmpty()) << back->kinds().size() << " message(s)";
    settle();
    // Read afresh, since the record made by the return is not the one that was removed.
    const QUuid recordID = judgeRecord(host(), QStringLiteral("K7"))->id;
    JudgeDeviceCard* shown = card(recordID);
    ASSERT_NE(shown, nullptr);
    // The hint to assign the device stands on its card while it has no event.
    EXPECT_NE(shown->findChild<QLabel*>(QStringLiteral("judge-assign-hint")), nullptr);
    ASSERT_NE(shown->eventMenu(), nullptr);

    shown->eventMenu()->findChild<QAction*>(QStringLiteral("judge-assign-floor"))->trigger();
    // Waits for the state, which should be the later of the two messages; the check below then
    // finds the assignment at the front of the list.
    ASSERT_TRUE(back->waitFor(MessageType::syncState));
    EXPECT_EQ(back->kinds().first(), MessageType::judgeAssignment);
    const auto assignment = back->payloads<message::JudgeAssignment>().first().assignment;
    EXPECT_EQ(assignment.apparatus, EventType::floor);
    EXPECT_EQ(assignment.judgeID, recordID);
    // With the earlier messages dropped, a meetMode found from here on was received after the
    // assignment. It is the same kind of message that was withheld above.
    back->received.clear();
    host().sendMeetMode(false);
    ASSERT_TRUE(back->waitFor(MessageType::meetMode));
    settle();
    EXPECT_EQ(counts().at(3), QStringLiteral("1 of 2 judges/#ff9500"));
}

TEST_F(JudgeDevicesPanelTest, CodelessDevicesAreActedOnOneAtATime)
{
    // Both are offline because devices() insists on a code for any device that is to join.
    const ConnectedJudge first = device(std::nullopt, false);
    const ConnectedJudge second = device(std::nullopt, false, {}, QStringLiteral("Keep"));
    devices({first, second});
    // Restored without a code, the two records differ only by id.
    ASSERT_EQ(host().connectedJudges().size(), 2);
    // Both codes are empty optionals and compare equal, so an action that matched by code would
    // hit the two records together.
    EXPECT_EQ(host().connectedJudges().at(0).deviceCode, host().connectedJudges().at(1).deviceCode);
    // An offline card's menu has no event items, so the event goes through the panel itself.
    panel_->assignEvent(host().connectedJudges().at(0), EventType::beam);
    settle();
    EXPECT_EQ(host().connectedJudges().at(0).assignedEvents, QSet<EventType>{EventType::beam});
    EXPECT_TRUE(host().connectedJudges().at(1).assignedEvents.isEmpty());
    triggerCardAction(first.id, QStringLiteral("judge-remove"));
    settle();
    ASSERT_EQ(host().connectedJudges().size(), 1);
    // The record labelled "Keep" is the survivor, which shows that Remove went by id.
    EXPECT_EQ(host().connectedJudges().first().id, second.id);
}

// Opens the sheet three times on one device: to save with the button, to save with Return, and to
// cancel. Each round starts from the label the host holds at that moment.
TEST_F(JudgeDevicesPanelTest, TheRenameSheetTrimsAndRefusesABlankName)
{
    const ConnectedJudge unlabelled = device(QStringLiteral("K1"), false);
    devices({unlabelled});
    triggerCardAction(unlabelled.id, QStringLiteral("judge-rename"));
    JudgeRenameSheet* sheet = panel_->renameSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(panel_->renamingJudge().has_value());
    auto* name = sheet->findChild<QLineEdit*>(QStringLiteral("judge-rename-name"));
    auto* save = sheet->findChild<QPushButton*>(QStringLiteral("judge-rename-save"));
    EXPECT_TRUE(name->text().isEmpty()) << "a device never labelled starts from empty text";
    EXPECT_FALSE(save->isEnabled());
    // Save asks whether anything is left after trimming: blanks and a tab leave nothing, while the
    // next text leaves "Panel A", which is also what gets stored.
    typeInto(sheet, QStringLiteral("judge-rename-name"), QStringLiteral(" \t "));
    EXPECT_FALSE(save->isEnabled());
    typeInto(sheet, QStringLiteral("judge-rename-name"), QStringLiteral("  Panel A\t"));
    ASSERT_TRUE(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    settle();
    EXPECT_EQ(host().connectedJudges().first().judgeLabel, QStringLiteral("Panel A"));
    // A saved name ends the renaming, so the panel no longer holds a device being renamed.
    EXPECT_FALSE(panel_->renamingJudge().has_value());

    // A name it starts from is selected: typing replaces it.
    host().setJudgeLabel(unlabelled.id, QStringLiteral("Judge"));
    settle();
    triggerCardAction(unlabelled.id, QStringLiteral("judge-rename"));
    // Each opening has its own look-up of sheet and field; the pointers from the last round are
    // not used again.
    sheet = panel_->renameSheet();
    ASSERT_NE(sheet, nullptr);
    name = sheet->findChild<QLineEdit*>(QStringLiteral("judge-rename-name"));
    // The selection is looked at once the sheet is on screen, and the typing that follows depends
    // on it.
    ASSERT_TRUE(waitUntil([&] { return sheet->isVisible(); }));
    EXPECT_EQ(name->selectedText(), QStringLiteral("Judge"));
    // Keys arrive one at a time: "V" replaces the selected "Judge" and the rest is appended.
    // Without the selection the old name would remain in the text.
    QTest::keyClicks(name, QStringLiteral("Vault A"));
    EXPECT_EQ(name->text(), QStringLiteral("Vault A"));
    // Return saves.
    QTest::keyClick(name, Qt::Key_Return);
    settle();
    EXPECT_EQ(host().connectedJudges().first().judgeLabel, QStringLiteral("Vault A"));
    // Set at the host, so the text found in the next sheet can only have come from the record.
    host().setJudgeLabel(unlabelled.id, QStringLiteral("Panel A"));
    settle();

    // Cancel changes nothing and clears the device being renamed.
    triggerCardAction(unlabelled.id, QStringLiteral("judge-rename"));
    sheet = panel_->renameSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLineEdit*>(QStringLiteral("judge-rename-name"))->text(), QStringLiteral("Panel A"));
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("judge-rename-cancel")), Qt::LeftButton);
    EXPECT_FALSE(panel_->renamingJudge().has_value());
    EXPECT_EQ(host().connectedJudges().first().judgeLabel, QStringLiteral("Panel A"));
}

// Guards against redraws under the director's hand: routine refreshes must keep cards and scroll
// position, and an open menu holds back the redraw until it is closed.
TEST_F(JudgeDevicesPanelTest, AnOpenMenuBelongsToItsCardAndOutlivesTheRefresh)
{
    QList<ConnectedJudge> judges;
    for (int i = 1; i <= 8; ++i)
        judges.push_back(device(QStringLiteral("K%1").arg(i), true, {EventType::vault}));
    // All eight are online, so each menu has its event items, and together they overflow the panel
    // once it is made small.
    devices(judges);
    // A short panel: the last card lies at the bottom of a scrolled list.
    panel_->resize(300, 260);
    // Lets the new size take effect first, since the scroll bar's maximum read below depends on
    // the layout.
    settle();
    auto* scroll = panel_->findChild<QScrollArea*>(QStringLiteral("judges-scroll"));
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settle();
    const QUuid lastID = judges.last().id;
    JudgeDeviceCard* last = card(lastID);
    ASSERT_NE(last, nullptr);
    // The widgets themselves are remembered: comparing these lists of pointers later shows whether
    // any card was rebuilt, which equal texts would not.
    const QList<JudgeDeviceCard*> before = panel_->cards();
    const int scrolled = scroll->verticalScrollBar()->value();

    // The heartbeat republishes every device: no card is made anew and the
    // list does not move.
    host().heartbeat();
    settle();
    EXPECT_EQ(panel_->cards(), before);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scrolled);

    // The last card's menu, opened from its own button, is that card's.
    auto* button = last->findChild<QToolButton*>(QStringLiteral("judge-event-menu"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->menu(), last->eventMenu());
    // Opens at the button's lower left corner. popup() returns at once, where exec() would block
    // the test until the menu closed.
    last->eventMenu()->popup(button->mapToGlobal(QPoint(0, button->height())));
    ASSERT_TRUE(waitUntil([&] { return last->eventMenu()->isVisible(); }));

    // A change of another device while it is open: the menu stays open.
    host().setJudgeLabel(judges.first().id, QStringLiteral("Vault A"));
    host().heartbeat();
    settle();
    // Has to stop the test if it fails, because the lines below go on using this pointer and its
    // menu.
    ASSERT_EQ(card(lastID), last);
    EXPECT_TRUE(last->eventMenu()->isVisible());
    // Its item acts on its own device.
    last->eventMenu()->findChild<QAction*>(QStringLiteral("judge-assign-beam"))->trigger();
    // An item triggered from code does not close its menu, so it is hidden by hand; only then may
    // the cards be redrawn.
    last->eventMenu()->hide();
    settle();
    EXPECT_EQ(judgeRecord(host(), QStringLiteral("K8"))->assignedEvents, QSet<EventType>{EventType::beam});
    // K7 is the neighbouring card, and an item acting on the wrong device would show here.
    EXPECT_EQ(judgeRecord(host(), QStringLiteral("K7"))->assignedEvents, QSet<EventType>{EventType::vault});
    // Closed, the cards catch up: the renamed one shows its label.
    ASSERT_TRUE(waitUntil([&] {
        // Looks the card up again on each try, since catching up may replace it and a lasting
        // pointer would go stale.
        JudgeDeviceCard* first = card(judges.first().id);
        return first && first->findChild<QLabel*>(QStringLiteral("judge-label"))->text() == QStringLiteral("Vault A");
    }));
}

TEST_F(JudgeDevicesPanelTest, WithNoJudgeTheEmptyStateShowsHowToJoin)
{
    QLabel* code = panel_->joinCodeLabel();
    QLabel* address = panel_->joinAddressLabel();
    ASSERT_TRUE(code->isVisible());
    // Compared with the link's own code, so the label must show the one the host really accepts.
    EXPECT_EQ(code->text(), host().mcManager().joinCode());
    EXPECT_EQ(code->text().size(), 6);
    EXPECT_TRUE(address->isVisible());
    // The address differs from machine to machine, so only the fixed opening and the port are
    // checked.
    EXPECT_TRUE(address->text().contains(QString::number(host().mcManager().port())));
    EXPECT_TRUE(address->text().startsWith(QStringLiteral("Local Address: ")));
    // Readable on the panel whatever its background style.
    for (const BackgroundStyle style : allRawCases<BackgroundStyle>()) {
        SCOPED_TRACE(rawValue(style).toStdString());
        // Each label is measured against every backdrop the style can put behind it with the
        // current window colour; the worst of them must still reach the limit.
        for (QLabel* label : {code, address})
            for (const QColor& backdrop : panelBackdrops(style, QApplication::palette().color(QPalette::Window)))
                EXPECT_GE(contrastRatio(label->palette().color(QPalette::WindowText), backdrop), kTextContrast);
    }
}

TEST_F(JudgeDevicesPanelTest, TheJoinCodeStaysInSightWhateverCardsThePanelHolds)
{
    // The code must be on screen inside the panel, not scrolled away.
    auto inSight = [this](QWidget* label) {
        // isVisible() stays true for a widget scrolled out of view, so the position is checked as
        // well. The label's rectangle is mapped to the panel and must lie wholly inside: in a
        // panel 300 high, a label 20 high at y 290 ends at 309, past the last row 299, and fails.
        if (!label->isVisible())
            return false;
        const QRect shown(label->mapTo(panel_.get(), QPoint(0, 0)), label->size());
        return panel_->rect().contains(shown);
    };
    // Fetched once and used to the end: the empty state is hidden and shown again, not rebuilt.
    auto* emptyState = panel_->findChild<QWidget*>(QStringLiteral("judges-empty-state"));
    struct Case {
        const char* what;
        QList<ConnectedJudge> judges;
        QSize panel;
    };
    QList<ConnectedJudge> many;
    for (int i = 1; i <= 8; ++i)
        many.push_back(device(QStringLiteral("M%1").arg(i), true, {EventType::vault}));
    const QList<Case> cases{
        {"one offline device", {device(QStringLiteral("K1"), false)}, QSize(560, 600)},
        {"one device online", {device(QStringLiteral("K2"), true)}, QSize(560, 600)},
        {"more cards than a short panel shows", many, QSize(300, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ends_.clear(); // the earlier case's devices leave
        settle();
        // The size is set before the devices come, so the cards are laid out in the panel they are
        // tested in.
        panel_->resize(c.panel);
        devices(c.judges);
        settle();
        ASSERT_GE(panel_->cards().size(), c.judges.size());
        EXPECT_FALSE(emptyState->isVisible()) << "the cards replace \"No judges connected\"";
        EXPECT_TRUE(inSight(panel_->joinCodeLabel()));
        EXPECT_TRUE(inSight(panel_->joinAddressLabel()));
        EXPECT_EQ(panel_->joinCodeLabel()->text(), host().mcManager().joinCode());
    }
    // Every device removed: the empty state returns, the code stays.
    ends_.clear();
    settle();
    // Each call shortens the host's list, which ends the loop; the first record is read again
    // every time because the list changes.
    while (!host().connectedJudges().isEmpty())
        host().removeJudge(host().connectedJudges().first());
    settle();
    ASSERT_TRUE(waitUntil([&] { return panel_->cards().isEmpty(); }));
    EXPECT_TRUE(emptyState->isVisible());
    EXPECT_TRUE(inSight(panel_->joinCodeLabel()));
}

// Another device that tries a paired device's code is refused by the link;
// that device's card tells the director, with the address in its tooltip,
// and Remove Judge (the tablet replaced) takes the notice away.
TEST_F(JudgeDevicesPanelTest, ACardTellsOfAnotherDeviceTryingItsCode)
{
    auto judge = joinIdleJudge(host(), QStringLiteral("K9"));
    ASSERT_NE(judge, nullptr);
    settle();
    const QUuid recordID = judgeRecord(host(), QStringLiteral("K9"))->id;
    ASSERT_NE(card(recordID), nullptr);
    EXPECT_EQ(card(recordID)->findChild<QLabel*>(QStringLiteral("judge-code-claim")), nullptr);

    // The same code but a keyring of its own, which makes this end a different device to the link.
    JudgeLinkOptions other = loopbackJudgeOptions(QStringLiteral("K9"));
    other.keyring = std::make_shared<MemoryDeviceKeyring>();
    JudgeEnd impostor(other, portOf(host()));
    // Two waits for two sides: the refusal is seen by the device turned away, the claim is noted
    // by the host, and neither proves that the other has happened yet.
    ASSERT_TRUE(waitUntil([&] { return !impostor.manager->refusal().isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return host().deviceCodeClaims().contains(QStringLiteral("K9")); }));
    settle();
    ASSERT_NE(card(recordID), nullptr);
    const auto* claim = card(recordID)->findChild<QLabel*>(QStringLiteral("judge-code-claim"));
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(claim->text(), QStringLiteral("Another device tried to use this device's code"));
    // Only the opening is compared, since the time of the attempt follows it.
    EXPECT_TRUE(claim->toolTip().startsWith(QStringLiteral("1 attempt(s), the latest from 127.0.0.1 at ")));
    // The refused attempt must not push the paired device off the link.
    EXPECT_TRUE(judgeRecord(host(), QStringLiteral("K9"))->isOnline);

    judge.reset();
    ASSERT_TRUE(waitUntil([&] { return !judgeRecord(host(), QStringLiteral("K9"))->isOnline; }));
    host().removeJudge(*judgeRecord(host(), QStringLiteral("K9")));
    // The claim is dropped together with the record, so no later card for this code would inherit
    // the notice.
    EXPECT_TRUE(host().deviceCodeClaims().isEmpty());
}

// With the host's pairing file unreadable at start, every device pairs as
// for the first time: its card says that it paired anew, so the director
// checks it is the tablet expected. Once the director has removed it, the
// device that then pairs with the code is the one wanted: no mark.
TEST_F(JudgeDevicesPanelTest, ACardTellsThatItsDevicePairedAnew)
{
    // Starts the host over, in a fixed order: the panel goes before the context it was built on,
    // the file is put in place, and only then does a new context start and find it.
    panel_.reset();
    gui_.reset();
    // The text breaks off inside a key, so it cannot be parsed as JSON.
    ASSERT_TRUE(testdata::writeFile(DeviceBindings::defaultPath(), R"({"devices": [{"deviceCode": "K9", "keyDi)"));
    gui_ = std::make_unique<GuiTestContext>();
    // The new panel must be given the same size and be shown again, as SetUp() did for the first.
    panel_ = std::make_unique<JudgeAssignmentView>(host());
    panel_->resize(560, 600);
    panel_->show();

    auto judge = joinIdleJudge(host(), QStringLiteral("K9"));
    ASSERT_NE(judge, nullptr);
    settle();
    const QUuid recordID = judgeRecord(host(), QStringLiteral("K9"))->id;
    ASSERT_NE(card(recordID), nullptr);
    const auto* mark = card(recordID)->findChild<QLabel*>(QStringLiteral("judge-paired-anew"));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->text(), QStringLiteral("Paired anew"));
    EXPECT_TRUE(mark->toolTip().contains(QStringLiteral("paired as for the first time")));

    // The device leaves and is then removed; the removal is what makes the next pairing with this
    // code an expected one.
    judge.reset();
    ASSERT_TRUE(waitUntil([&] { return !judgeRecord(host(), QStringLiteral("K9"))->isOnline; }));
    settle();
    triggerCardAction(recordID, QStringLiteral("judge-remove"));
    settle();
    auto replacement = joinIdleJudge(host(), QStringLiteral("K9"));
    ASSERT_NE(replacement, nullptr);
    settle();
    const ConnectedJudge* record = judgeRecord(host(), QStringLiteral("K9"));
    ASSERT_NE(record, nullptr);
    ASSERT_NE(card(record->id), nullptr);
    // Same code, same unreadable file at start, yet no mark: the removal in between makes the
    // difference.
    EXPECT_EQ(card(record->id)->findChild<QLabel*>(QStringLiteral("judge-paired-anew")), nullptr);
}

// Each card says the place its device holds on its event, or that it holds
// none: "No place yet" while one is free for its first score, else whose
// devices hold both, in red. The event's count counts the devices in place.
TEST_F(JudgeDevicesPanelTest, ACardShowsItsDevicesPlaceAndTheCountCountsThoseInPlace)
{
    // Holds the ends so that all three devices stay online through all the steps.
    std::vector<std::unique_ptr<JudgeEnd>> judges;
    for (const QString& code : {QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3")}) {
        judges.push_back(joinIdleJudge(host(), code));
        ASSERT_NE(judges.back(), nullptr) << code.toStdString();
    }
    // Assigns without a name and settles, so each step is complete when it returns.
    const auto assign = [&](const QString& code, EventType event) {
        host().assignJudgeToEvent(*judgeRecord(host(), code), QString(), event);
        settle();
    };
    // Gives text and tint as one pair; an empty text with -1 stands for a card that has no place
    // label.
    const auto place = [&](const QString& code) -> std::pair<QString, int> {
        JudgeDeviceCard* shown = card(judgeRecord(host(), code)->id);
        auto* label = shown ? shown->findChild<QLabel*>(QStringLiteral("judge-place")) : nullptr;
        if (!label)
            return {QString(), -1};
        return {label->text(), label->property("tint").toInt()};
    };
    const std::pair<QString, int> none{QString(), -1};
    const std::pair<QString, int> placeA{QStringLiteral("Place A"), int(Tint::secondary)};
    const std::pair<QString, int> placeB{QStringLiteral("Place B"), int(Tint::secondary)};
    const std::pair<QString, int> held{QStringLiteral("No place: held by K1 & K2"), int(Tint::error)};
    const std::pair<QString, int> free{QStringLiteral("No place yet"), int(Tint::attention)};
    // The steps build on one another, each acting on what the last one left, so they cannot be
    // reordered or run alone.
    struct Step {
        const char* what;
        std::function<void()> act;
        QList<std::pair<QString, int>> places; // K1, K2, K3
        QString vaultCount;
    };
    // K1 and K2 take vault's places A and B in the order they are assigned, and K3 finds both
    // held. When K2 moves it gets A on floor, and K3 turns from red to orange since vault has a
    // place free again. Vault reads 2 of 2 with K1 and K3 just as it did with all three.
    const QList<Step> steps{
        {"on no event", [] {}, {none, none, none}, QStringLiteral("0 of 2 judges")},
        {"two on vault", [&] { assign(QStringLiteral("K1"), EventType::vault); assign(QStringLiteral("K2"), EventType::vault); },
         {placeA, placeB, none}, QStringLiteral("2 of 2 judges")},
        {"a third on vault", [&] { assign(QStringLiteral("K3"), EventType::vault); }, {placeA, placeB, held},
         QStringLiteral("2 of 2 judges")},
        {"K2 moves to floor", [&] { assign(QStringLiteral("K2"), EventType::floor); }, {placeA, placeA, free},
         QStringLiteral("2 of 2 judges")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(place(QStringLiteral("K1")), step.places.at(0));
        EXPECT_EQ(place(QStringLiteral("K2")), step.places.at(1));
        EXPECT_EQ(place(QStringLiteral("K3")), step.places.at(2));
        // The colour is derived from the text: a count starting with 2 is full and green, any
        // other orange.
        EXPECT_EQ(counts().at(0), step.vaultCount + (step.vaultCount.startsWith(u'2') ? QStringLiteral("/#34c759") : QStringLiteral("/#ff9500")));
    }
}
