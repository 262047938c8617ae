// The awards window driven through its widgets: scope, mode, tabs, the team
// level, and the empty states.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <limits>

#include "ResultsTestSupport.h"
#include "printing/pages/AwardsPrintableSinglePage.h"
#include "results/AwardsCenterView.h"
#include "results/AwardsResultsView.h"
#include "results/AwardsSidebar.h"
#include "results/RankedList.h"
#include "results/ResultsWidgets.h"
#include "results/TeamAwards.h"
#include "results/TeamAwardsPrintPage.h"
#include "results/TeamAwardsResultsView.h"
#include "model/TeamStandings.h"
#include "printing/AwardPageSplit.h"
#include "model/Json.h"
#include "model/MeetSnapshotManager.h"

namespace corvexa::testing {
namespace {

class AwardsCenter : public GuiTest {
protected:
    // The window is really shown, because isVisible is false for a widget inside a window that is
    // not, and the tests ask that of the sidebar.
    std::unique_ptr<AwardsCenterView> open()
    {
        auto view = std::make_unique<AwardsCenterView>(ctx());
        view->resize(1000, 700);
        view->show();
        return view;
    }
    // Chooses the picker's entry with this text, as the director does.
    static void choose(QComboBox* picker, const QString& text)
    {
        // A fatal check inside a helper leaves only the helper, so after a missing entry the test
        // itself still goes on with the old choice.
        const int index = picker->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        picker->setCurrentIndex(index);
        // Qt sends activated only when a user picks an entry, and setCurrentIndex does not count
        // as that, so the signal is sent by hand.
        Q_EMIT picker->activated(index);
    }
    static QStringList items(const QComboBox* picker)
    {
        QStringList out;
        for (int i = 0; i < picker->count(); ++i)
            out.push_back(picker->itemText(i));
        return out;
    }
    // Gathers the athletes of all sections into one set. Order, places and sections are lost, so
    // this answers only who is shown.
    static QSet<QUuid> shownAthletes(const AwardsResultsView* view)
    {
        QSet<QUuid> ids;
        for (const AwardGroup& g : view->sections())
            for (const RankedAthlete& r : g.rows)
                ids.insert(r.athlete().id);
        return ids;
    }
    // Covers only the level on display, and only athletes who are part of a team there.
    static QSet<QUuid> teamAthletes(const TeamAwardsResultsView* view)
    {
        QSet<QUuid> ids;
        for (const TeamAwardEntry& e : view->shownEntries())
            for (const RankedAthlete& r : e.athletes)
                ids.insert(r.athlete().id);
        return ids;
    }
    static QSet<QUuid> ids(const QList<Athlete>& athletes)
    {
        QSet<QUuid> out;
        for (const Athlete& a : athletes)
            out.insert(a.id);
        return out;
    }
};

TEST_F(AwardsCenter, OpensOnTheAllAroundOfTheFullMeetWithoutAScopeSectionWhenThereAreNoSessions)
{
    host().setAthletes({athlete(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("4"),
                                QStringLiteral("Junior"))});
    auto view = open();
    EXPECT_EQ(view->selectedTab(), AwardsCenterTab::individual);
    EXPECT_EQ(view->selectedMode(), AwardsMode::allAround());
    EXPECT_EQ(view->awardsScope(), AwardsScope::fullMeet());
    EXPECT_FALSE(view->sidebar()->scopeSection()->isVisible());
    QStringList rows;
    for (QPushButton* row : view->sidebar()->rows())
        rows.push_back(row->text());
    EXPECT_EQ(rows, (QStringList{QStringLiteral("All-Around"), QStringLiteral("Vault"), QStringLiteral("Bars"),
                                 QStringLiteral("Beam"), QStringLiteral("Floor")}));
    EXPECT_EQ(view->resultsView()->title(), QStringLiteral("All-Around Awards"));
    // There is an athlete but no score, so there is nothing to rank and nothing to print.
    EXPECT_TRUE(view->resultsView()->isShowingEmptyState());
    EXPECT_FALSE(view->resultsView()->printButton()->isEnabled());

    // An event row chooses that event.
    QTest::mouseClick(view->sidebar()->rows().at(1), Qt::LeftButton);
    // Row 0 is the all-around, so the events start at row 1.
    EXPECT_EQ(view->selectedMode(), AwardsMode::forEvent(EventType::vault));
    EXPECT_EQ(view->resultsView()->title(), QStringLiteral("Vault Awards"));
}

TEST_F(AwardsCenter, EventRowsComeFromTheScoringEvents)
{
    Meet meet = host().meet();
    // Neither of these is an event that can be scored. With no others in the meet, the sidebar
    // shows the same four events as in the test above.
    meet.events = {EventType::allAround, EventType::unassigned};
    host().setMeet(meet);
    auto view = open();
    QStringList rows;
    for (QPushButton* row : view->sidebar()->rows())
        rows.push_back(row->text());
    EXPECT_EQ(rows, (QStringList{QStringLiteral("All-Around"), QStringLiteral("Vault"), QStringLiteral("Bars"),
                                 QStringLiteral("Beam"), QStringLiteral("Floor")}));
}

TEST_F(AwardsCenter, SessionScopeLimitsBothTabsAndFallsBackWhenTheSessionGoes)
{
    SmallMeet meet(host());
    auto view = open();
    AwardsSidebar* sidebar = view->sidebar();
    ASSERT_TRUE(sidebar->scopeSection()->isVisible());
    EXPECT_EQ(items(sidebar->scopePicker()),
              (QStringList{QStringLiteral("Full Meet"), QStringLiteral("Session 1"), QStringLiteral("Session 2")}));
    QTest::mouseClick(sidebar->rows().at(1), Qt::LeftButton); // vault

    choose(sidebar->scopePicker(), QStringLiteral("Session 2"));
    EXPECT_EQ(view->awardsScope(), AwardsScope::session(meet.session2.id));
    EXPECT_EQ(view->resultsView()->title(), QStringLiteral("Vault Awards – Session 2"));
    // The individual list takes in both levels of the session, while the team tab below shows only
    // those of level 10.
    EXPECT_EQ(shownAthletes(view->resultsView()), ids(meet.beta10 + meet.betaBronze));

    QTest::mouseClick(view->tabButton(AwardsCenterTab::team), Qt::LeftButton);
    EXPECT_EQ(view->selectedTab(), AwardsCenterTab::team);
    ASSERT_NE(view->teamView(), nullptr);
    // Bronze is offered as a level although its two athletes make no team; the levels follow the
    // athletes in scope, not the teams.
    EXPECT_EQ(view->teamView()->levels(), (QStringList{QStringLiteral("10"), QStringLiteral("Bronze")}));
    EXPECT_EQ(teamAthletes(view->teamView()), ids(meet.beta10));

    // The session is deleted while the window is open: both tabs show the full meet.
    host().setSessions({meet.session1});
    // The team view is fetched anew on each try, since it may be absent or replaced while the
    // window catches up. Three levels, 10, 9 and Bronze, show that the full meet is back.
    ASSERT_TRUE(waitUntil([&] { return view->teamView() && view->teamView()->levels().size() == 3; }));
    // The chosen scope keeps the id of the deleted session; only what is shown falls back to the
    // full meet. The picker has no entry for that id, hence the index of -1 below.
    EXPECT_EQ(view->awardsScope(), AwardsScope::session(meet.session2.id));
    EXPECT_EQ(sidebar->scopePicker()->currentIndex(), -1);
    ASSERT_EQ(view->teamView()->shownEntries().size(), 2);
    EXPECT_EQ(view->teamView()->shownEntries().at(0).club, QStringLiteral("Alpha"));
    EXPECT_EQ(teamAthletes(view->teamView()), ids(meet.alpha10 + meet.beta10));
    QTest::mouseClick(view->tabButton(AwardsCenterTab::individual), Qt::LeftButton);
    EXPECT_EQ(view->resultsView()->title(), QStringLiteral("Vault Awards"));
    // The individual tab was hidden when the session went, and must show the twelve scored
    // athletes of the whole meet when it comes back.
    EXPECT_EQ(shownAthletes(view->resultsView()).size(), 12);
}

TEST_F(AwardsCenter, TeamTabOpensOnTheFirstLevelAndKeepsTheLevelPicked)
{
    SmallMeet meet(host());
    auto view = open();
    QTest::mouseClick(view->tabButton(AwardsCenterTab::team), Qt::LeftButton);
    TeamAwardsResultsView* team = view->teamView();
    ASSERT_NE(team, nullptr);
    EXPECT_EQ(items(team->levelPicker()),
              (QStringList{QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("Bronze")}));
    EXPECT_EQ(team->shownLevel(), QStringLiteral("10"));
    EXPECT_EQ(team->levelPicker()->currentText(), QStringLiteral("10"));
    ASSERT_EQ(team->shownEntries().size(), 2);
    EXPECT_EQ(team->shownEntries().at(0).club, QStringLiteral("Alpha"));
    // The team total is the sum of its three athletes, 9.5 + 9.4 + 9.3 = 28.2, which puts Alpha
    // above Beta.
    EXPECT_DOUBLE_EQ(team->shownEntries().at(0).total, 9.5 + 9.4 + 9.3);

    choose(team->levelPicker(), QStringLiteral("Bronze"));
    EXPECT_EQ(view->selectedTeamLevel(), QStringLiteral("Bronze"));
    // From here on the team view is asked for again after the pick and not reached through the
    // earlier pointer, so the checks hold even if the pick put a new widget in its place.
    ASSERT_NE(view->teamView(), nullptr);
    EXPECT_EQ(view->teamView()->shownLevel(), QStringLiteral("Bronze"));
    EXPECT_TRUE(view->teamView()->isShowingEmptyState()); // two Beta athletes: no team
    auto* headline = view->teamView()->findChild<QLabel*>(QStringLiteral("team-level-empty-headline"));
    ASSERT_NE(headline, nullptr);
    EXPECT_EQ(headline->text(), QStringLiteral("No team awards for Level Bronze"));

    QTest::mouseClick(view->tabButton(AwardsCenterTab::individual), Qt::LeftButton);
    // Picks bars while the individual tab is open. The level and the event are kept apart, so
    // returning to the team tab must find Bronze again and leave the event as it is.
    QTest::mouseClick(view->sidebar()->rows().at(2), Qt::LeftButton);
    QTest::mouseClick(view->tabButton(AwardsCenterTab::team), Qt::LeftButton);
    EXPECT_EQ(view->teamView()->shownLevel(), QStringLiteral("Bronze"));
    EXPECT_EQ(view->selectedMode(), AwardsMode::forEvent(EventType::bars));
}

TEST_F(AwardsCenter, TeamTabEmptyStateWhenNoClubHasATeam)
{
    MeetBuilder b(host());
    // Two athletes, one short of the three that make a team.
    for (int i = 0; i < 2; ++i)
        b.score(b.add(athlete(QStringLiteral("A%1").arg(i), QStringLiteral("X"), QStringLiteral("Solo"),
                              QStringLiteral("4"), QStringLiteral("Junior"))),
                EventType::vault, 9.0);
    b.apply();
    auto view = open();
    view->setSelectedTab(AwardsCenterTab::team);
    EXPECT_TRUE(view->isShowingTeamEmptyState());
    // While the empty state covers the whole tab there is no team view, so callers have to expect
    // a null pointer here.
    EXPECT_EQ(view->teamView(), nullptr);
    auto* headline = view->findChild<QLabel*>(QStringLiteral("team-awards-empty-headline"));
    ASSERT_NE(headline, nullptr);
    EXPECT_EQ(headline->text(), QStringLiteral("No team awards available"));

    // A third scored athlete of the club makes a team, shown at once.
    Athlete third = athlete(QStringLiteral("A2"), QStringLiteral("X"), QStringLiteral("Solo"), QStringLiteral("4"),
                            QStringLiteral("Junior"));
    QList<Athlete> roster = host().roster().athletes();
    roster.push_back(third);
    // The athlete joins the roster before the result is applied. The club then has 9.0, 9.0 and
    // 8.0, enough for its first team.
    host().setAthletes(roster);
    host().applyFinalResult(third.id, EventType::vault, QUuid(), 8.0, 0);
    ASSERT_TRUE(waitUntil([&] { return !view->isShowingTeamEmptyState(); }));
    ASSERT_NE(view->teamView(), nullptr);
    EXPECT_EQ(view->teamView()->shownLevel(), QStringLiteral("4"));
    EXPECT_EQ(view->teamView()->shownEntries().size(), 1);
}

TEST_F(AwardsCenter, ScoresArrivingWhileOpenShowAtOnceWithMedalPlaces)
{
    auto view = open();
    QTest::mouseClick(view->sidebar()->rows().at(1), Qt::LeftButton); // vault
    EXPECT_TRUE(view->resultsView()->isShowingEmptyState());
    // Filled in only after the window has opened, so the scores reach it as changes and are not
    // there from the start.
    SmallMeet meet(host());
    ASSERT_TRUE(waitUntil([&] { return !view->resultsView()->isShowingEmptyState(); }));
    EXPECT_TRUE(view->resultsView()->printButton()->isEnabled());
    const QList<AwardGroup>& sections = view->resultsView()->sections();
    QStringList titles;
    for (const AwardGroup& g : sections)
        titles.push_back(g.title);
    // The sections go by age category first and then by level, which puts Senior – Level 10 at
    // index 2, the one looked at below.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Junior – Level 9"), QStringLiteral("Junior – Level Bronze"),
                                   QStringLiteral("Senior – Level 10")}));
    // The list: a header row per section, then its athletes. The places in
    // the Senior – Level 10 section (9.5, 9.4, 9.4, 9.3, 9.3, 9.2): equal
    // scores share one, so gold, two silvers, 4, 4 and 6.
    RankedListView* list = view->resultsView()->list();
    // Stops the test as soon as the model breaks the rules of Qt's item models. It is attached
    // before the next score, so it also watches the change that score makes.
    QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(list->headers(), titles);
    const QList<ListedGroup> listed = listedGroups(*list);
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed.at(2).places, (QStringList{QString::fromUtf16(u"\U0001F947"), QString::fromUtf16(u"\U0001F948"),
                                                QString::fromUtf16(u"\U0001F948"), QStringLiteral("4"),
                                                QStringLiteral("4"), QStringLiteral("6")}));
    EXPECT_EQ(listed.at(2).names.first(), QStringLiteral("Alpha1 OfAlpha"));
    EXPECT_EQ(listed.at(2).scores.first(), QStringLiteral("9.50"));

    // A new score while open changes the rows in place: the list is not
    // made anew, so where the director scrolled to stays.
    QSignalSpy resets(list->model(), &QAbstractItemModel::modelReset);
    // This athlete already leads with 9.5, so the result changes the score shown but not the
    // order. The spy was set up after the first fill and counts only what happens from here on.
    host().applyFinalResult(meet.alpha10.at(0).id, EventType::vault, QUuid(), 9.6, 0);
    ASSERT_TRUE(waitUntil([&] { return listedGroups(*list).at(2).scores.first() == QStringLiteral("9.60"); }));
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(view->resultsView()->list(), list);
}

