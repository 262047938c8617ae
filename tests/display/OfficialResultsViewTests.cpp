// The live results board against a host controller on the loopback link:
// its cards, the athletes it remembers, its countdown layer and its banners.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <limits>

#include "DisplayTestSupport.h"
#include "../support/PublishingTestSupport.h"
#include "display/BannerLayer.h"
#include "display/BannerView.h"
#include "display/ConfettiBurst.h"
#include "display/CountdownLayer.h"
#include "display/EffectPalette.h"
#include "display/EffectView.h"
#include "display/EventScoreCard.h"
#include "display/FireworksCurtain.h"
#include "display/GoldStarsBurst.h"
#include "display/OfficialResultsView.h"
#include "display/SparkleSweep.h"

namespace corvexa {
namespace {

using namespace corvexa::testing;

// Runs the whole results board against a real host controller. Tests act on the host or post
// notifications, let the event loop deliver them, and then read the board's cards, countdown
// layer, banner layer and effect view. The effects read a clock that stands still, whereas a
// banner's hiding runs on real time, so those tests wait. Countdown ticks are given by calling
// onWarmupTick. Where something should happen the tests use waitUntil; where nothing should, they
// call settle and check that the state is unchanged.
const QString kDash = QStringLiteral("\u2014");
const QString kNoScore = kDash + QLatin1Char('.') + kDash;

// Gives each test a fresh host and a shown board of 1920 × 1080, with helpers to announce
// athletes, post countdowns and banners, and find out which layer is on top.
class BoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before makeHost, so that the host starts from the reset environment.
        resetHostEnvironment();
        host = makeHost();
        board = std::make_unique<OfficialResultsView>(*host);
        board->setEffectEnvironment(effects.environment);
        board->resize(1920, 1080);
        // The board's own one-second timer stays running, but its ticks are
        // the tests' to give (onWarmupTick): a busy machine that takes a
        // second between two checks must not tick a countdown under them.
        const_cast<QTimer&>(board->warmupTimer()).blockSignals(true);
        // isVisible is true only once the board itself is shown, and the layer checks depend on
        // it.
        board->show();
        settle();
    }
    void TearDown() override
    {
        // The board was built on a reference to the host, so it has to go first.
        board.reset();
        host.reset();
    }

    EventScoreCard* card(EventType event) const
    {
        for (EventScoreCard* c : board->cards())
            if (c->event() == event)
                return c;
        // Null when the event has no card. The tests use the result without a check, so they must
        // ask only for events of the current meet.
        return nullptr;
    }

    // The director puts the athlete up on the event (she joins the roster first if need be).
    void announce(const Athlete& athlete, EventType event)
    {
        QList<Athlete> roster = host->roster().athletes();
        // Matched by id, so an athlete who is already in the roster is not added a second time.
        if (std::none_of(roster.cbegin(), roster.cend(), [&](const Athlete& a) { return a.id == athlete.id; })) {
            roster.push_back(athlete);
            host->setAthletes(roster);
        }
        host->activateAthlete(athlete, event);
        // An assertion that fails in a helper leaves only the helper, not the calling test. Here
        // it keeps the next line from reading an empty state.
        ASSERT_TRUE(host->broadcastState().has_value());
        ASSERT_EQ(host->broadcastState()->currentAthleteID, athlete.id);
    }

    // The result two judges' entries make, finalized or not.
    static FinalResult result(const Athlete& athlete, EventType event, bool finalized)
    {
        // Carries no score. The value comes from the judges' entries that a test restores along
        // with it; this only says whose result it is and whether it is finalized.
        FinalResult r;
        r.id = QUuid::createUuid();
        r.athleteID = athlete.id;
        r.apparatus = event;
        r.isFinalized = finalized;
        return r;
    }

    void postCountdown(const QVariant& object)
    {
        // Takes any variant, so the same path serves good countdown objects and ones of the wrong
        // shape.
        NotificationCenter::instance().post(kStartWarmupTimerNotification, object);
    }

