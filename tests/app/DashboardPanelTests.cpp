// The setup panel's entry form and the meet control panel, driven through
// their widgets against a real host controller on the loopback link.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "../support/GuiTestContext.h"
#include "app/EntryPanel.h"
#include "app/MeetControlView.h"
#include "host/HostController.h"
#include "link/LinkNotifications.h"
#include "model/BroadcastBanner.h"
#include "model/NotificationCenter.h"
#include "ui/FadeReveal.h"
#include "ui/WindowRegistry.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

// Works on a copy of the host's meet and puts the whole copy back through setMeet, so the other
// fields keep the values they had when the phase changes.
void setPhase(HostController& host, MeetPhase phase)
{
    Meet meet = host.meet();
    meet.phase = phase;
    host.setMeet(meet);
}

// A widget without a graphics effect, or with one of another kind, makes the cast return null and
// counts as fully opaque, 1.0. Only the widget's own effect is read, so a fade on a parent would
// not show up here.
qreal opacityOf(QWidget* w)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

} // namespace

class EntryPanelTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // Plain widgets stand in as window factories under the ids that the federation test later
        // asks isOpen about. They are registered before the panel exists.
        ctx().windows.add(QStringLiteral("judges-panel"), [] { return new QWidget; });
        ctx().windows.add(QStringLiteral("coaches-panel"), [] { return new QWidget; });
        panel_ = std::make_unique<EntryPanel>(ctx());
        panel_->resize(700, 900);
        panel_->show();
    }
    void TearDown() override
    {
        // The panel was built on ctx(), so it is destroyed before the base class tears its own
        // state down.
        panel_.reset();
        GuiTest::TearDown();
    }
    // Finds a widget by object name. The check is EXPECT, not ASSERT, because ASSERT can only be
    // used in functions returning void; a missing widget is therefore recorded by name and null is
    // returned.
    template <class T>
    T* child(const QString& name)
    {
        T* found = panel_->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    std::unique_ptr<EntryPanel> panel_;
};

TEST_F(EntryPanelTest, TypedMeetInformationIsStoredWhileTheFieldsKeepWhatWasTyped)
{
    auto* name = child<QLineEdit>(QStringLiteral("meet-name"));
    EXPECT_EQ(name->text(), QStringLiteral("Spring Open"));
    // With everything selected, the first key replaces the old name, so the field ends up with
    // exactly the typed characters.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("  Spring Open  "));
    // The stored name is trimmed, and it is read right after typing, with no Return or focus
    // change needed. If the trimmed value were written back into the field after "Spring ", the
    // next key would give "SpringO".
    EXPECT_EQ(host().meet().name, QStringLiteral("Spring Open"));
    EXPECT_EQ(name->text(), QStringLiteral("  Spring Open  ")); // the space after "Spring" was never eaten

    auto* location = child<QLineEdit>(QStringLiteral("meet-location"));
    QTest::keyClicks(location, QStringLiteral("  "));
    EXPECT_EQ(host().meet().location, QStringLiteral("  ")); // spaces are kept as typed
    location->selectAll();
    QTest::keyClick(location, Qt::Key_Backspace);
    // An emptied field is stored as no value at all, not as an empty string, which is why
    // has_value() is checked here and not the text.
    EXPECT_FALSE(host().meet().location.has_value());
    auto* gym = child<QLineEdit>(QStringLiteral("meet-host-gym"));
    QTest::keyClicks(gym, QStringLiteral("Northside Gym"));
    EXPECT_EQ(host().meet().hostGym, QStringLiteral("Northside Gym"));

    // A change from elsewhere (a new meet) fills the fields again.
    host().resetForNewMeet(QStringLiteral("Fall Classic"), GymnasticsProgram::wag);
    // The reset goes to the host and not to the panel, so this shows that the fields follow the
    // host. The typed gym has to vanish, since the new meet was given none.
    EXPECT_EQ(name->text(), QStringLiteral("Fall Classic"));
    EXPECT_TRUE(gym->text().isEmpty());
}

