// The official results sheet: groups by age category and level, folding,
// the export menu and the saved CSV files.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "ResultsTestSupport.h"
#include "model/ResultsTable.h"
#include "results/MeetResultsView.h"
#include "results/OfficialResults.h"
#include "results/RankedList.h"

namespace corvexa::testing {
namespace {

// Follows official results from scores in the host to the grouped rows, the folding list on screen
// and the saved CSV. The tests change the host first and then build the view or the groups,
// because a ranking keeps the roster it was made from. Dialogs are scripted and the session picker
// is replaced, so exports run through without anyone answering them. The expected CSV is built
// from the same host, which ties the saved bytes to the rows the host reports.
class MeetResults : public GuiTest {
protected:
    QString outPath(const QString& name) const { return out.filePath(name); }
    // Receives the exported files; QTemporaryDir replaces the X's with a unique ending and removes
    // the folder along with the fixture.
    QTemporaryDir out{corvexaTestRoot() + QStringLiteral("/csv-XXXXXX")};
};

// Builds the header texts from the groups themselves, so the same list can be held against fixed
// strings and against what the view shows.
QStringList headers(const QList<ResultGroup>& groups)
{
    QStringList out;
    for (const ResultGroup& g : groups)
        out.push_back(resultGroupHeader(g));
    return out;
}

TEST_F(MeetResults, GroupsByCategoryAndLevelEachNumberedApart)
{
    MeetBuilder b(host());
    // Adds an athlete and a beam score in one step. Nothing reaches the host until apply(), so the
    // calls below can come in any mix of groups.
    const auto add = [&](const QString& first, const QString& level, const std::optional<QString>& category,
                         double score, const QString& club = QStringLiteral("Club A")) {
        Athlete a = b.add(athlete(first, QStringLiteral("Gym"), club, level, category));
        b.score(a, EventType::beam, score);
        return a;
    };
    // Levels 3 and 4 are entered in turn, and the better level 3 score comes second, so neither
    // grouping nor ranking can come out right by entry order alone.
    add(QStringLiteral("Three1"), QStringLiteral("Level 3"), QStringLiteral("Junior"), 9.0);
    add(QStringLiteral("Four1"), QStringLiteral("Level 4"), QStringLiteral("Junior"), 9.6);
    add(QStringLiteral("Three2"), QStringLiteral("Level 3"), QStringLiteral("Junior"), 9.3);
    add(QStringLiteral("Four2"), QStringLiteral("4"), QStringLiteral("Junior"), 9.6); // tie, roster order
    // The level is spelled in different ways on purpose: a doubled word, lower case and capitals
    // all have to reduce to the plain number.
    add(QStringLiteral("Five"), QStringLiteral("Level Level 5"), QStringLiteral("Senior"), 9.1);
    add(QStringLiteral("Low"), QStringLiteral("level 5"), QStringLiteral("Senior"), 9.2);
    add(QStringLiteral("Caps"), QStringLiteral("LEVEL 7"), QStringLiteral("Senior"), 9.2);
    add(QStringLiteral("None"), QStringLiteral("Level 2"), std::nullopt, 8.0, QString());
    b.apply();

    // The award divisions: "Level Level 5" and "level 5" are one level 5,
    // as the awards, the CSV and the public document group them.
    const QList<ResultGroup> groups = eventResultGroups(host(), EventType::beam);
    EXPECT_EQ(headers(groups), (QStringList{QStringLiteral("Junior – Level 3"), QStringLiteral("Junior – Level 4"),
                                            QStringLiteral("Senior – Level 5"), QStringLiteral("Senior – Level 7"),
                                            QStringLiteral("Unassigned – Level 2")}));
    // Joins the first two groups into one list of names: 9.3 before 9.0 in level 3, then the two
    // tied at 9.6 in the order they were added.
    QStringList order;
    for (const RankedAthlete& r : groups.at(0).rows + groups.at(1).rows)
        order.push_back(r.athlete().firstName);
    EXPECT_EQ(order, (QStringList{QStringLiteral("Three2"), QStringLiteral("Three1"), QStringLiteral("Four1"),
                                  QStringLiteral("Four2")}));

    // On screen: unfolding beam shows the groups, places counted per group,
    // an empty club reading "Club".
    MeetResultsView view(ctx());
    view.show();
    // With all events folded there is no list yet; it exists once an event with scores is
    // unfolded.
    EXPECT_EQ(view.resultsList(), nullptr);
    view.toggleEvent(EventType::beam);
    RankedListView* list = view.resultsList();
    ASSERT_NE(list, nullptr);
    // Checks the model's indexes, parents and row counts for consistency when it is built and
    // again on model changes; in Fatal mode the first failure ends the run.
    QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(list->headers(), headers(groups));
    const QList<ListedGroup> listed = listedGroups(*list);
    ASSERT_EQ(listed.size(), 5);
    // Both 9.6 scores share place 1 here, unlike the awards, where a tie gets consecutive places.
    EXPECT_EQ(listed.at(1).places, (QStringList{QStringLiteral("1"), QStringLiteral("1")})); // a tie
    EXPECT_EQ(listed.at(1).names, (QStringList{QStringLiteral("Four1 Gym"), QStringLiteral("Four2 Gym")}));
    EXPECT_EQ(listed.at(1).subtitles, (QStringList{QStringLiteral("Club A"), QStringLiteral("Club A")}));
    // Low has 9.2 and Five has 9.1; they are ranked against each other because both spellings mean
    // level 5.
    EXPECT_EQ(listed.at(2).names, (QStringList{QStringLiteral("Low Gym"), QStringLiteral("Five Gym")}));
    EXPECT_EQ(listed.at(4).subtitles, QStringList{QStringLiteral("Club")});
    EXPECT_EQ(listed.at(4).scores, QStringList{QStringLiteral("8.00")});
    // The list is as tall as its rows: the sheet's scroll area scrolls it.
    EXPECT_EQ(list->height(), list->contentsHeight());
    EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);
}

// The rows refer to the athletes of the roster they were ranked from: they
// keep reading the athletes as ranked after the host's roster changes (an
// athlete renamed, another taken off), and a ranking made afresh reads the
// roster as it is now.
TEST_F(MeetResults, RowsReadTheRosterTheyWereRankedFromAfterItChanges)
{
    MeetBuilder b(host());
    // Not const, unlike Bea, because this copy is renamed below and saved back to the host.
    Athlete ada = b.add(athlete(QStringLiteral("Ada"), QStringLiteral("Gym"), QStringLiteral("Club A"),
                                QStringLiteral("Level 3"), QStringLiteral("Junior"), 1));
    const Athlete bea = b.add(athlete(QStringLiteral("Bea"), QStringLiteral("Gym"), QStringLiteral("Club A"),
                                      QStringLiteral("Level 3"), QStringLiteral("Junior"), 2));
    b.score(ada, EventType::beam, 9.1);
    b.score(bea, EventType::beam, 9.4);
    b.apply();
    // Joins name and score as in "Bea 9.40", so one comparison checks the order, the athlete and
    // the value.
    const auto names = [](const QList<ResultGroup>& groups) {
        QStringList listed;
        for (const ResultGroup& g : groups)
            for (const RankedAthlete& r : g.rows)
                listed.push_back(r.athlete().firstName + u' ' + QString::number(r.score, 'f', 2));
        return listed;
    };
    // Both the groups and the plain ranking are taken before the roster changes, since each must
    // go on reading the athletes as they were.
    const QList<ResultGroup> before = eventResultGroups(host(), EventType::beam);
    const QList<RankedAthlete> ranking = host().results().rankAthletesForEvent(EventType::beam);

    ada.firstName = QStringLiteral("Adaline");
    // A false result stands for a save that went through; the last check finds the new name in the
    // host.
    ASSERT_FALSE(host().saveAthlete(ada));
    host().removeAthletes({bea.id});

    EXPECT_EQ(names(before), (QStringList{QStringLiteral("Bea 9.40"), QStringLiteral("Ada 9.10")}));
    ASSERT_EQ(ranking.size(), 2);
    // Bea is no longer in the roster, yet her row still leads to her record.
    EXPECT_EQ(ranking.at(0).athlete().id, bea.id);
    EXPECT_EQ(ranking.at(1).athlete().firstName, u"Ada");
    // Ranked again, the same event shows the new name and has lost the removed athlete, while
    // Ada's score of 9.10 stays with her.
    EXPECT_EQ(names(eventResultGroups(host(), EventType::beam)), QStringList{QStringLiteral("Adaline 9.10")});
}

TEST_F(MeetResults, UnfoldingOneEventFoldsTheOther)
{
    MeetResultsView view(ctx());
    view.show();
    EXPECT_EQ(view.expandedEvent(), std::nullopt);
    // The headers are found by object name, a fixed prefix followed by the event, so renaming
    // either part breaks these lookups.
    QTest::mouseClick(view.findChild<QPushButton*>(QStringLiteral("results-event-header-bars")), Qt::LeftButton);
    EXPECT_EQ(view.expandedEvent(), EventType::bars);
    // The pointer is tested before it is used, because the block may not exist or be visible at
    // once after the click.
    ASSERT_TRUE(waitUntil([&] { return view.noScoresState() && view.noScoresState()->isVisible(); }));
    // Counts the blocks by name, so one left behind by another event would show up here.
    EXPECT_EQ(view.findChildren<QWidget*>(QStringLiteral("results-no-scores")).size(), 1);
    QTest::mouseClick(view.findChild<QPushButton*>(QStringLiteral("results-event-header-vault")), Qt::LeftButton);
    EXPECT_EQ(view.expandedEvent(), EventType::vault);
    // Still one block: bars folded, vault has no scores either.
    ASSERT_NE(view.noScoresState(), nullptr);
    // The block has to sit inside the vault section, which shows that it belongs to the newly
    // opened event and not to the folded one.
    EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("results-event-vault"))->isAncestorOf(view.noScoresState()));
    // A second click on the open header folds it and leaves no event open.
    QTest::mouseClick(view.findChild<QPushButton*>(QStringLiteral("results-event-header-vault")), Qt::LeftButton);
    EXPECT_EQ(view.expandedEvent(), std::nullopt);
}