    static BroadcastBanner banner(AudienceEffect effect, double duration, const QString& message = QStringLiteral("Go!"))
    {
        // Every call makes a new id. The tests tell banners apart by it, even when message and
        // effect are the same.
        return BroadcastBanner{QUuid::createUuid(), message, effect, duration};
    }
    void postBanner(const BroadcastBanner& b)
    {
        // Posts the notification directly, without going through the host, so a test can choose
        // the id and any duration, NaN included.
        NotificationCenter::instance().post(LinkNotification::didReceiveBroadcastBanner, QVariant::fromValue(b));
    }

    // Whether the banner strip is what a viewer sees (and a click meets) where it stands.
    bool bannerOnTop() const
    {
        // childAt returns the deepest visible child at the point, which may be the strip inside
        // the layer, so descendants of the layer count too. It passes over widgets that are
        // transparent to the mouse.
        QWidget* hit = board->childAt(board->bannerLayer()->stripArea().center());
        return hit && (hit == board->bannerLayer() || board->bannerLayer()->isAncestorOf(hit));
    }
    // Whether a click in the middle of the board lands on the countdown layer.
    bool countdownOnTop() const
    {
        QWidget* hit = board->childAt(board->rect().center());
        return hit == board->countdownLayer();
    }

    // Declared before the board and so destroyed after it: members go in reverse order. The same
    // order keeps the host alive longer than the board.
    SeededEffects effects;
    std::unique_ptr<HostController> host;
    std::unique_ptr<OfficialResultsView> board;
};

// ---- Cards ------------------------------------------------------------------

TEST_F(BoardTest, FourEventsGiveTwoColumnsAndFiveGiveThree)
{
    ASSERT_EQ(board->cards().size(), 4);
    const auto cards = board->cards();
    // Two columns: cards 0 and 1 share a row, and card 2 starts the next one under card 0.
    EXPECT_EQ(cards.at(0)->geometry().top(), cards.at(1)->geometry().top());
    EXPECT_GT(cards.at(2)->geometry().top(), cards.at(0)->geometry().top());
    EXPECT_EQ(cards.at(2)->geometry().left(), cards.at(0)->geometry().left());
    QList<EventType> order;
    for (EventScoreCard* c : cards)
        order.push_back(c->event());
    EXPECT_EQ(order, host->scoringEvents());

    Meet meet = host->meet();
    // Six events but five cards: all-around is not scored as an event of its own and gets none.
    // Parallel bars therefore moves up to index 4.
    meet.events = {EventType::floor, EventType::pommelHorse, EventType::rings, EventType::vault, EventType::allAround,
                   EventType::parallelBars};
    host->setMeet(meet);
    // The number of cards is what shows that the board has taken in the new meet, so the test
    // waits for it before reading positions.
    ASSERT_TRUE(waitUntil([&] { return board->cards().size() == 5; }));
    const auto five = board->cards();
    // Three columns now: index 2 is still in the first row and index 3 opens the second.
    EXPECT_EQ(five.at(0)->geometry().top(), five.at(2)->geometry().top());
    EXPECT_GT(five.at(3)->geometry().top(), five.at(0)->geometry().top());
    EXPECT_EQ(five.at(4)->titleText(), QStringLiteral("P-BARS"));
    EXPECT_EQ(five.at(1)->titleText(), QStringLiteral("POMMEL"));
}