TEST_F(EntryPanelTest, FederationShowsTheJudgesAndCoachesButtonsAndNoneEmptiesTheJudges)
{
    auto* federation = child<QComboBox>(QStringLiteral("federation-picker"));
    auto* judges = child<QPushButton>(QStringLiteral("open-judges"));
    auto* coaches = child<QPushButton>(QStringLiteral("open-coaches"));
    EXPECT_FALSE(judges->isVisible());
    EXPECT_FALSE(coaches->isVisible());

    federation->setCurrentIndex(federation->findText(QStringLiteral("USAG")));
    // Setting the index from code does not emit activated(), which Qt keeps for choices made by
    // the user, so the test emits it by hand to stand in for the pick.
    Q_EMIT federation->activated(federation->currentIndex());
    EXPECT_EQ(host().meet().federation, FederationType::usag);
    // The clicks below need buttons that are on screen, so the test stops here if choosing the
    // federation did not reveal them.
    ASSERT_TRUE(judges->isVisible());
    QTest::mouseClick(judges, Qt::LeftButton);
    QTest::mouseClick(coaches, Qt::LeftButton);
    EXPECT_TRUE(ctx().windows.isOpen(QStringLiteral("judges-panel")));
    EXPECT_TRUE(ctx().windows.isOpen(QStringLiteral("coaches-panel")));

    // One judge is put in first so that the list has something to lose; with an empty list the
    // isEmpty() check below would prove nothing.
    Meet meet = host().meet();
    Judge judge;
    judge.id = QUuid::createUuid();
    judge.name = QStringLiteral("Kim");
    meet.judges = {judge};
    host().setMeet(meet);
    // Index 0 is the entry for no federation: choosing it clears the stored value, drops the
    // judges and hides the buttons again.
    federation->setCurrentIndex(0);
    Q_EMIT federation->activated(0);
    EXPECT_FALSE(host().meet().federation.has_value());
    EXPECT_TRUE(host().meet().judges.isEmpty());
    EXPECT_FALSE(judges->isVisible());
}

TEST_F(EntryPanelTest, TheLockFreezesTheMeetFieldsButNotTheAthleteRow)
{
    auto* name = child<QLineEdit>(QStringLiteral("meet-name"));
    auto* federation = child<QComboBox>(QStringLiteral("federation-picker"));
    QTest::mouseClick(child<QToolButton>(QStringLiteral("meet-lock")), Qt::LeftButton);
    EXPECT_TRUE(panel_->isMeetInfoLocked());
    // The casts give the braced list one element type; a QLineEdit pointer next to a QComboBox
    // pointer would not compile in this loop.
    for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(federation)})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(QStringLiteral("meet-location"))->isEnabled());
    // Not faded: what is locked still reads (the contrast walk reads it).
    EXPECT_DOUBLE_EQ(opacityOf(name), 1.0);
    EXPECT_TRUE(child<QToolButton>(QStringLiteral("entry-add"))->isEnabled());
    EXPECT_TRUE(child<QToolButton>(QStringLiteral("entry-clear"))->isEnabled());
    // A disabled field ignores key events, so the host keeps the name it started with.
    QTest::keyClicks(name, QStringLiteral("X"));
    EXPECT_EQ(host().meet().name, QStringLiteral("Spring Open"));

    QTest::mouseClick(child<QToolButton>(QStringLiteral("meet-lock")), Qt::LeftButton);
    EXPECT_TRUE(name->isEnabled());
    EXPECT_DOUBLE_EQ(opacityOf(name), 1.0);
}