TEST_F(AwardsCenter, AScoreMovesOnlyItsAthletesRowAndTheListReadsAsOneMadeAnew)
{
    SmallMeet meet(host());
    auto view = open();
    // Builds a second view from the host's present results and compares it with the open one. The
    // open list has been changed step by step and the new one worked out at once, so a step that
    // went wrong shows up as a difference.
    const auto compareWithFresh = [&](const AwardsMode& mode) {
        AwardsResultsView fresh(ctx(), mode, std::nullopt);
        const QList<ListedGroup> shown = listedGroups(*view->resultsView()->list());
        const QList<ListedGroup> made = listedGroups(*fresh.list());
        ASSERT_EQ(shown.size(), made.size());
        for (qsizetype g = 0; g < shown.size(); ++g) {
            EXPECT_EQ(shown.at(g).header, made.at(g).header);
            EXPECT_EQ(shown.at(g).places, made.at(g).places);
            EXPECT_EQ(shown.at(g).names, made.at(g).names);
            EXPECT_EQ(shown.at(g).scores, made.at(g).scores);
        }
        // Also compares the view's own sections with the headers in its list, two things that have
        // to be kept in step.
        QStringList titles;
        for (const AwardGroup& group : view->resultsView()->sections())
            titles.push_back(group.title);
        EXPECT_EQ(titles, view->resultsView()->list()->headers());
    };
    struct Counts {
        int resets = 0, inserted = 0, removed = 0, changed = 0;
    };
    Counts counts;
    // Starts the counts again for the list shown now. Earlier connections are not dropped, so it
    // must be called once for each list and after the event has been chosen: a second call on the
    // same model would count each signal twice.
    const auto watch = [&] {
        QAbstractItemModel* model = view->resultsView()->list()->model();
        counts = {};
        QObject::connect(model, &QAbstractItemModel::modelReset, view.get(), [&] { ++counts.resets; });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, view.get(), [&] { ++counts.inserted; });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, view.get(), [&] { ++counts.removed; });
        QObject::connect(model, &QAbstractItemModel::dataChanged, view.get(), [&] { ++counts.changed; });
    };
    // Lets the waiting events run, among them the redraw that the results have asked for.
    const auto settle = [&] { QCoreApplication::processEvents(); };

    QTest::mouseClick(view->sidebar()->rows().at(1), Qt::LeftButton); // vault
    settle();
    watch();
    // Last of Senior – Level 10 to first, then first to last: the rows
    // between shift, none comes or goes, and the medals follow the places.
    host().applyFinalResult(meet.beta10.at(2).id, EventType::vault, QUuid(), 9.55, 0);
    // The 9.55 just beats the leading 9.5, so the athlete with 9.2 goes from sixth place to first.
    settle();
    compareWithFresh(AwardsMode::forEvent(EventType::vault));
    EXPECT_EQ(listedGroups(*view->resultsView()->list()).at(2).names.first(), QStringLiteral("Beta3 OfBeta"));
    // Takes the former leader from 9.5 to 8.0, below all the others in the division. The events
    // are not run until the next result is in too.
    host().applyFinalResult(meet.alpha10.at(0).id, EventType::vault, QUuid(), 8.0, 0);
    // Two changes in one turn are shown in one go.
    host().applyFinalResult(meet.gamma9.at(2).id, EventType::vault, QUuid(), 9.9, 0);
    settle();
    compareWithFresh(AwardsMode::forEvent(EventType::vault));
    // The two updates hold three moves. The first sends one change for its move and one for the
    // places below, the second two and one, which makes the five changes expected below.
    EXPECT_EQ(counts.resets, 0);
    EXPECT_EQ(counts.inserted, 0);
    EXPECT_EQ(counts.removed, 0);
    // One change per move, and per update one telling that places below
    // may have changed with it (a tie made or broken).
    EXPECT_EQ(counts.changed, 5);

    // Bars: the first score makes the division's section; the next athlete
    // of the division comes in as one row.
    QTest::mouseClick(view->sidebar()->rows().at(2), Qt::LeftButton);
    settle();
    // Nobody has a bars score yet, so this one brings in a header as well as a row.
    host().applyFinalResult(meet.alpha10.at(1).id, EventType::bars, QUuid(), 9.1, 0);
    settle();
    compareWithFresh(AwardsMode::forEvent(EventType::bars));
    // Called only now that the section exists, so the single insertion counted below is the second
    // athlete's row and not the header.
    watch();
    host().applyFinalResult(meet.alpha10.at(2).id, EventType::bars, QUuid(), 9.2, 0);
    settle();
    compareWithFresh(AwardsMode::forEvent(EventType::bars));
    EXPECT_EQ(counts.resets, 0);
    EXPECT_EQ(counts.inserted, 1);
    EXPECT_EQ(listedGroups(*view->resultsView()->list()).at(0).names,
              (QStringList{QStringLiteral("Alpha3 OfAlpha"), QStringLiteral("Alpha2 OfAlpha")}));
}