TEST_F(BoardTest, ACardShowsTheAnnouncedAthleteAndOnlyAFinalizedScore)
{
    for (EventScoreCard* c : board->cards()) {
        EXPECT_EQ(c->gymnastText(), kDash);
        EXPECT_EQ(c->scoreText(), kNoScore);
        EXPECT_FALSE(c->isScratched());
    }
    const Athlete ada = testAthlete(QStringLiteral("Ada"), QStringLiteral("Park"), {EventType::beam});
    const Athlete bea = testAthlete(QStringLiteral("Bea"), QStringLiteral("Quinn"), {EventType::beam});
    const Athlete cy = testAthlete(QStringLiteral("Cy"), QStringLiteral("Ross"), {EventType::beam});
    // All three join the roster at once, so announce finds them there and does not add them again.
    host->setAthletes({ada, bea, cy});
    announce(ada, EventType::beam);
    ASSERT_TRUE(waitUntil([&] { return card(EventType::beam)->gymnastText() == QStringLiteral("Ada Park"); }));
    EXPECT_EQ(card(EventType::beam)->scoreText(), kNoScore);
    EXPECT_EQ(card(EventType::vault)->gymnastText(), kDash);

    // An unfinalized result, and results of another athlete or event, are not
    // hers. They come back with a resumed meet: the results are rebuilt from
    // the judges' entries and keep whether they were finalized.
    restoreWith(*host, [&](MeetSnapshot& s) {
        s.scoreLogs = twoJudges(cy.id, EventType::beam, 9.3) + twoJudges(ada.id, EventType::beam, 9.1)
            + twoJudges(ada.id, EventType::vault, 9.4);
        // Three results that must not show on the beam card: Cy's is for another athlete, Ada's
        // beam is not finalized, and Ada's vault is for another event.
        s.finalResults = {result(cy, EventType::beam, true), result(ada, EventType::beam, false),
                          result(ada, EventType::vault, true)};
    });
    // The results must really have arrived. Otherwise the dash below would only show that there
    // was nothing to display.
    ASSERT_EQ(host->finals().list().size(), 3);
    ASSERT_TRUE(host->finals().hasFinal(cy.id, EventType::beam));
    ASSERT_TRUE(host->finals().hasFinal(ada.id, EventType::vault));
    // Ada's beam is a final of the results (two judges' scores), not one the board announced.
    ASSERT_NE(host->finals().find(ada.id, EventType::beam), nullptr);
    ASSERT_FALSE(host->finals().find(ada.id, EventType::beam)->isFinalized);
    // Nothing is expected to change, so there is no condition to wait for. The queued work is run
    // and the card is checked after it.
    settle();
    EXPECT_EQ(card(EventType::beam)->gymnastText(), QStringLiteral("Ada Park"));
    EXPECT_EQ(card(EventType::beam)->scoreText(), kNoScore);

    // Her score, once put on the board, is finalized and shows.
    host->publishAthleteScoreToBoard(ada.id, EventType::beam);
    // Both judges gave 9.1, and the card shows it with two places as 9.10.
    ASSERT_TRUE(waitUntil([&] { return card(EventType::beam)->scoreText() == QStringLiteral("9.10"); }));

    // The next athlete on beam takes the card; the other cards keep what they had.
    announce(bea, EventType::beam);
    ASSERT_TRUE(waitUntil([&] { return card(EventType::beam)->gymnastText() == QStringLiteral("Bea Quinn"); }));
    EXPECT_EQ(card(EventType::beam)->scoreText(), kNoScore);
    // Bea took Ada's place under the same event, so there is one entry and not two.
    EXPECT_EQ(board->lastAthleteByEvent().size(), 1);
}

TEST_F(BoardTest, OnlyAChangeOfTheAthleteIdIsNoticedAndIncompleteStatesAreSkipped)
{
    const Athlete ada = testAthlete(QStringLiteral("Ada"), QStringLiteral("Park"));
    announce(ada, EventType::beam);
    ASSERT_TRUE(waitUntil([&] { return board->lastAthleteByEvent().contains(EventType::beam); }));

    // The same athlete on another event: the id did not change.
    announce(ada, EventType::vault);
    settle();
    // The board watches the athlete's id and not the event. Ada's id was already current, so her
    // move to vault is not recorded.
    EXPECT_FALSE(board->lastAthleteByEvent().contains(EventType::vault));

    // A state without a name (as a resumed meet may bring) remembers nothing.
    BroadcastState nameless;
    // The id is new, so the change itself is noticed. Only the missing name keeps the floor from
    // getting an entry.
    nameless.currentAthleteID = QUuid::createUuid();
    nameless.currentEvent = EventType::floor;
    restoreWith(*host, [&](MeetSnapshot& s) { s.broadcastState = nameless; });
    ASSERT_EQ(host->broadcastState()->currentAthleteID, nameless.currentAthleteID);
    settle();
    // The one entry is still Ada on beam.
    EXPECT_EQ(board->lastAthleteByEvent().size(), 1);
}