TEST_F(EntryPanelTest, AddAndClearButtons)
{
    auto* add = child<QToolButton>(QStringLiteral("entry-add"));
    // The spy records only what is emitted after it is made, so it has to exist before the click.
    // A count of 1 then means that the click changed the flag exactly once.
    QSignalSpy submit(&panel_->athleteForm(), &AthleteFormBinding::submitAthleteFormChanged);
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_TRUE(panel_->athleteForm().submitAthleteForm());
    EXPECT_EQ(submit.count(), 1);
    EXPECT_FALSE(host().systemNotice().has_value()); // no session active

    // The same button is clicked before and after this line, so the notice checked below can only
    // come from the session being active.
    restoreActiveSession(host(), QUuid::createUuid()); // a resumed live session
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(host().systemNotice().has_value());
    EXPECT_EQ(host().systemNotice()->message, QStringLiteral("Adding athlete during live session"));

    // The clear button is judged by what it posts to the notification center. Going from 0 to 1
    // also rules out a double post.
    int cleared = 0;
    QObject observer;
    NotificationCenter::instance().observe(LinkNotification::clearAthleteForm, &observer,
                                           [&](const Notification&) { ++cleared; });
    QTest::mouseClick(child<QToolButton>(QStringLiteral("entry-clear")), Qt::LeftButton);
    EXPECT_EQ(cleared, 1);

    // The form's error shows under the buttons; none leaves a single space.
    auto* error = child<QLabel>(QStringLiteral("entry-error"));
    // Read before an error is set, so the two add clicks and the clear above must have left no
    // error text behind.
    EXPECT_EQ(error->text(), QStringLiteral(" "));
    panel_->athleteForm().setAthleteFormError(QStringLiteral("Bib number is required."));
    EXPECT_EQ(error->text(), QStringLiteral("Bib number is required."));

    // The bib test excludes nobody.
    Athlete holder = testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"));
    holder.bibNumber = 12;
    host().setAthletes({holder});
    // The athlete was given to the host after the panel was built, so the answer has to come from
    // the current list: 12 is held by Ana Lee, 13 by nobody.
    EXPECT_FALSE(panel_->isBibAvailable(12));
    EXPECT_TRUE(panel_->isBibAvailable(13));
}

// ---- Meet control -----------------------------------------------------------------------

class MeetControlTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        view_ = std::make_unique<MeetControlView>(ctx());
        // With fades off, a switch change takes effect at once, so tests can check visibility
        // right after a click without waiting.
        view_->setAnimated(false); // the fade test turns it on
        view_->resize(900, 200);
        view_->show();
    }
    void TearDown() override
    {
        view_.reset();
        GuiTest::TearDown();
    }
    template <class T>
    T* child(const QString& name)
    {
        T* found = view_->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QToolButton* toggle() { return child<QToolButton>(QStringLiteral("broadcast-toggle")); }
    std::unique_ptr<MeetControlView> view_;
};

TEST_F(MeetControlTest, TheSwitchShowsTheControlsAndAsksOnlyWhileLive)
{
    EXPECT_EQ(toggle()->toolTip(), QStringLiteral("Broadcast OFF"));
    EXPECT_EQ(toggle()->property("symbol").toString(), QStringLiteral("display"));
    EXPECT_FALSE(child<QToolButton>(QStringLiteral("start-countdown"))->isVisible());
    EXPECT_FALSE(child<QLineEdit>(QStringLiteral("banner-text"))->isVisible());

    QTest::mouseClick(toggle(), Qt::LeftButton); // on never asks
    EXPECT_TRUE(host().isBroadcastingResults());
    EXPECT_EQ(toggle()->toolTip(), QStringLiteral("Broadcast ON"));
    EXPECT_EQ(toggle()->property("symbol").toString(), QStringLiteral("stop.circle"));
    EXPECT_TRUE(child<QToolButton>(QStringLiteral("start-countdown"))->isVisible());
    EXPECT_TRUE(child<QLineEdit>(QStringLiteral("banner-text"))->isVisible());

    setPhase(host(), MeetPhase::live);
    // The answer is lined up before the click, because the question is asked and answered while
    // the click is being handled. The number picks the button: 0 leaves the display on, 1 turns it
    // off.
    dialogs().answerAsk(0); // Cancel
    QTest::mouseClick(toggle(), Qt::LeftButton);
    EXPECT_TRUE(host().isBroadcastingResults());
    EXPECT_EQ(dialogs().requests().constLast().title, QStringLiteral("Stop Public Display?"));
    dialogs().answerAsk(1); // Stop
    QTest::mouseClick(toggle(), Qt::LeftButton);
    EXPECT_FALSE(host().isBroadcastingResults());

    // Each click switches the display off, so it is switched on again for the next phase. No
    // answer is lined up here, as these phases must not ask.
    for (MeetPhase phase : {MeetPhase::setup, MeetPhase::completed, MeetPhase::locked}) {
        setPhase(host(), phase);
        host().setIsBroadcastingResults(true);
        QTest::mouseClick(toggle(), Qt::LeftButton);
        EXPECT_FALSE(host().isBroadcastingResults());
    }
    // The two questions are the cancelled click and the confirmed one during the live phase. The
    // first switch-on and the three clicks in the loop added none.
    EXPECT_EQ(dialogs().requestsOf(ScriptedDialogs::Kind::ask).size(), 2);
}