TEST_F(MeetResults, ExportMenuEnabling)
{
    // The first three flags say what the meet is given, the last two which menu entries should
    // then be enabled.
    struct Case {
        const char* what;
        bool session;
        bool demo;
        bool scores;
        bool sessionItem;
        bool fullMeetItem;
    };
    // The session entry needs a session or demo mode, and the full meet entry needs scores or demo
    // mode. A lone session therefore enables the first entry and not the second.
    const Case cases[] = {
        {"nothing", false, false, false, false, false},
        {"a session only", true, false, false, true, false},
        {"scores only", false, false, true, false, true},
        {"demo mode alone", false, true, false, true, true},
        {"session and scores", true, false, true, true, true},
    };
    for (const Case& c : cases) {
        // Adds the case's name to any failure inside the loop, which the line number alone would
        // not tell.
        SCOPED_TRACE(c.what);
        // Each case on a new meet, as the director starts one: demo mode off, nothing kept.
        host().resetForNewMeet(QStringLiteral("Case Meet"), host().meet().program);
        MeetBuilder b(host());
        const Athlete a = b.add(athlete(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                        QStringLiteral("4"), QStringLiteral("J")));
        if (c.scores)
            b.score(a, EventType::vault, 9.0);
        if (c.session)
            b.session(QStringLiteral("S"), {a});
        b.apply();
        // Demo mode starts after apply(), over the athlete that is already in the meet.
        if (c.demo)
            startDemoOver(host());
        // Also checks the reset between cases: demo mode is on in the fourth case and must be off
        // again in the fifth.
        ASSERT_EQ(host().isDemoMode(), c.demo);
        MeetResultsView view(ctx());
        EXPECT_EQ(view.sessionAction()->isEnabled(), c.sessionItem);
        EXPECT_EQ(view.fullMeetAction()->isEnabled(), c.fullMeetItem);
        // The button opens the menu, so it is enabled as soon as either entry is.
        EXPECT_EQ(view.exportButton()->isEnabled(), c.sessionItem || c.fullMeetItem);
    }
}