TEST_F(BoardTest, ANewMeetLeavesNothingOfTheLastOneOnTheBoard)
{
    const Athlete ada = testAthlete(QStringLiteral("Ada"), QStringLiteral("Park"), {EventType::beam});
    const Athlete bea = testAthlete(QStringLiteral("Bea"), QStringLiteral("Quinn"), {EventType::vault});
    host->setAthletes({ada, bea});
    announce(ada, EventType::beam);
    announce(bea, EventType::vault);
    ASSERT_TRUE(waitUntil([&] {
        return card(EventType::beam)->gymnastText() == QStringLiteral("Ada Park")
            && card(EventType::vault)->gymnastText() == QStringLiteral("Bea Quinn");
    }));
    // Sixty seconds, so the banner cannot run out during the test and only the new meet can take
    // it away.
    postBanner(banner(AudienceEffect::confetti, 60, QStringLiteral("Well done Ada")));
    ASSERT_TRUE(waitUntil([&] { return board->banner().has_value(); }));

    // Announced just before New Meet: it never reaches the new meet's board.
    announce(ada, EventType::floor);
    // Follows the announcement with no turn of the event loop between them, so any work that it
    // queued is still waiting when the meet is reset.
    host->resetForNewMeet(QStringLiteral("New Meet"), GymnasticsProgram::wag);
    settle();
    EXPECT_TRUE(board->lastAthleteByEvent().isEmpty());
    EXPECT_FALSE(board->banner().has_value());
    // The cards are asked for again after the reset and not kept from before, since a change of
    // meet may build new ones.
    for (EventScoreCard* c : board->cards()) {
        EXPECT_EQ(c->gymnastText(), kDash) << rawValue(c->event()).toStdString();
        EXPECT_EQ(c->scoreText(), kNoScore);
    }

    // The new meet's own athletes show as before.
    const Athlete cy = testAthlete(QStringLiteral("Cy"), QStringLiteral("Ross"), {EventType::beam});
    // Shows that the reset cleared the board's memory without ending its watch on the host.
    announce(cy, EventType::beam);
    ASSERT_TRUE(waitUntil([&] { return card(EventType::beam)->gymnastText() == QStringLiteral("Cy Ross"); }));
}

TEST_F(BoardTest, AScoreFinalizedThroughTheHostReachesTheCard)
{
    Meet meet = testMeet(MeetPhase::live);
    host->setMeet(meet);
    Athlete ada = testAthlete(QStringLiteral("Ada"), QStringLiteral("Park"), {EventType::beam});
    host->setAthletes({ada});
    // Two judges' scores kept, and the final the host makes of them.
    restoreKeepingRoster(*host, [&](MeetSnapshot& s) { s.scoreLogs = twoJudges(ada.id, EventType::beam, 13.4666); });
    // Sets the live meet again after the restore, so that the publish below runs with it.
    host->setMeet(meet);
    host->publishAthleteScoreToBoard(ada.id, EventType::beam);
    ASSERT_TRUE(waitUntil([&] { return card(EventType::beam)->scoreText() == QStringLiteral("13.47"); }));
    // She was never announced in this test. Publishing the score alone is enough to bring her name
    // to the card.
    EXPECT_EQ(card(EventType::beam)->gymnastText(), QStringLiteral("Ada Park"));
}

// ---- Countdown ----------------------------------------------------------------

TEST_F(BoardTest, CountdownFromANumberIsAWarmUpInYellow)
{
    // A bare whole number is a number of seconds with no title, which makes it a warm-up. 90 s is
    // shown as 01:30.
    postCountdown(90);
    ASSERT_TRUE(waitUntil([&] { return board->warmupRunning(); }));
    EXPECT_EQ(board->timerTitle(), QStringLiteral("WARM UP"));
    EXPECT_TRUE(board->isWarmupMode());
    EXPECT_EQ(board->countdownLayer()->title(), QStringLiteral("WARM UP"));
    EXPECT_EQ(board->countdownLayer()->digitsText(), QStringLiteral("01:30"));
    EXPECT_EQ(board->countdownLayer()->digitsColor(), NamedColor::yellow());
    EXPECT_TRUE(board->countdownLayer()->isVisible());
    EXPECT_TRUE(countdownOnTop());
}

