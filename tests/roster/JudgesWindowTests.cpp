/*
 * Checks the window in which a meet's judges are entered and deleted by hand, above all that an
 * event never gets a second head judge. The window is registered by name and opened through the
 * context's window list; tests then fill the form by object name and read the result from the
 * host's meet. A refused entry is seen in the recorded dialog requests. The view survives being
 * closed, so a pointer to it serves again after the next opening.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QPushButton>

#include "RosterTestSupport.h"
#include "model/Log.h"
#include "roster/JudgesPanelView.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

class JudgesWindowTest : public RosterTest {
protected:
    void SetUp() override
    {
        RosterTest::SetUp();
        // Only the recipe is registered; the view is made when the window is opened, by which time
        // a test may have set up its meet.
        ctx().windows.add(QStringLiteral("judges-panel"), [this] { return new JudgesPanelView(ctx()); });
    }
    // Null if the window opened is not this kind of view.
    JudgesPanelView* openWindow()
    {
        return qobject_cast<JudgesPanelView*>(ctx().windows.open(QStringLiteral("judges-panel")));
    }
    // Leaves slot and the optional fields at their defaults; a test that needs another slot sets
    // it afterwards.
    Judge judge(const QString& name, EventType event, bool head)
    {
        Judge j;
        j.id = QUuid::createUuid();
        j.name = name;
        j.apparatus = event;
        j.isHeadJudge = head;
        return j;
    }
    void setJudges(const QList<Judge>& judges)
    {
        // Edits a copy and hands the whole meet back, so everything but the judges stays as it
        // was.
        Meet meet = host().meet();
        meet.judges = judges;
        host().setMeet(meet);
    }
    void chooseEvent(JudgesPanelView* view, EventType event)
    {
        // Chooses as a user would. setCurrentIndex() alone does not emit activated(), which Qt
        // sends for a user's choice, so the signal is sent by hand. An event the meet lacks gives
        // index -1 and fails the check before anything is selected.
        auto* picker = view->findChild<QComboBox*>(QStringLiteral("judges-event"));
        const int index = picker->findText(displayName(event));
        ASSERT_GE(index, 0);
        picker->setCurrentIndex(index);
        Q_EMIT picker->activated(index);
    }
};

} // namespace

// Each case starts from its own list of judges but in the same open window, so it also depends on
// the form having been left in order by the one before.
TEST_F(JudgesWindowTest, OneHeadJudgePerEvent)
{
    JudgesPanelView* view = openWindow();
    ASSERT_NE(view, nullptr);
    auto* add = view->findChild<QPushButton*>(QStringLiteral("judges-add"));
    auto* head = view->findChild<QCheckBox*>(QStringLiteral("judges-head"));

    struct Case {
        const char* name;
        QList<Judge> start;
        QString typedName;
        QString federationID;
        QString certification;
        EventType event;
        bool headJudge;
        std::optional<QString> alert; // the refusal's message; none: added
        // Left empty where a refusal is expected: that branch continues before the call, which
        // would throw on an empty function.
        std::function<void(const Judge&)> check;
    };
    // The rule binds event and mark together. Kim heads beam, so Lee may not head it too, but may
    // judge it unmarked; Kim heading floor leaves vault open. The last two rows fix how optional
    // text is stored: empty means absent, a single space is a value.
    const QList<Case> cases{
        {"a second head judge for beam", {judge(QStringLiteral("Kim"), EventType::beam, true)}, QStringLiteral("Lee"),
         {}, {}, EventType::beam, true,
         QStringLiteral("There is already a Chief Judge for Beam. Only one is allowed per event."), {}},
        {"a head judge for vault while floor has one", {judge(QStringLiteral("Kim"), EventType::floor, true)},
         QStringLiteral("Lee"), {}, {}, EventType::vault, true, std::nullopt,
         [](const Judge& j) {
             EXPECT_TRUE(j.isHeadJudge);
             EXPECT_EQ(j.apparatus, EventType::vault);
         }},
        {"no mark for an event with a head judge", {judge(QStringLiteral("Kim"), EventType::beam, true)},
         QStringLiteral("Lee"), {}, {}, EventType::beam, false, std::nullopt,
         [](const Judge& j) { EXPECT_FALSE(j.isHeadJudge); }},
        {"empty optional fields are absent", {}, QStringLiteral("Lee"), {}, {}, EventType::bars, false, std::nullopt,
         [](const Judge& j) {
             EXPECT_FALSE(j.federationID.has_value());
             EXPECT_FALSE(j.certification.has_value());
             EXPECT_TRUE(j.isActive);
             EXPECT_EQ(j.slot, JudgeSlot::A);
         }},
        {"one space is kept, names are not trimmed", {}, QStringLiteral("  "), QStringLiteral(" "),
         QStringLiteral("Brevet "), EventType::bars, false, std::nullopt,
         [](const Judge& j) {
             EXPECT_EQ(j.name, QStringLiteral("  "));
             EXPECT_EQ(j.federationID, QStringLiteral(" "));
             EXPECT_EQ(j.certification, QStringLiteral("Brevet "));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setJudges(c.start);
        // Drops the requests of earlier cases, so the count below belongs to this one.
        dialogs().clear();
        typeInto(view, QStringLiteral("judges-name"), c.typedName);
        typeInto(view, QStringLiteral("judges-federation-id"), c.federationID);
        typeInto(view, QStringLiteral("judges-certification"), c.certification);
        chooseEvent(view, c.event);
        head->setChecked(c.headJudge);
        // Two spaces count as a name here, as nothing is trimmed.
        EXPECT_TRUE(add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
        if (c.alert) {
            ASSERT_EQ(dialogs().requests().size(), 1);
            EXPECT_EQ(dialogs().requests().at(0).title, QStringLiteral("Chief Judge already assigned"));
            EXPECT_EQ(dialogs().requests().at(0).text, *c.alert);
            EXPECT_FALSE(view->showCJAlert()) << "closing the alert clears it";
            // A refusal must leave both the list and the typed form untouched, so the user can
            // correct the entry and try again.
            EXPECT_EQ(host().meet().judges, c.start);
            EXPECT_EQ(view->findChild<QLineEdit*>(QStringLiteral("judges-name"))->text(), c.typedName);
            EXPECT_TRUE(head->isChecked());
            continue;
        }
        EXPECT_TRUE(dialogs().requests().isEmpty());
        ASSERT_EQ(host().meet().judges.size(), c.start.size() + 1);
        // New judges are appended, so the last is the one just added.
        const Judge added = host().meet().judges.last();
        EXPECT_EQ(added.name, c.typedName);
        EXPECT_EQ(added.apparatus, c.event);
        c.check(added);
        // The form keeps event and slot, and is otherwise empty.
        EXPECT_EQ(view->selectedEvent(), c.event);
        EXPECT_TRUE(view->findChild<QLineEdit*>(QStringLiteral("judges-name"))->text().isEmpty());
        EXPECT_TRUE(view->findChild<QLineEdit*>(QStringLiteral("judges-federation-id"))->text().isEmpty());
        EXPECT_FALSE(head->isChecked());
        // With the name cleared there is nothing to add, and the button goes off until one is
        // typed.
        EXPECT_FALSE(add->isEnabled());
    }
}

TEST_F(JudgesWindowTest, EventPickerFollowsTheMeetAndRowsShowSlotAndCJ)
{
    Meet meet = host().meet();
    meet.events = {EventType::floor, EventType::pommelHorse, EventType::rings, EventType::vault,
                   EventType::parallelBars, EventType::highBar};
    meet.judges = {judge(QStringLiteral("Kim"), EventType::rings, true)};
    meet.judges[0].slot = JudgeSlot::B;
    host().setMeet(meet);
    JudgesPanelView* view = openWindow();
    auto* picker = view->findChild<QComboBox*>(QStringLiteral("judges-event"));
    QStringList items;
    for (int i = 0; i < picker->count(); ++i)
        items.push_back(picker->itemText(i));
    EXPECT_EQ(items, (QStringList{QStringLiteral("Floor"), QStringLiteral("Pommel Horse"), QStringLiteral("Rings"),
                                  QStringLiteral("Vault"), QStringLiteral("Parallel Bars"), QStringLiteral("High Bar")}));
    // Vault is preselected though it stands fourth in the list; the first event is used only when
    // the meet has no vault.
    EXPECT_EQ(view->selectedEvent(), EventType::vault);

    // A row carries its parts in separate roles: slot and name as the display text, then the
    // event's name and the head judge mark in two user roles.
    const QModelIndex row = view->list()->model()->index(0, 0);
    EXPECT_EQ(row.data(Qt::DisplayRole).toString(), QStringLiteral("Judge B • Kim"));
    EXPECT_EQ(row.data(Qt::UserRole + 1).toString(), QStringLiteral("Rings"));
    EXPECT_TRUE(row.data(Qt::UserRole + 2).toBool());

    // A meet without vault: the next opening starts on its first scoring event.
    ctx().windows.close(QStringLiteral("judges-panel"));
    meet.events = {EventType::bars, EventType::beam};
    host().setMeet(meet);
    // Has to exist before the window opens, or the line logged on opening would be missed.
    LogCapture log;
    openWindow();
    // Read through the pointer from the first opening: closing kept the view, and opening it again
    // chose the event anew.
    EXPECT_EQ(view->selectedEvent(), EventType::bars);
    EXPECT_EQ(picker->currentText(), QStringLiteral("Bars"));
    EXPECT_TRUE(log.contains(QStringLiteral("👀 UI HOST:")));
}

TEST_F(JudgesWindowTest, DeletingTheHeadJudgeAllowsANewOne)
{
    setJudges({judge(QStringLiteral("Kim"), EventType::vault, false), judge(QStringLiteral("Lee"), EventType::beam, true)});
    JudgesPanelView* view = openWindow();
    // Rows follow the order of the meet's judges, so row 1 is Lee, the head judge for beam.
    view->list()->setCurrentIndex(view->list()->model()->index(1, 0));
    QTest::keyClick(view->list(), Qt::Key_Delete);
    ASSERT_EQ(host().meet().judges.size(), 1);
    EXPECT_EQ(host().meet().judges.first().name, QStringLiteral("Kim"));

    typeInto(view, QStringLiteral("judges-name"), QStringLiteral("Max"));
    chooseEvent(view, EventType::beam);
    view->findChild<QCheckBox*>(QStringLiteral("judges-head"))->setChecked(true);
    // Calls the slot directly, without the button. No dialog may appear, since beam lost its head
    // judge with the deletion.
    view->addJudge();
    EXPECT_TRUE(dialogs().requests().isEmpty());
    ASSERT_EQ(host().meet().judges.size(), 2);
    EXPECT_TRUE(host().meet().judges.last().isHeadJudge);
}

TEST_F(JudgesWindowTest, ReturnInAnyFieldAddsTheJudgeAndLeavesTheFormReadyForTheNext)
{
    JudgesPanelView* view = openWindow();
    ASSERT_NE(view, nullptr);
    auto* name = view->findChild<QLineEdit*>(QStringLiteral("judges-name"));
    // Return with no name adds nothing.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(host().meet().judges.isEmpty());

    struct Case {
        const char* field; // where Return is pressed
        Qt::Key key;
    };
    // Covers all three text fields and both keys, the main Return and the keypad's Enter.
    const QList<Case> cases{{"judges-name", Qt::Key_Return},
                            {"judges-federation-id", Qt::Key_Enter},
                            {"judges-certification", Qt::Key_Return}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const qsizetype before = host().meet().judges.size();
        // A different name in each round shows that the judge added is the one just typed.
        const QString judgeName = QStringLiteral("Judge from ") + QString::fromLatin1(c.field);
        typeInto(view, QStringLiteral("judges-name"), judgeName);
        // Typed again every round, because a successful add empties this field along with the
        // name.
        typeInto(view, QStringLiteral("judges-certification"), QStringLiteral("National"));
        QTest::keyClick(view->findChild<QLineEdit*>(QString::fromLatin1(c.field)), c.key);
        ASSERT_EQ(host().meet().judges.size(), before + 1);
        EXPECT_EQ(host().meet().judges.last().name, judgeName);
        EXPECT_EQ(host().meet().judges.last().certification, QStringLiteral("National"));
        EXPECT_TRUE(name->text().isEmpty());
        EXPECT_TRUE(view->findChild<QLineEdit*>(QStringLiteral("judges-certification"))->text().isEmpty());
    }
}