TEST_F(MeetControlTest, TheControlsFadeInAndOutWithTheSwitch)
{
    // The text field's parent is the whole banner row, so the row's visibility and height limit
    // are checked, not just those of one field.
    auto* row = view_->findChild<QLineEdit*>(QStringLiteral("banner-text"))->parentWidget();
    FadeReveal* banner = view_->bannerReveal();
    FadeReveal* countdown = view_->countdownReveal();
    auto opacity = [](FadeReveal* reveal) { return reveal->opacityEffect()->opacity(); };
    view_->setAnimated(true);

    // On: on screen at once, fading in from transparent.
    host().setIsBroadcastingResults(true);
    EXPECT_TRUE(row->isVisible());
    EXPECT_TRUE(banner->isAnimating());
    // No events run between the switch and this check, so the fade has barely begun. The test asks
    // for less than 1.0 and not for an exact start value.
    EXPECT_LT(opacity(banner), 1.0);
    ASSERT_TRUE(waitUntil([&] { return !banner->isAnimating() && !countdown->isAnimating(); }));
    EXPECT_EQ(opacity(banner), 1.0);
    EXPECT_EQ(opacity(countdown), 1.0);
    // QWIDGETSIZE_MAX is Qt's value for no height limit. A smaller limit left behind after the
    // fade would keep the row squeezed.
    EXPECT_EQ(row->maximumHeight(), QWIDGETSIZE_MAX);

    // Off: stays on screen while it fades, then goes.
    host().setIsBroadcastingResults(false);
    EXPECT_TRUE(row->isVisible());
    EXPECT_TRUE(banner->isAnimating());
    // Waits for the row to be hidden, not just for its fade to stop, and for the countdown's own
    // fade, because the start button is checked next.
    ASSERT_TRUE(waitUntil([&] { return !row->isVisible() && !countdown->isAnimating(); }));
    EXPECT_FALSE(view_->findChild<QToolButton*>(QStringLiteral("start-countdown"))->isVisible());

    // Turned back midway: it ends where the switch stands.
    host().setIsBroadcastingResults(true);
    // Comes straight after the switch-on, before that fade can finish. Whatever the interrupted
    // fade-in would do at its end must not bring the row back.
    host().setIsBroadcastingResults(false);
    ASSERT_TRUE(waitUntil([&] { return !banner->isAnimating(); }));
    EXPECT_FALSE(row->isVisible());

    // Without animation every change is immediate.
    view_->setAnimated(false);
    host().setIsBroadcastingResults(true);
    EXPECT_FALSE(banner->isAnimating());
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(opacity(banner), 1.0);
    host().setIsBroadcastingResults(false);
    EXPECT_FALSE(row->isVisible());
}

TEST_F(MeetControlTest, CountdownPostsSecondsAndTitle)
{
    host().setIsBroadcastingResults(true);
    auto* down = child<QToolButton>(QStringLiteral("minutes-down"));
    auto* up = child<QToolButton>(QStringLiteral("minutes-up"));
    QList<QVariant> posted;
    QObject observer;
    NotificationCenter::instance().observe(MeetControlView::kStartWarmupTimer, &observer,
                                           [&](const Notification& n) { posted.push_back(n.object); });

    struct Case {
        int minutes;
        TimerMode mode;
        int seconds;
        QString title;
    };
    // The first two cases sit at the lower end of the stepper and the last two at the upper end,
    // each with both timer modes. Seconds are minutes times 60, so 30 gives 1800.
    for (const Case& c : {Case{1, TimerMode::warmup, 60, QStringLiteral("WARM UP")},
                          Case{1, TimerMode::meetStart, 60, QStringLiteral("MEET START IN")},
                          Case{30, TimerMode::warmup, 1800, QStringLiteral("WARM UP")},
                          Case{30, TimerMode::meetStart, 1800, QStringLiteral("MEET START IN")}}) {
        // The stepper stops at its ends.
        QToolButton* step = c.minutes == 1 ? down : up;
        // From 1 to 30 is 29 minutes, so 40 clicks reach the end even in steps of one. click()
        // does nothing on a disabled button, so the surplus clicks are harmless, as are all 40
        // when the stepper already stands there.
        for (int i = 0; i < 40; ++i)
            step->click();
        EXPECT_EQ(view_->warmupMinutes(), c.minutes);
        EXPECT_FALSE(step->isEnabled());
        child<QToolButton>(QStringLiteral("timer-mode-") + rawValue(c.mode))->click();
        // Emptied just before the click, so a size of 1 means that this click posted once, with
        // nothing counted from the previous case.
        posted.clear();
        QTest::mouseClick(child<QToolButton>(QStringLiteral("start-countdown")), Qt::LeftButton);
        ASSERT_EQ(posted.size(), 1);
        const QVariantMap object = posted.first().toMap();
        // The type is checked separately because toInt() would also convert a string or a double
        // without complaint.
        EXPECT_EQ(object.value(QStringLiteral("seconds")).typeId(), QMetaType::Int);
        EXPECT_EQ(object.value(QStringLiteral("seconds")).toInt(), c.seconds);
        EXPECT_EQ(object.value(QStringLiteral("title")).toString(), c.title);
    }
    // The last case left the stepper at 30, and the label has to agree with it.
    EXPECT_EQ(child<QLabel>(QStringLiteral("warmup-minutes"))->text(), QStringLiteral("Warmup 30m"));
}