TEST_F(BoardTest, CountdownFromAMapUsesItsTitleAndWhiteDigits)
{
    postCountdown(QVariantMap{{QStringLiteral("seconds"), 300}, {QStringLiteral("title"), QStringLiteral("MEET START IN")}});
    ASSERT_TRUE(waitUntil([&] { return board->warmupRunning(); }));
    EXPECT_EQ(board->timerTitle(), QStringLiteral("MEET START IN"));
    EXPECT_FALSE(board->isWarmupMode());
    // 300 s is 5 full minutes, padded to two digits on both sides.
    EXPECT_EQ(board->countdownLayer()->digitsText(), QStringLiteral("05:00"));
    EXPECT_EQ(board->countdownLayer()->digitsColor(), QColor(Qt::white));

    // A map whose title is "WARM UP", or has no text title, is a warm-up; a new start replaces the running one.
    postCountdown(QVariantMap{{QStringLiteral("seconds"), 60}, {QStringLiteral("title"), 7}});
    // Waits for the new seconds and not for warmupRunning, which is already true from the first
    // countdown. The title 7 is not text, so the title falls back to "WARM UP".
    ASSERT_TRUE(waitUntil([&] { return board->warmupSeconds() == 60; }));
    EXPECT_TRUE(board->isWarmupMode());
    EXPECT_EQ(board->timerTitle(), QStringLiteral("WARM UP"));
    EXPECT_TRUE(board->warmupRunning());
}

TEST_F(BoardTest, ObjectsOfAnotherShapeStartNothing)
{
    // The type must match exactly. A string "90", 90.0 and true could all be converted to a
    // number, but none of them starts a countdown, and the same holds for the seconds inside a
    // map.
    const QVariant objects[] = {
        QVariant(),
        QVariant(QStringLiteral("90")),
        QVariant(90.0),
        QVariant(true),
        QVariant(QVariantMap{}),
        QVariant(QVariantMap{{QStringLiteral("title"), QStringLiteral("WARM UP")}}),
        QVariant(QVariantMap{{QStringLiteral("seconds"), QStringLiteral("300")}}),
        QVariant(QVariantMap{{QStringLiteral("seconds"), 300.0}}),
        QVariant(QVariantList{300}),
        QVariant::fromValue(banner(AudienceEffect::confetti, 5)),
    };
    for (const QVariant& object : objects) {
        postCountdown(object);
        // The event loop runs after each object, so a countdown that started late would be blamed
        // on the right one.
        settle();
        EXPECT_FALSE(board->warmupRunning()) << object.typeName();
    }
    // Checked once at the end, since a countdown started by any of the objects would have left the
    // layer showing.
    EXPECT_FALSE(board->countdownLayer()->isVisible());
}

TEST_F(BoardTest, CountdownTicksDownToZeroThenGoes)
{
    postCountdown(3);
    ASSERT_TRUE(waitUntil([&] { return board->warmupRunning(); }));
    // The first text is taken before any tick, so three ticks give four texts, from 00:03 down to
    // 00:00.
    QStringList shown{board->countdownLayer()->digitsText()};
    for (int i = 0; i < 3; ++i) {
        board->onWarmupTick();
        shown.push_back(board->countdownLayer()->digitsText());
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("00:03"), QStringLiteral("00:02"), QStringLiteral("00:01"),
                                  QStringLiteral("00:00")}));
    // Zero stays on the display for one tick. The fourth tick ends the countdown, so a start from
    // 3 takes four ticks in all.
    EXPECT_TRUE(board->countdownLayer()->isVisible());
    board->onWarmupTick();
    EXPECT_FALSE(board->warmupRunning());
    EXPECT_FALSE(board->countdownLayer()->isVisible());
    // Idle ticks change nothing.
    board->onWarmupTick();
    // The seconds stay at 0 and do not go negative, although the timer goes on ticking while
    // nothing runs.
    EXPECT_EQ(board->warmupSeconds(), 0);
    EXPECT_FALSE(board->warmupRunning());
    // The board's own timer fires every second for its whole life.
    EXPECT_TRUE(board->warmupTimer().isActive());
    // SetUp blocks only the timer's signals. The timer itself keeps running, so isActive and the
    // interval can still be read.
    EXPECT_EQ(board->warmupTimer().interval(), 1000);
}