TEST_F(MeetResults, DemoModeWithoutSessionsShowsTheAlert)
{
    host().setAthletes({athlete(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("4"),
                                QStringLiteral("J"))});
    startDemoOver(host());
    MeetResultsView view(ctx());
    bool pickerShown = false;
    // This picker only records that it was called; in demo mode the alert has to come in its
    // place.
    view.setSessionPicker([&](QWidget*, const QList<MeetSession>&, std::function<void(const MeetSession&)>) {
        pickerShown = true;
    });
    view.sessionAction()->trigger();
    EXPECT_FALSE(pickerShown);
    const auto alerts = dialogs().requestsOf(ScriptedDialogs::Kind::inform);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().title, QStringLiteral("DEMO MODE"));
    EXPECT_EQ(alerts.first().text, QStringLiteral("Sessions have not really been created yet in demo mode."));

    // Unfolded events show the demo results grouped by age category.
    view.toggleEvent(EventType::vault);
    // No athlete has a score here, so a list can only come from the demo results.
    ASSERT_NE(view.resultsList(), nullptr);
    EXPECT_FALSE(view.resultsList()->headers().isEmpty());
}

TEST_F(MeetResults, ExportsSaveTheResultsCsvUnderTheSuggestedNames)
{
    // The suggested names end in the date and minute of the export, so the clock is held at 14:05
    // for the whole test.
    FixedClock clock(QDateTime(QDate(2025, 3, 3), QTime(14, 5), Qt::LocalTime));
    SmallMeet meet(host());
    Meet m = host().meet();
    m.name = QStringLiteral("Spring Open 2025");
    host().setMeet(m);
    MeetResultsView view(ctx());
    QList<MeetSession> offered;
    // Stands in for the picker by keeping the sessions it is offered and choosing the first at
    // once, which lets the export run on within the trigger() call.
    view.setSessionPicker([&](QWidget*, const QList<MeetSession>& sessions,
                              std::function<void(const MeetSession&)> onSelect) {
        offered = sessions;
        onSelect(sessions.at(0));
    });

    // The answer is scripted before the action is triggered, because the save dialog is asked for
    // during the call.
    dialogs().answerSaveFile(outPath(QStringLiteral("session.csv")));
    view.sessionAction()->trigger();
    ASSERT_EQ(offered.size(), 2);
    // Choosing a session must also leave the view's picker state closed.
    EXPECT_FALSE(view.showSessionPicker());
    dialogs().answerSaveFile(outPath(QStringLiteral("meet.csv")));
    view.fullMeetAction()->trigger();

    const auto panels = dialogs().requestsOf(ScriptedDialogs::Kind::saveFile);
    ASSERT_EQ(panels.size(), 2);
    // The blank in the session's name becomes an underscore, and the stamp follows as date and
    // time with hyphens, since a colon is not allowed in file names on Windows.
    EXPECT_EQ(panels.at(0).suggestedName, QStringLiteral("Results-Session_1-2025-03-03_14-05"));
    EXPECT_EQ(panels.at(1).suggestedName, QStringLiteral("Results-Spring_Open_2025-FullMeet-2025-03-03_14-05"));

    QFile session(outPath(QStringLiteral("session.csv")));
    ASSERT_TRUE(session.open(QIODevice::ReadOnly));
    const QByteArray sessionBytes = session.readAll();
    // Compared byte for byte with the CSV text made from the same rows, so any change to encoding
    // or line ends while saving would show.
    EXPECT_EQ(sessionBytes, resultsCSV(host().results().sessionResultRows(meet.session1)).toUtf8());
    // These three bytes are the UTF-8 byte order mark, by which spreadsheet programs such as Excel
    // recognise the encoding.
    EXPECT_TRUE(sessionBytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(sessionBytes.contains("Alpha1"));
    // The athlete from outside the chosen session must be missing, or the export would have
    // ignored the choice.
    EXPECT_FALSE(sessionBytes.contains("Beta1"));
    QFile full(outPath(QStringLiteral("meet.csv")));
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    EXPECT_EQ(full.readAll(), resultsCSV(host().results().fullMeetResultRows()).toUtf8());
}

TEST(ExportNames, BlanksAndCharactersAFileNameCannotHold)
{
    FixedClock clock(QDateTime(QDate(2025, 3, 3), QTime(14, 5), Qt::LocalTime));
    MeetSession session;
    session.name = QStringLiteral("Day 1 / AM");
    // Blank, slash and blank are replaced one by one, which gives three underscores in a row; runs
    // are not shortened.
    EXPECT_EQ(sessionExportName(session), QStringLiteral("Results-Day_1___AM-2025-03-03_14-05"));
    // The backslash is replaced, but the accented letter stays, as only characters a file name
    // cannot hold and blanks are changed.
    EXPECT_EQ(fullMeetExportName(QStringLiteral("Élite\\Open")), QStringLiteral("Results-Élite_Open-FullMeet-2025-03-03_14-05"));
}

} // namespace
} // namespace corvexa::testing