TEST_F(MeetControlTest, ABannerReachesTheDisplayAndTheJudges)
{
    auto judge = joinIdleJudge(host(), QStringLiteral("J1"));
    ASSERT_NE(judge, nullptr);
    host().setIsBroadcastingResults(true);
    auto* text = child<QLineEdit>(QStringLiteral("banner-text"));
    auto* send = child<QToolButton>(QStringLiteral("send-banner"));
    EXPECT_FALSE(send->isEnabled());
    QTest::keyClicks(text, QStringLiteral("  "));
    EXPECT_TRUE(send->isEnabled()); // spaces count as a message

    // Removes the two spaces, so that the message sent is exactly "Go Team!".
    text->clear();
    QTest::keyClicks(text, QStringLiteral("Go Team!"));
    auto* duration = child<QLineEdit>(QStringLiteral("banner-duration"));
    duration->selectAll();
    // The number is typed the way the default locale writes it, for example 8,5 where the comma is
    // the decimal sign, and must still arrive as 8.5.
    QTest::keyClicks(duration, QLocale().toString(8.5));
    // Triggering the action directly picks the effect without opening the popup menu.
    child<QToolButton>(QStringLiteral("effect-menu"))->menu()->findChild<QAction*>(QStringLiteral("effect-fireworks"))->trigger();

    std::optional<BroadcastBanner> shown;
    QObject observer;
    NotificationCenter::instance().observe(LinkNotification::didReceiveBroadcastBanner, &observer,
                                           [&](const Notification& n) { shown = n.object.value<BroadcastBanner>(); });
    QTest::mouseClick(send, Qt::LeftButton);
    // The local notification must already have arrived when the click returns, so there is no wait
    // here. The judge's copy travels over the link and is waited for below.
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->message, QStringLiteral("Go Team!"));
    EXPECT_EQ(shown->effect, AudienceEffect::fireworks);
    EXPECT_DOUBLE_EQ(shown->duration, 8.5);
    ASSERT_TRUE(judge->waitFor(MessageType::broadcastBanner));
    const auto atJudge = judge->payloads<message::BroadcastBanner>();
    // Exactly one banner may reach the judge. The test stops otherwise, since first() needs a list
    // that is not empty.
    ASSERT_EQ(atJudge.size(), 1);
    EXPECT_EQ(atJudge.first().banner.message, QStringLiteral("Go Team!"));
    EXPECT_EQ(atJudge.first().banner.effect, AudienceEffect::fireworks);
    EXPECT_DOUBLE_EQ(atJudge.first().banner.duration, 8.5);

    // The message goes; effect and duration stay for the next banner.
    EXPECT_TRUE(text->text().isEmpty());
    // With the text gone the button is disabled again, so a second click cannot send an empty
    // banner.
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(view_->selectedEffect(), AudienceEffect::fireworks);
    EXPECT_DOUBLE_EQ(view_->bannerDuration(), 8.5);
}