// A banner and a countdown on the display together, whichever came first:
// the banner shows over the countdown at once, the countdown runs on under
// it, and the banner stays when the countdown ends; a click takes the banner
// away and leaves the countdown.
TEST_F(BoardTest, ABannerShowsOverARunningCountdown)
{
    // Both orders run on the same board, so each round has to end with no banner and no countdown
    // left for the next.
    for (const bool bannerFirst : {false, true}) {
        SCOPED_TRACE(bannerFirst ? "banner first" : "countdown first");
        // A failed assertion in this lambda leaves only the lambda, and the test goes on after it.
        const auto startCountdown = [&] {
            postCountdown(3);
            ASSERT_TRUE(waitUntil([&] { return board->warmupRunning(); }));
        };
        const auto sendBanner = [&] {
            // Goes through the host and not through postBanner, so the way from host to board is
            // covered too. Thirty seconds outlast the round.
            host->sendBroadcastBanner(QStringLiteral("Welcome!"), AudienceEffect::stars, 30);
            ASSERT_TRUE(waitUntil([&] { return board->banner().has_value(); }));
        };
        if (bannerFirst) {
            sendBanner();
            startCountdown();
        } else {
            startCountdown();
            sendBanner();
        }
        settle();
        EXPECT_TRUE(bannerOnTop()) << "the banner is seen over the countdown";
        EXPECT_TRUE(board->countdownLayer()->isVisible());
        EXPECT_EQ(board->bannerLayer()->bannerView()->message(), QStringLiteral("Welcome!"));

        board->onWarmupTick();
        // The countdown under the banner goes on: one tick takes it from 3 to 2.
        EXPECT_EQ(board->countdownLayer()->digitsText(), QStringLiteral("00:02"));
        EXPECT_TRUE(bannerOnTop());
        // With the tick above this makes four: 1, then 0, then the end.
        for (int i = 0; i < 3; ++i)
            board->onWarmupTick();
        EXPECT_FALSE(board->warmupRunning());
        EXPECT_TRUE(bannerOnTop()) << "the banner outlasts the countdown";

        // A click on a banner over a countdown takes the banner away only.
        startCountdown();
        // The layer was hidden when the first countdown ended and is shown again here. It must
        // come up under the banner that is already there.
        EXPECT_TRUE(bannerOnTop());
        // The point is the middle of the board, away from the strip near the bottom, so the whole
        // layer takes the click and not only the strip.
        QTest::mouseClick(board->bannerLayer(), Qt::LeftButton, {}, board->rect().center());
        settle();
        EXPECT_FALSE(board->banner().has_value());
        EXPECT_TRUE(board->warmupRunning());
        EXPECT_TRUE(countdownOnTop());
        // Four ticks end a countdown from 3, which leaves the board idle for the other order.
        for (int i = 0; i < 4; ++i)
            board->onWarmupTick();
        ASSERT_FALSE(board->warmupRunning());
    }
}

// ---- Banners ---------------------------------------------------------------------