// Several athletes change between two redraws (finals handled in one turn
// of the event loop), mostly in one division, in random turns. After each
// redraw every tab reads as a list made afresh and as the printed pages:
// each moved row shows its own athlete and score, whatever moved after it.
TEST_F(AwardsCenter, ManyChangesBetweenTwoRedrawsListAsAListMadeAfresh)
{
    // Three divisions over two levels and three clubs; a quarter of the
    // athletes not yet scored on vault, so that their first final puts a row in.
    MeetBuilder b(host());
    struct Division {
        QString category, level;
    };
    const QList<Division> divisions{{QStringLiteral("Junior"), QStringLiteral("4")},
                                    {QStringLiteral("Senior"), QStringLiteral("4")},
                                    {QStringLiteral("Junior"), QStringLiteral("5")}};
    const QStringList clubs{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    const QList<EventType> events{EventType::vault, EventType::bars, EventType::beam, EventType::floor};
    const QList<double> values{8.9, 9.0, 9.2, 9.2, 9.4, 9.6, 9.8}; // ties among them
    QList<QList<Athlete>> byDivision(divisions.size());
    // The fixed seed gives the same sequence on each run, so a step that fails can be reached
    // again.
    QRandomGenerator random(5151);
    for (qsizetype d = 0; d < divisions.size(); ++d)
        for (int i = 0; i < 8; ++i) {
            // The clubs take turns, so the eight athletes of a division are split 3, 3 and 2.
            // Level 4 has two divisions and gives each club enough for a team; at level 5 Gamma
            // has only two athletes and none.
            const Athlete a = b.add(athlete(QStringLiteral("D%1N%2").arg(d).arg(i), QStringLiteral("Of%1").arg(d),
                                            clubs.at(i % clubs.size()), divisions.at(d).level,
                                            divisions.at(d).category));
            for (EventType e : events)
                if (e != EventType::vault || i % 4 != 3)
                    b.score(a, e, values.at(random.bounded(int(values.size()))));
            byDivision[d].push_back(a);
        }
    b.apply();

    // What a ranked list or the printed divisions read: headers, then
    // "place name score" lines.
    const auto listed = [](const RankedListView& list) {
        // The lists and the printed pages are turned into text of the same form, header lines
        // followed by place, name and score, so that the two can be compared directly.
        QStringList lines; // joined into one text, which a failure prints whole
        for (const ListedGroup& g : listedGroups(list)) {
            lines.push_back(g.header);
            for (qsizetype i = 0; i < g.names.size(); ++i)
                lines.push_back(g.places.at(i) + u' ' + g.names.at(i) + u' ' + g.scores.at(i));
        }
        return lines.join(u'\n').toStdString();
    };
    const auto printed = [](const AwardDivisions& pages) {
        QStringList lines;
        // A division may run over several pages; its parts are joined first, so that it reads as
        // one section like the one on screen.
        for (const AwardSection& section : wholeSections(pages)) {
            lines.push_back(section.title);
            for (qsizetype i = 0; i < section.rows.size(); ++i)
                lines.push_back(pages::AwardsPrintableSinglePage::placeLabel(section, i) + u' '
                                + section.rows.at(i).athlete().firstName + u' ' + section.rows.at(i).athlete().lastName
                                + u' ' + QString::number(section.rows.at(i).score, 'f', 2));
        }
        return lines.join(u'\n').toStdString();
    };
    const auto teamLines = [](const QList<TeamAwardEntry>& entries) {
        QStringList lines;
        for (const TeamAwardEntry& e : entries) {
            QString line = e.club + u' ' + QString::number(e.total, 'f', 2);
            for (const RankedAthlete& r : e.athletes)
                line += u' ' + r.athlete().firstName + u'=' + QString::number(r.score, 'f', 2);
            lines.push_back(line);
        }
        return lines;
    };
    // What a team view draws: each team row's labels, in the order of the list.
    const auto drawnTeams = [](const TeamAwardsResultsView& team) {
        QStringList rows;
        // Goes through the layout and not through the child widgets, because the layout holds the
        // order on screen, whatever order the rows were made in. Items without a widget, such as
        // stretches, are skipped.
        QLayout* list = team.findChild<QWidget*>(QStringLiteral("team-rows"))->layout();
        for (int i = 0; i < list->count(); ++i)
            if (QWidget* row = list->itemAt(i)->widget()) {
                QStringList texts;
                for (const QLabel* label : row->findChildren<QLabel*>())
                    texts.push_back(label->text());
                rows.push_back(texts.join(u'|'));
            }
        return rows;
    };
    // One turn: two to four athletes of one division change (one turn in
    // four, of any division), each by a final on one of the events.
    const auto turn = [&](const std::optional<EventType>& only) {
        QList<Athlete> pool = byDivision.at(random.bounded(int(byDivision.size())));
        if (random.bounded(4) == 0)
            pool = byDivision.at(0) + byDivision.at(1) + byDivision.at(2);
        // bounded(3) gives 0, 1 or 2, so a turn has two to four changes.
        const int count = 2 + random.bounded(3);
        for (int k = 0; k < count && !pool.isEmpty(); ++k) {
            // Takes the athlete out of the pool, so nobody is drawn twice in one turn.
            const Athlete a = pool.takeAt(random.bounded(int(pool.size())));
            // The vault list passes its own event, so each result matters to it. The all-around
            // mode has no event, and any of the four may be drawn.
            const EventType e = only ? *only : events.at(random.bounded(int(events.size())));
            host().applyFinalResult(a.id, e, QUuid(), values.at(random.bounded(int(values.size()))), 0);
        }
        QCoreApplication::processEvents(); // one redraw for them all
    };

    auto view = open();
    for (const AwardsMode& mode : {AwardsMode::forEvent(EventType::vault), AwardsMode::allAround()}) {
        SCOPED_TRACE(mode.isAllAround() ? "all-around" : "vault");
        view->setSelectedMode(mode);
        QCoreApplication::processEvents();
        AwardsResultsView* shown = view->resultsView();
        ASSERT_EQ(shown->mode(), mode);
        // Set up for each mode after its first redraw, so that filling the list for a new mode is
        // not counted as a reset.
        QSignalSpy resets(shown->list()->model(), &QAbstractItemModel::modelReset);
        for (int step = 0; step < 30; ++step) {
            turn(mode.event);
            // Comes first in the checks of a step, because the ones after it use the pointer taken
            // before the loop.
            ASSERT_EQ(view->resultsView(), shown);
            AwardsResultsView fresh(ctx(), mode, std::nullopt);
            // Three readings must agree at each step: the list that followed the changes, one made
            // from scratch and the division pages meant for print.
            ASSERT_EQ(listed(*shown->list()), listed(*fresh.list())) << "step " << step;
            ASSERT_EQ(listed(*shown->list()), printed(shown->groupedResults())) << "step " << step;
        }
        EXPECT_EQ(resets.size(), 0); // the rows followed the changes one by one
    }

    QTest::mouseClick(view->tabButton(AwardsCenterTab::team), Qt::LeftButton);
    QCoreApplication::processEvents();
    for (const QString& level : {QStringLiteral("4"), QStringLiteral("5")}) {
        SCOPED_TRACE(level.toStdString());
        view->setSelectedTeamLevel(level);
        QCoreApplication::processEvents();
        for (int step = 0; step < 20; ++step) {
            turn(std::nullopt);
            TeamAwardsResultsView* team = view->teamView();
            ASSERT_NE(team, nullptr);
            TeamAwardsResultsView fresh(ctx(), std::nullopt, level);
            ASSERT_EQ(team->shownLevel(), level);
            ASSERT_EQ(team->levels(), fresh.levels());
            // Compares the text really drawn in the rows. The check after it compares the entries
            // behind them with the host's own results, so that a row left with old text and a
            // wrong total are told apart.
            ASSERT_EQ(drawnTeams(*team), drawnTeams(fresh)) << "step " << step;
            ASSERT_EQ(teamLines(team->shownEntries()),
                      teamLines(host().results().teamAwards(std::nullopt).value(level)))
                << "step " << step;
        }
    }
}

// Finals no judge device could bring about: handed to the host below 0 or
// not a number, or made from a snapshot file whose two entries add up past
// any number. The host keeps none of them (the score rule gives 0 where the
// entries give no finite score), so the meet's snapshot can still be
// written, and the screen, a list made afresh and the printed pages rank
// the athlete alike.
TEST_F(AwardsCenter, FinalsNoDeviceCouldBringAboutRankAlikeOnScreenAndOnPaper)
{
    MeetBuilder b(host());
    const Athlete ann = b.add(athlete(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("Club"),
                                      QStringLiteral("4"), QStringLiteral("Junior")));
    const Athlete bea = b.add(athlete(QStringLiteral("Bea"), QStringLiteral("Moe"), QStringLiteral("Club"),
                                      QStringLiteral("4"), QStringLiteral("Junior")));
    b.score(ann, EventType::vault, 9.1);
    b.score(bea, EventType::vault, 9.3);
    b.apply();
    auto view = open();
    view->setSelectedMode(AwardsMode::forEvent(EventType::vault));
    QCoreApplication::processEvents();

    // "place name score" lines under their headers.
    const auto lines = [](const QList<ListedGroup>& groups) {
        QStringList out;
        for (const ListedGroup& g : groups) {
            out.push_back(g.header);
            for (qsizetype i = 0; i < g.names.size(); ++i)
                out.push_back(g.places.at(i) + u' ' + g.names.at(i) + u' ' + g.scores.at(i));
        }
        return out.join(u'\n').toStdString();
    };
    const auto printed = [](const AwardDivisions& pages) {
        QList<ListedGroup> groups;
        for (const AwardSection& section : wholeSections(pages)) {
            groups.push_back({section.title, {}, {}, {}, {}});
            for (qsizetype i = 0; i < section.rows.size(); ++i) {
                const RankedAthlete& row = section.rows.at(i);
                groups.last().places.push_back(pages::AwardsPrintableSinglePage::placeLabel(section, i));
                groups.last().names.push_back(row.athlete().firstName + u' ' + row.athlete().lastName);
                groups.last().scores.push_back(QString::number(row.score, 'f', 2));
            }
        }
        return groups;
    };
    // Runs the waiting redraw and then expects the same text from the open list, a list made
    // afresh and the printed divisions.
    const auto expectShown = [&](const std::string& expected) {
        QCoreApplication::processEvents();
        AwardsResultsView* shown = view->resultsView();
        AwardsResultsView fresh(ctx(), shown->mode(), std::nullopt);
        EXPECT_EQ(lines(listedGroups(*shown->list())), expected);
        EXPECT_EQ(lines(listedGroups(*fresh.list())), expected);
        EXPECT_EQ(lines(printed(shown->groupedResults())), expected);
    };
    const std::string before = "Junior – Level 4\n🥇 Bea Moe 9.30\n🥈 Ann Lee 9.10";
    expectShown(before);

    // Neither value may replace the 9.1 already there, and neither may take it away: the list
    // reads exactly as before.
    for (const double score : {-2.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(score);
        host().applyFinalResult(ann.id, EventType::vault, QUuid(), score, 0);
        expectShown(before); // refused: Ann keeps her result
    }

    MeetSnapshot snapshot = host().makeSnapshot();
    // Removes Ann's own entries first, so that her score rests only on the two added below. Each
    // 1e308 is a number a double can hold, but their sum of 2e308 is above its largest, about
    // 1.8e308, and becomes infinite.
    snapshot.scoreLogs.removeIf([&](const ScoreLog& l) { return l.athleteID == ann.id; });
    snapshot.scoreLogs += judgeEntry(ann.id, EventType::vault, 1e308, QStringLiteral("J1"), 5000);
    snapshot.scoreLogs += judgeEntry(ann.id, EventType::vault, 1e308, QStringLiteral("J2"), 5001);
    // The order counts: the snapshot has to be written before the host looks for one, and the host
    // has to have looked before it resumes.
    ASSERT_TRUE(MeetSnapshotManager().save(snapshot));
    host().checkRecoverableMeet();
    host().resumeFromSnapshot();
    // Both athletes are back in the roster, so when Ann is missing from the list below it is
    // because she has no final, not because she was lost.
    ASSERT_EQ(host().roster().athletes().size(), 2);
    // Judged, with no score the rule gives: no final, so no place (no medal
    // at 0.00), as in every other list.
    expectShown("Junior – Level 4\n🥇 Bea Moe 9.30");
    for (const FinalResult& result : host().finals().list())
        EXPECT_TRUE(std::isfinite(result.finalScore) && result.finalScore >= 0) << result.finalScore;
    // Writing the meet must still work after resuming. JSON has no way to write infinity or
    // not-a-number, so one such final kept by the host would spoil the whole snapshot.
    EXPECT_NO_THROW(encodeText(host().makeSnapshot()));
}

// Team standings kept between final results against the host's teams
// worked out afresh, level by level, after each of many random results.
TEST_F(AwardsCenter, TeamStandingsFollowFinalResultsAsTheHostWorksThemOut)
{
    SmallMeet meet(host());
    // Most results go to level 10's two teams, so that their totals often tie.
    const QList<Athlete> everyone = host().roster().athletes() + meet.alpha10 + meet.beta10 + meet.alpha10 + meet.beta10;
    // Each athlete of level 10 stands in the list above three times and the others once, so they
    // are drawn three times as often.
    const QList<EventType> events{EventType::vault, EventType::bars};
    const QList<double> scores{0.0, 9.0, 9.0, 9.0, 9.5}; // many equal sums and totals
    const auto teams = [](const QList<TeamAwardEntry>& entries) {
        QStringList out;
        for (const TeamAwardEntry& e : entries) {
            QString line = e.club + u' ' + QString::number(e.total, 'f', 4);
            // Uses ids and the order within the team, so two athletes with equal sums in swapped
            // places count as a difference.
            for (const RankedAthlete& r : e.athletes)
                line += u' ' + r.athlete().id.toString() + u'=' + QString::number(r.score, 'f', 4);
            out.push_back(line);
        }
        return out;
    };
    // The results of the first round are still in the host when the second begins; the second
    // starts from them with its own rebuild and not from an empty meet.
    for (const std::optional<MeetSession>& session : {std::optional<MeetSession>(), std::optional(meet.session1)}) {
        SCOPED_TRACE(session ? "session 1" : "full meet");
        // Asks the host each time it is called, so rebuild and update work with the sums as they
        // are at that moment.
        const TeamStandings::SumOf sumOf = [this](const QUuid& id) { return host().finals().finalSum(id); };
        TeamStandings standings(session);
        standings.rebuild(host().roster().athletes(), sumOf);
        // Read straight after the rebuild with no result in between. A result falling between the
        // two would be in neither the rebuilt standings nor the changes asked for later.
        quint64 revision = host().finals().revision();
        QRandomGenerator random(77);
        for (int step = 0; step < 300; ++step) {
            const Athlete& a = everyone.at(random.bounded(int(everyone.size())));
            host().applyFinalResult(a.id, events.at(random.bounded(int(events.size()))), QUuid(),
                                    scores.at(random.bounded(int(scores.size()))), 0);
            const std::optional<QList<QUuid>> changes = host().finals().changesSince(revision);
            // The list of changes is used without a further check below, so it has to be there.
            ASSERT_TRUE(changes.has_value());
            // Moves on at each step, so that the next one hands over only the athletes changed
            // since then.
            revision = host().finals().revision();
            standings.update(*changes, sumOf);

            const TeamAwardsByLevel expected = host().results().teamAwards(session);
            // Levels are compared before their entries. The loop goes through the levels of the
            // standings only and would not notice one that is missing from them.
            ASSERT_EQ(standings.levels(), teamLevels(expected)) << "step " << step;
            for (const QString& level : standings.levels())
                ASSERT_EQ(teams(standings.entries(level)), teams(expected.value(level)))
                    << "step " << step << " level " << level.toStdString();
            // A level can be listed with no team in it, so having levels is not enough: at least
            // one must have an entry.
            EXPECT_EQ(standings.hasTeams(), std::any_of(expected.cbegin(), expected.cend(),
                                                        [](const QList<TeamAwardEntry>& l) { return !l.isEmpty(); }));
        }
    }
}

// The team tab draws again only the teams that changed: a team whose
// athletes and total stay keeps its row, and moves when others pass it.
TEST_F(AwardsCenter, AFinalResultRedrawsOnlyTheTeamsItChanges)
{
    SmallMeet meet(host());
    auto view = open();
    QTest::mouseClick(view->tabButton(AwardsCenterTab::team), Qt::LeftButton);
    QCoreApplication::processEvents();
    TeamAwardsResultsView* team = view->teamView();
    ASSERT_NE(team, nullptr);
    ASSERT_EQ(team->shownLevel(), QStringLiteral("10"));
    // The team rows in the order the list lays them out.
    const auto rows = [&] {
        QList<QWidget*> out;
        QLayout* list = team->findChild<QWidget*>(QStringLiteral("team-rows"))->layout();
        for (int i = 0; i < list->count(); ++i)
            if (QWidget* row = list->itemAt(i)->widget())
                out.push_back(row);
        return out;
    };
    const auto clubs = [&] {
        QStringList out;
        for (const TeamAwardEntry& e : team->shownEntries())
            out.push_back(e.club);
        return out;
    };
    ASSERT_EQ(clubs(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    // Keeps the widgets themselves, so that the comparisons below tell a row that was kept from a
    // new one with the same text.
    const QList<QWidget*> before = rows();
    ASSERT_EQ(before.size(), 2);

    // A result at another level changes nothing here.
    host().applyFinalResult(meet.gamma9.at(0).id, EventType::bars, QUuid(), 9.0, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->teamView(), team);
    // The same widgets in the same order: the result belongs to level 9, while level 10 is on
    // display.
    EXPECT_EQ(rows(), before);

    // Beta passes Alpha: Beta's row is drawn again, Alpha's moves down.
    host().applyFinalResult(meet.beta10.at(0).id, EventType::bars, QUuid(), 9.0, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(view->teamView(), team);
    // Beta had 9.4 + 9.3 + 9.2 = 27.9 against Alpha's 28.2. The 9.0 on bars is added to one
    // athlete's sum and lifts the team to 36.9.
    EXPECT_EQ(clubs(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Alpha")}));
    const QList<QWidget*> after = rows();
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after.at(1), before.at(0)); // Alpha's row, kept
    EXPECT_NE(after.at(0), before.at(1)); // Beta's row, made again
    // Alpha's row is the old widget, but its place has changed, so the label inside it has to be
    // updated when the row moves.
    EXPECT_EQ(after.at(1)->findChild<QLabel*>(QStringLiteral("place"))->text(), awardPlaceLabel(1));
    EXPECT_EQ(after.at(0)->findChild<QLabel*>(QStringLiteral("place"))->text(), awardPlaceLabel(0));
}

// Teams whose totals are equal on paper share a place on screen and on the
// printed pages, however a double holds the sums: Alpha 9.3 + 9.2 + 9.1 and
// Beta 9.2 three times, both 27.60.
TEST_F(AwardsCenter, TeamsWithEqualTotalsShareAPlaceOnScreenAndOnPaper)
{
    MeetBuilder b(host());
    // Adds one scored athlete for each number, all at level 4, so a list of three makes a team.
    // Nothing reaches the host until apply is called.
    const auto team = [&](const QString& club, const QList<double>& scores) {
        for (qsizetype i = 0; i < scores.size(); ++i)
            b.score(b.add(athlete(club + QString::number(i), QStringLiteral("Of") + club, club, QStringLiteral("4"),
                                  QStringLiteral("Junior"))),
                    EventType::vault, scores.at(i));
    };
    team(QStringLiteral("Alpha"), {9.3, 9.2, 9.1});
    team(QStringLiteral("Beta"), {9.2, 9.2, 9.2});
    team(QStringLiteral("Gamma"), {9.0, 9.0, 9.0});
    team(QStringLiteral("Delta"), {8.9, 8.9, 8.9});
    b.apply();
    auto view = open();
    view->setSelectedTab(AwardsCenterTab::team);
    QCoreApplication::processEvents();
    TeamAwardsResultsView* shown = view->teamView();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->shownEntries().size(), 4);

    const QString gold = QString::fromUtf16(u"\U0001F947");
    const QString bronze = QString::fromUtf16(u"\U0001F949");
    // Alpha and Beta both have 27.60 and share gold. Gamma with 27.00 has two teams ahead of it
    // and takes third place, so there is no silver, and Delta with 26.70 comes fourth.
    const QStringList expected{gold, gold, bronze, QStringLiteral("4")};
    QStringList onScreen;
    QLayout* rows = shown->findChild<QWidget*>(QStringLiteral("team-rows"))->layout();
    for (int i = 0; i < rows->count(); ++i)
        if (QWidget* row = rows->itemAt(i)->widget())
            onScreen.push_back(row->findChild<QLabel*>(QStringLiteral("place"))->text());
    EXPECT_EQ(onScreen, expected);

    // Five teams make two pages: the places run on across them.
    team(QStringLiteral("Echo"), {8.9, 8.9, 8.9});
    // Echo has the same 26.70 as Delta. It shares fourth place with it and is not given a fifth,
    // although it is the last of the five teams.
    b.apply();
    QCoreApplication::processEvents();
    shown = view->teamView();
    ASSERT_EQ(shown->shownEntries().size(), 5);
    const PageList pages = teamAwardPages(QStringLiteral("4"), shown->shownEntries());
    ASSERT_EQ(pages.size(), 2u);
    QStringList printed;
    // Collects the places page by page. A page that started counting again, or that did not know
    // the total before its first team, would give a different list.
    for (const auto& page : pages) {
        const auto* teamPage = qobject_cast<const TeamAwardsPrintPage*>(page.get());
        ASSERT_NE(teamPage, nullptr);
        for (qsizetype i = 0; i < teamPage->entryCount(); ++i)
            printed.push_back(teamPage->placeLabel(i));
    }
    EXPECT_EQ(printed, (expected + QStringList{QStringLiteral("4")}));
}

TEST_F(AwardsCenter, ALongTitleWrapsShortensBeyondTwoLinesAndKeepsItsWholeTextInTheTooltip)
{
    MeetBuilder b(host());
    const Athlete a = b.add(athlete(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("Club"),
                                    QStringLiteral("4"), QStringLiteral("Junior")));
    b.score(a, EventType::beam, 9.1);
    // The name is long enough to need shortening in the narrowest window below and still fits on
    // one line in the widest.
    const MeetSession session =
        b.session(QStringLiteral("Morning Session – Levels 3 to 5 Compulsory, Flight B (Rotation 2 of 4)"), {a});
    b.apply();
    auto view = open();
    view->setSelectedMode(AwardsMode::forEvent(EventType::beam));
    view->setAwardsScope(AwardsScope::session(session.id));
    results::ClampedTitleLabel* title = view->resultsView()->titleLabel();
    const QString whole = QStringLiteral("Beam Awards – ") + session.name;
    EXPECT_EQ(title->text(), whole);
    EXPECT_EQ(title->toolTip(), whole);

    const QFontMetrics metrics(title->font());
    // The wide and narrow ends have fixed outcomes, one whole line at 3840 and a shortened title
    // at 900. The widths between may go either way, because that depends on the font.
    for (const QSize window : {QSize(3840, 1080), QSize(1920, 1080), QSize(1300, 800), QSize(900, 600)}) {
        SCOPED_TRACE(window.width());
        view->resize(window);
        QCoreApplication::processEvents();
        const QStringList lines = title->shownLines();
        ASSERT_GE(lines.size(), 1);
        ASSERT_LE(lines.size(), 2);
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), title->contentsRect().width()) << line.toStdString();
        // The label is as tall as the lines it draws: none is cut off.
        EXPECT_GE(title->contentsRect().height(), int(lines.size()) * metrics.lineSpacing());
        // Either the whole title, or its start ending with "…".
        const QString shown = lines.join(u' ');
        if (!shown.endsWith(QChar(0x2026))) {
            EXPECT_EQ(shown, whole);
        } else {
            // Takes off the ellipsis and any space before it; what is left must be the beginning
            // of the full title, with nothing changed or left out in the middle.
            EXPECT_TRUE(whole.startsWith(shown.chopped(1).trimmed())) << shown.toStdString();
        }
        if (window.width() == 3840) {
            EXPECT_EQ(lines, QStringList{whole});
        }
        if (window.width() == 900) {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
        }
    }
}

TEST_F(AwardsCenter, CloseButtonAsksToClose)
{
    auto view = open();
    QSignalSpy closed(view.get(), &AwardsCenterView::closeRequested);
    QTest::mouseClick(view->findChild<QToolButton*>(QStringLiteral("awards-close-button")), Qt::LeftButton);
    // The button only sends the signal, once for each click; closing is up to whoever listens to
    // it.
    EXPECT_EQ(closed.size(), 1);
}

} // namespace
} // namespace corvexa::testing