TEST_F(BoardTest, ABannerShowsItsStripAndEffectAndGoesAfterItsDuration)
{
    host->sendBroadcastBanner(QStringLiteral("Great routine!"), AudienceEffect::confetti, 0.2);
    ASSERT_TRUE(waitUntil([&] { return board->banner().has_value(); }));
    EXPECT_EQ(board->banner()->message, QStringLiteral("Great routine!"));
    EXPECT_TRUE(board->bannerLayer()->isVisible());
    EXPECT_EQ(board->bannerLayer()->bannerView()->message(), QStringLiteral("Great routine!"));
    // The cast gives null for any other kind of view, so this checks both that there is an effect
    // and that it is confetti.
    ASSERT_NE(qobject_cast<ConfettiBurst*>(board->effectView()), nullptr);
    EXPECT_EQ(board->effectView()->duration(), 0.2);

    // The strip sits at the bottom, 48 points up, and the effect has the lower half behind it.
    const QRect strip = board->bannerLayer()->stripArea();
    // QRect::bottom() is the last row inside the rectangle, one less than the edge, hence the + 1.
    // The edge is at 1080 - 48 = 1032.
    EXPECT_EQ(strip.bottom() + 1, 1080 - 48);
    EXPECT_NEAR(strip.center().x(), 960, 1);
    const QRect area = board->bannerLayer()->effectArea();
    EXPECT_EQ(area.bottom() + 1, 1080 - 48);
    // (1080 - 8) / 2 - 48 = 488, with one pixel allowed for rounding.
    EXPECT_NEAR(area.height(), (1080 - 8) / 2 - 48, 1);
    EXPECT_EQ(area.width(), 1920);
    const EffectView* view = board->effectView();
    // The view's effect area is in its own coordinates. Adding the view's position brings it into
    // those of its parent, where the two can be compared.
    EXPECT_EQ(view->effectArea().translated(view->pos()), area);

    // The banner goes by a real delay of 0.2 s. The manual clock is never moved here, so the
    // hiding does not depend on it.
    ASSERT_TRUE(waitUntil([&] { return !board->banner().has_value(); }));
    EXPECT_EQ(board->effectView(), nullptr);
    // The layer is waited for separately, because it may still be visible for a while after the
    // banner value is gone.
    ASSERT_TRUE(waitUntil([&] { return !board->bannerLayer()->isVisible(); }));
}

TEST_F(BoardTest, ASecondBannerReplacesTheFirstAndOutlivesItsHide)
{
    // Short enough that its hide comes due during the test, while the second banner's does not.
    const BroadcastBanner first = banner(AudienceEffect::confetti, 0.15, QStringLiteral("First"));
    const BroadcastBanner second = banner(AudienceEffect::stars, 30, QStringLiteral("Second"));
    postBanner(first);
    ASSERT_TRUE(waitUntil([&] { return board->banner().has_value(); }));
    postBanner(second);
    // Compares ids, since a banner is already present and has_value would be true at once.
    ASSERT_TRUE(waitUntil([&] { return board->banner()->id == second.id; }));
    EXPECT_EQ(board->bannerLayer()->bannerView()->message(), QStringLiteral("Second"));
    ASSERT_NE(qobject_cast<GoldStarsBurst*>(board->effectView()), nullptr);
    // Past the first banner's due time its hide has found another banner.
    runEventLoopFor(300);
    // The 300 ms above are twice the first banner's 150 ms. Its hide may remove only the banner it
    // was set for, so the second must still be there.
    ASSERT_TRUE(board->banner().has_value());
    EXPECT_EQ(board->banner()->id, second.id);
}

TEST_F(BoardTest, AClickDismissesTheBanner)
{
    postBanner(banner(AudienceEffect::sparkle, 30));
    ASSERT_TRUE(waitUntil([&] { return board->banner().has_value(); }));
    QTest::mouseClick(board->bannerLayer(), Qt::LeftButton, {}, QPoint(200, 200));
    // Checked straight after the click with no turn of the event loop, so the banner has to go
    // within the click itself.
    EXPECT_FALSE(board->banner().has_value());
    EXPECT_EQ(board->effectView(), nullptr);
}

TEST_F(BoardTest, ObjectsThatAreNotBannersAndHostNoticesShowNothing)
{
    // The last object has a message but is a plain map and not a BroadcastBanner, so the field
    // name alone is not enough.
    for (const QVariant& object : {QVariant(), QVariant(QStringLiteral("Go!")), QVariant(5),
                                   QVariant(QVariantMap{{QStringLiteral("message"), QStringLiteral("Go!")}})})
        NotificationCenter::instance().post(LinkNotification::didReceiveBroadcastBanner, object);
    // A notice from the host is a different kind of message and must not appear as a banner.
    host->postSystemNotice(QStringLiteral("Saved"));
    settle();
    EXPECT_FALSE(board->banner().has_value());
    EXPECT_FALSE(board->bannerLayer()->isVisible());
}

TEST_F(BoardTest, ConfettiAndStarsRestartForANewBannerFireworksAndSparkleGoOn)
{
    struct Case {
        AudienceEffect effect;
        bool restarts;
    };
    const Case cases[] = {{AudienceEffect::confetti, true},
                          {AudienceEffect::stars, true},
                          {AudienceEffect::fireworks, false},
                          {AudienceEffect::sparkle, false}};
    for (const Case& c : cases) {
        const BroadcastBanner first = banner(c.effect, 20);
        postBanner(first);
        ASSERT_TRUE(waitUntil([&] { return board->banner() && board->banner()->id == first.id; }));
        // A QPointer turns null when its view is deleted. A plain pointer would keep the old
        // address, which a new view might be given, and the comparison below could then take the
        // two for the same.
        QPointer<EffectView> before = board->effectView();
        ASSERT_TRUE(before);
        EXPECT_TRUE(before->isStarted());

        const BroadcastBanner second = banner(c.effect, 40);
        postBanner(second);
        ASSERT_TRUE(waitUntil([&] { return board->banner()->id == second.id; }));
        EffectView* after = board->effectView();
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after != before.data(), c.restarts) << rawValue(c.effect).toStdString();
        // The second banner's duration of 40 applies in both cases: a new view is built with it,
        // and a view that goes on takes it over from 20.
        EXPECT_EQ(after->duration(), 40) << rawValue(c.effect).toStdString();
        EXPECT_EQ(after->effect(), c.effect);

        // Another effect always builds its own view.
        const BroadcastBanner other = banner(c.effect == AudienceEffect::sparkle ? AudienceEffect::fireworks
                                                                                   : AudienceEffect::sparkle,
                                             20);
        postBanner(other);
        ASSERT_TRUE(waitUntil([&] { return board->banner()->id == other.id; }));
        EXPECT_NE(board->effectView(), after);
        // Ends the round without a banner, so the next effect does not start over the view of this
        // one.
        board->dismissBanner();
    }

    // After the layer went away, the same effect starts afresh.
    const BroadcastBanner again = banner(AudienceEffect::fireworks, 20);
    postBanner(again);
    ASSERT_TRUE(waitUntil([&] { return board->banner() && board->banner()->id == again.id; }));
    auto* fireworks = qobject_cast<FireworksCurtain*>(board->effectView());
    ASSERT_NE(fireworks, nullptr);
    // Only the burst made at the start is there. The manual clock stands still, so a second burst
    // cannot come due and a count above 1 would mean that an earlier run was carried on.
    EXPECT_EQ(fireworks->simulation().burstTimes().size(), 1);
}

TEST_F(BoardTest, HugeNegativeAndNonFiniteDurationsAreBounded)
{
    const BroadcastBanner huge = banner(AudienceEffect::fireworks, 1e300);
    postBanner(huge);
    ASSERT_TRUE(waitUntil([&] { return board->banner().has_value(); }));
    // Time for a hide to come due if the huge value had been turned into a short or zero delay.
    runEventLoopFor(100);
    ASSERT_TRUE(board->banner().has_value()) << "a huge duration must not hide the banner at once";
    // Bounding happens where the duration is used, and the banner's own field is not rewritten.
    EXPECT_EQ(board->banner()->duration, 1e300) << "the banner keeps the value it came with";
    EXPECT_TRUE(board->effectView()->isAnimating());
    board->dismissBanner();

    for (double duration : {-5.0, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
        postBanner(banner(AudienceEffect::confetti, duration));
        // Nothing in this loop dismisses the banner. The wait ends once the value is gone and the
        // layer is hidden, so the next duration starts from an empty board.
        ASSERT_TRUE(waitUntil([&] { return !board->banner().has_value() && !board->bannerLayer()->isVisible(); }))
            << duration;
    }
}

} // namespace
} // namespace corvexa
