// Every list that places and prints scores, read as it shows them: the
// individual and all-around awards on screen and on the printed pages, the
// team awards on screen and on paper, the official results screen and its
// CSV, the public results document and its preview, and the public
// display's cards. Each list places its rows by the score it prints: two rows
// share a place exactly when they print the same score, however the two
// finals were reached (two judges' means that are equal on paper differ in
// a double's last bits).

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "model/AthleteDivision.h"
#include "model/ResultRow.h"
#include "../results/ResultsTestSupport.h"
#include "AppTestSupport.h"
#include "display/EventScoreCard.h"
#include "display/PublicResultsPreviewView.h"
#include "model/Texts.h"
#include "printing/pages/AwardsPrintableSinglePage.h"
#include "results/AwardsCenterView.h"
#include "results/AwardsResultsView.h"
#include "results/MeetResultsView.h"
#include "results/TeamAwards.h"
#include "results/TeamAwardsPrintPage.h"
#include "results/TeamAwardsResultsView.h"

using namespace corvexa;
using namespace corvexa::testing;
using namespace Qt::StringLiterals;

namespace {

// One row as a list shows it: the name (an athlete's, or a team's club),
// the place ("1", "2", ...: a medal read as its number) and the score as
// printed.
struct Line {
    QString name;
    QString place;
    QString score;
};

// One list read whole: its groups (a division, a CSV group, a level's
// teams), each best first, and how many decimals its scores have.
struct ListRead {
    QString list;
    int decimals = 2;
    QList<QList<Line>> groups;
};

QString placeOfLabel(const QString& label)
{
    if (label == QString::fromUtf16(u"\U0001F947"))
        return QStringLiteral("1");
    if (label == QString::fromUtf16(u"\U0001F948"))
        return QStringLiteral("2");
    if (label == QString::fromUtf16(u"\U0001F949"))
        return QStringLiteral("3");
    return label;
}

// A score as printed, in thousandths: "9.48" is 9480. Texts are read as
// decimals, never as doubles, so that a list's order is checked against
// what it prints.
qint64 thousandths(const QString& text)
{
    const qsizetype point = text.indexOf(u'.');
    const QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    fraction = fraction.leftJustified(3, u'0');
    return whole.toLongLong() * 1000 + fraction.left(3).toLongLong();
}

std::string describe(const ListRead& read)
{
    QStringList out{read.list};
    for (const QList<Line>& group : read.groups) {
        out.push_back(QStringLiteral("--"));
        for (const Line& line : group)
            out.push_back(line.place + u' ' + line.name + u' ' + line.score);
    }
    return out.join(u'\n').toStdString();
}

// What every list keeps to: each group runs from its best printed score
// down; the first row is placed 1; a row shares the place of the one above
// it exactly when it prints the same score, and otherwise takes its own
// position. Every score has the list's decimals.
void expectPlacesFollowPrintedScores(const ListRead& read)
{
    for (const QList<Line>& group : read.groups) {
        for (qsizetype i = 0; i < group.size(); ++i) {
            const Line& line = group.at(i);
            const qsizetype point = line.score.indexOf(u'.');
            ASSERT_EQ(line.score.size() - point - 1, read.decimals) << line.score.toStdString() << '\n' << describe(read);
            if (i == 0) {
                ASSERT_EQ(line.place.toStdString(), "1") << describe(read);
                continue;
            }
            const Line& above = group.at(i - 1);
            ASSERT_LE(thousandths(line.score), thousandths(above.score)) << describe(read);
            if (line.score == above.score)
                ASSERT_EQ(line.place.toStdString(), above.place.toStdString())
                    << "the same score, another place\n" << describe(read);
            else
                ASSERT_EQ(line.place.toStdString(), std::to_string(i + 1))
                    << "another score, the same place\n" << describe(read);
        }
    }
}

QStringList csvFields(QString line)
{
    line.chop(1);
    line.remove(0, 1);
    return line.split(QStringLiteral("\",\""));
}

QString athleteName(const Athlete& a)
{
    return a.firstName + u' ' + a.lastName;
}

} // namespace

class ResultsScoreTexts : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Meet meet = host().meet();
        meet.name = QStringLiteral("Regional Championship");
        meet.events = {EventType::vault, EventType::bars}; // the all-around: the two together
        host().setMeet(meet);
    }

    // A ranked list as the screen shows it.
    static ListRead readList(const RankedListView& list, const QString& name)
    {
        ListRead read{name, 2, {}};
        for (const ListedGroup& group : listedGroups(list)) {
            QList<Line> lines;
            for (qsizetype i = 0; i < group.names.size(); ++i)
                lines.push_back({group.names.at(i), placeOfLabel(group.places.at(i)), group.scores.at(i)});
            read.groups.push_back(lines);
        }
        return read;
    }

    // The rows of the printed award pages, a long division's runs together.
    static ListRead readPages(const AwardDivisions& divisions, const QString& name)
    {
        ListRead printed{name, 2, {}};
        QString title;
        for (const AwardPage& page : paginateAwardDivisions(divisions, kPrintedAwardMetrics))
            for (const AwardSection& section : page) {
                if (printed.groups.isEmpty() || section.title != title)
                    printed.groups.push_back({});
                title = section.title;
                for (qsizetype i = 0; i < section.rows.size(); ++i)
                    printed.groups.last().push_back(
                        {athleteName(section.rows.at(i).athlete()),
                         placeOfLabel(pages::AwardsPrintableSinglePage::placeLabel(section, i)),
                         pages::AwardsPrintableSinglePage::scoreLabel(section, i)});
            }
        return printed;
    }

    static QString modeName(const AwardsMode& mode)
    {
        return mode.isAllAround() ? QStringLiteral("all-around") : rawValue(*mode.event);
    }

    // The awards of a mode: the screen's list and the printed pages' rows.
    std::pair<ListRead, ListRead> awards(const AwardsMode& mode)
    {
        AwardsCenterView center(ctx());
        center.setSelectedMode(mode);
        QCoreApplication::processEvents();
        AwardsResultsView* view = center.resultsView();
        return {readList(*view->list(), QStringLiteral("awards screen, ") + modeName(mode)),
                readPages(view->groupedResults(), QStringLiteral("award pages, ") + modeName(mode))};
    }

    // The official results screen of the event.
    ListRead officialResults(EventType event)
    {
        MeetResultsView view(ctx());
        view.toggleEvent(event);
        if (!view.resultsList())
            return {QStringLiteral("official results, ") + rawValue(event), 2, {}};
        return readList(*view.resultsList(), QStringLiteral("official results, ") + rawValue(event));
    }

    // The full-meet results CSV's groups of the event (a tie's "T" left out).
    ListRead resultsCsv(EventType event)
    {
        MeetResultsView view(ctx());
        const QString path = files_.filePath(QStringLiteral("results.csv"));
        QFile::remove(path);
        dialogs_.answerSaveFile(path);
        view.exportFullMeetCSV();
        ListRead read{QStringLiteral("results CSV, ") + rawValue(event), 3, {}};
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return read;
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        lines.removeFirst(); // the header
        const QString label = localizedText(displayName(event)).toUpper();
        QStringList group;
        for (const QString& line : std::as_const(lines)) {
            const QStringList fields = csvFields(line);
            if (fields.size() != 8 || fields.at(3) != label)
                continue;
            const QStringList key = fields.mid(0, 4);
            if (read.groups.isEmpty() || key != group)
                read.groups.push_back({});
            group = key;
            const QString place = fields.at(4).startsWith(u'T') ? fields.at(4).mid(1) : fields.at(4);
            read.groups.last().push_back({fields.at(5), place, fields.at(7)});
        }
        return read;
    }

    // The public document's block of the event (or the all-around), its
    // numbers written out with the three decimals the preview shows; and
    // the preview's rows. The document's numbers themselves are checked by
    // documentNumbers.
    std::pair<ListRead, ListRead> publicResults(EventType event)
    {
        // The block runs division by division, each placed apart: a group
        // per division, in the preview as in the document (one row order).
        ListRead document{QStringLiteral("public document, ") + rawValue(event), 3, {}};
        QStringList divisions;
        for (const PublicEventResults& block : host().results().makePublicPayload().events)
            if (block.event == event)
                for (const PublicResultRow& row : block.results) {
                    const QString division = divisionOf(row.athlete.ageCategory) + u'|' + resultLevel(row.athlete.level);
                    if (divisions.isEmpty() || divisions.last() != division)
                        document.groups.push_back({});
                    divisions.push_back(division);
                    document.groups.last().push_back({row.athlete.firstName + u' ' + row.athlete.lastName,
                                                      QString::number(row.position),
                                                      QString::number(row.score.value_or(-1), 'f', 3)});
                }
        PublicResultsPreviewView preview(ctx());
        preview.loadPayload();
        preview.selectEvent(event);
        ListRead shown{QStringLiteral("public preview, ") + rawValue(event), 3, {}};
        const QAbstractItemModel& table = preview.tableModel();
        for (int row = 0; row < table.rowCount(); ++row) {
            if (row == 0 || row >= divisions.size() || divisions.at(row) != divisions.at(row - 1))
                shown.groups.push_back({});
            shown.groups.last().push_back({table.index(row, 1).data().toString(), table.index(row, 0).data().toString(),
                                           table.index(row, 4).data().toString()});
        }
        if (document.groups.isEmpty())
            document.groups.push_back({});
        if (shown.groups.isEmpty())
            shown.groups.push_back({});
        return {document, shown};
    }

    // Each athlete's score in the public document, as the number it carries.
    QHash<QString, double> documentNumbers(EventType event)
    {
        QHash<QString, double> numbers;
        for (const PublicEventResults& block : host().results().makePublicPayload().events)
            if (block.event == event)
                for (const PublicResultRow& row : block.results)
                    numbers.insert(row.athlete.firstName + u' ' + row.athlete.lastName, row.score.value_or(-1));
        return numbers;
    }

    // The team awards of a level on screen and on the printed pages; the
    // athletes' lines under the teams as name to printed score.
    struct TeamRead {
        ListRead screen, printed;
        QHash<QString, QString> screenAthletes, printedAthletes;
    };
    static TeamRead readTeams(const TeamAwardsResultsView& view)
    {
        const QString level = view.shownLevel();
        TeamRead read{{QStringLiteral("team awards screen, ") + level, 2, {{}}},
                      {QStringLiteral("team award pages, ") + level, 2, {{}}},
                      {},
                      {}};
        QLayout* list = view.findChild<QWidget*>(QStringLiteral("team-rows"))->layout();
        for (int i = 0; i < list->count(); ++i) {
            QWidget* team = list->itemAt(i)->widget();
            if (!team)
                continue;
            QLayout* lines = team->layout();
            for (int k = 0; k < lines->count(); ++k) {
                QWidget* line = lines->itemAt(k)->widget();
                const QString name = line->findChild<QLabel*>(QStringLiteral("name"))->text();
                const QString score = line->findChild<QLabel*>(QStringLiteral("score"))->text();
                if (k == 0)
                    read.screen.groups.first().push_back(
                        {name, placeOfLabel(line->findChild<QLabel*>(QStringLiteral("place"))->text()), score});
                else
                    read.screenAthletes.insert(name, score);
            }
        }
        for (const auto& page : teamAwardPages(level, view.shownEntries())) {
            const auto* teamPage = qobject_cast<const TeamAwardsPrintPage*>(page.get());
            for (qsizetype i = 0; teamPage && i < teamPage->entryCount(); ++i) {
                read.printed.groups.first().push_back(
                    {teamPage->entries().at(i).club, placeOfLabel(teamPage->placeLabel(i)), teamPage->totalLabel(i)});
                for (qsizetype k = 0; k < teamPage->entries().at(i).athletes.size(); ++k)
                    read.printedAthletes.insert(teamPage->athleteName(i, k), teamPage->athleteScoreLabel(i, k));
            }
        }
        return read;
    }
    TeamRead teams(const QString& level)
    {
        AwardsCenterView center(ctx());
        center.setSelectedTab(AwardsCenterTab::team);
        center.setSelectedTeamLevel(level);
        QCoreApplication::processEvents();
        if (!center.teamView())
            return {};
        return readTeams(*center.teamView());
    }

    std::optional<double> finalOf(const QString& name, EventType event)
    {
        for (const Athlete& a : host().roster().athletes())
            if (athleteName(a) == name)
                for (const FinalResult& r : host().finals().list())
                    if (r.athleteID == a.id && r.apparatus == event)
                        return r.finalScore;
        return std::nullopt;
    }

    QTemporaryDir files_;
};

// A table of finals that print alike (or not) by different roads. Level 5
// holds six gymnasts, each of a club of her own, scored on vault and bars:
//   Ann and Bea: vault (9.45 + 9.50) / 2 and (9.40 + 9.55) / 2, both 9.475
//     on paper, one just below it in a double and one just above; bars 9.0;
//   Dee and Cy (in that roster order): vault 9.062 and 9.063, bars the same;
//     their all-around totals, 18.124 and 18.126, print apart although each
//     event prints 9.06 for both;
//   Eva and Fay: vault 9.1 and 9.3, bars 9.2 and 9.0: the totals 9.1 + 9.2
//     and 9.3 + 9.0 differ in a double's last bits (as 0.1 + 0.2 and 0.3 do).
// Level 6 holds two clubs of three, scored on vault only: North 9.333 each
// (its total 27.999 prints 28.00) and South 9.33, 9.33 and 9.34 (28.00).
TEST_F(ResultsScoreTexts, ListsPlaceTheScoresTheyPrintWhateverRoadTheFinalsTook)
{
    MeetBuilder b(host());
    const auto add = [&](const QString& first, const QString& club, const QString& level) {
        return b.add(athlete(first, QStringLiteral("Of") + first, club, level, QStringLiteral("Senior")));
    };
    struct Level5 {
        const char* name;
        double vault[2];
        double bars[2];
    };
    const Level5 level5[] = {
        {"Ann", {9.45, 9.50}, {9.0, 9.0}},     {"Bea", {9.40, 9.55}, {9.0, 9.0}},
        {"Dee", {9.062, 9.062}, {9.062, 9.062}}, {"Cy", {9.063, 9.063}, {9.063, 9.063}},
        {"Eva", {9.1, 9.1}, {9.2, 9.2}},       {"Fay", {9.3, 9.3}, {9.0, 9.0}},
    };
    for (const Level5& s : level5) {
        const QString first = QString::fromLatin1(s.name);
        const Athlete a = add(first, QStringLiteral("Club ") + first, QStringLiteral("Level 5"));
        b.score(a, EventType::vault, s.vault[0], s.vault[1]);
        b.score(a, EventType::bars, s.bars[0], s.bars[1]);
    }
    for (const auto& [first, club, score] : {std::tuple{"North1", "North", 9.333}, {"North2", "North", 9.333},
                                            {"North3", "North", 9.333}, {"South1", "South", 9.33},
                                            {"South2", "South", 9.33}, {"South3", "South", 9.34}}) {
        const Athlete a = add(QString::fromLatin1(first), QString::fromLatin1(club), QStringLiteral("Level 6"));
        b.score(a, EventType::vault, score);
    }
    b.apply();
    // The roads differ where the case says so.
    ASSERT_NE(*finalOf(QStringLiteral("Ann OfAnn"), EventType::vault), *finalOf(QStringLiteral("Bea OfBea"), EventType::vault));

    enum class Scope { vault, allAround, team };
    struct Case {
        const char* what;
        Scope scope;
        int decimals;      // the lists that print this many
        QStringList names; // in the order the lists give them
        QStringList scores;
        bool sharePlace;
    };
    const auto names = [](std::initializer_list<const char*> list) {
        QStringList out;
        for (const char* n : list)
            out.push_back(QString::fromLatin1(n));
        return out;
    };
    const Case cases[] = {
        {"two means of 9.475", Scope::vault, 2, names({"Ann OfAnn", "Bea OfBea"}), names({"9.48", "9.48"}), true},
        {"two means of 9.475", Scope::vault, 3, names({"Ann OfAnn", "Bea OfBea"}), names({"9.475", "9.475"}), true},
        {"9.062 and 9.063", Scope::vault, 2, names({"Dee OfDee", "Cy OfCy"}), names({"9.06", "9.06"}), true},
        {"9.062 and 9.063", Scope::vault, 3, names({"Cy OfCy", "Dee OfDee"}), names({"9.063", "9.062"}), false},
        {"9.333 and 9.33", Scope::vault, 2, names({"North1 OfNorth1", "South1 OfSouth1"}), names({"9.33", "9.33"}), true},
        {"9.333 and 9.33", Scope::vault, 3, names({"North1 OfNorth1", "South1 OfSouth1"}), names({"9.333", "9.330"}),
         false},
        {"totals of two 9.475s", Scope::allAround, 2, names({"Ann OfAnn", "Bea OfBea"}), names({"18.48", "18.48"}), true},
        {"totals of two 9.475s", Scope::allAround, 3, names({"Ann OfAnn", "Bea OfBea"}), names({"18.475", "18.475"}),
         true},
        {"9.1 + 9.2 and 9.3 + 9.0", Scope::allAround, 2, names({"Eva OfEva", "Fay OfFay"}), names({"18.30", "18.30"}),
         true},
        {"9.1 + 9.2 and 9.3 + 9.0", Scope::allAround, 3, names({"Eva OfEva", "Fay OfFay"}),
         names({"18.300", "18.300"}), true},
        {"totals of parts that print alike", Scope::allAround, 2, names({"Cy OfCy", "Dee OfDee"}),
         names({"18.13", "18.12"}), false},
        {"team totals 27.999 and 28.00", Scope::team, 2, names({"North", "South"}), names({"28.00", "28.00"}), true},
    };

    // Every list, read once.
    QList<ListRead> lists;
    const auto [vaultScreen, vaultPages] = awards(AwardsMode::forEvent(EventType::vault));
    const auto [allAroundScreen, allAroundPages] = awards(AwardsMode::allAround());
    const auto [vaultDocument, vaultPreview] = publicResults(EventType::vault);
    const auto [allAroundDocument, allAroundPreview] = publicResults(EventType::allAround);
    const TeamRead level6 = teams(QStringLiteral("Level 6"));
    const QMap<Scope, QList<ListRead>> byScope{
        {Scope::vault,
         {vaultScreen, vaultPages, officialResults(EventType::vault), resultsCsv(EventType::vault), vaultDocument,
          vaultPreview}},
        {Scope::allAround, {allAroundScreen, allAroundPages, allAroundDocument, allAroundPreview}},
        {Scope::team, {level6.screen, level6.printed}},
    };
    for (const QList<ListRead>& reads : byScope)
        for (const ListRead& read : reads) {
            SCOPED_TRACE(read.list.toStdString());
            ASSERT_FALSE(read.groups.isEmpty() || read.groups.first().isEmpty()) << describe(read);
            expectPlacesFollowPrintedScores(read);
        }

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.decimals) + " decimals");
        int checked = 0;
        for (const ListRead& read : byScope.value(c.scope)) {
            if (read.decimals != c.decimals)
                continue;
            SCOPED_TRACE(read.list.toStdString());
            ++checked;
            // The rows of the case stand in one group, in the case's order.
            std::optional<qsizetype> group;
            QList<qsizetype> at;
            for (qsizetype g = 0; g < read.groups.size(); ++g)
                for (qsizetype i = 0; i < read.groups.at(g).size(); ++i)
                    if (c.names.contains(read.groups.at(g).at(i).name)) {
                        EXPECT_TRUE(!group || *group == g) << describe(read);
                        group = g;
                        at.push_back(i);
                    }
            ASSERT_EQ(at.size(), c.names.size()) << describe(read);
            QStringList order, scores, places;
            for (qsizetype i : at) {
                order.push_back(read.groups.at(*group).at(i).name);
                scores.push_back(read.groups.at(*group).at(i).score);
                places.push_back(read.groups.at(*group).at(i).place);
            }
            EXPECT_EQ(order.join(u", ").toStdString(), c.names.join(u", ").toStdString()) << describe(read);
            EXPECT_EQ(scores.join(u", ").toStdString(), c.scores.join(u", ").toStdString()) << describe(read);
            EXPECT_EQ(places.first() == places.last(), c.sharePlace) << describe(read);
        }
        EXPECT_GT(checked, 0);
    }

    // The public document hands its scores on as numbers: a tie is one number.
    for (EventType event : {EventType::vault, EventType::allAround}) {
        const QHash<QString, double> numbers = documentNumbers(event);
        EXPECT_EQ(numbers.value(u"Ann OfAnn"_s), numbers.value(u"Bea OfBea"_s)) << rawValue(event).toStdString();
    }
    EXPECT_EQ(documentNumbers(EventType::allAround).value(u"Eva OfEva"_s),
              documentNumbers(EventType::allAround).value(u"Fay OfFay"_s));

    // The teams' athletes print their own scores, which need not add up to
    // the total to the last digit: North's three 9.333s print 9.33 each and
    // their 27.999 prints 28.00.
    for (const auto& athletes : {level6.screenAthletes, level6.printedAthletes})
        for (const char* first : {"North1", "North2", "North3"}) {
            const QString name = QStringLiteral("• ") + QString::fromLatin1(first) + QStringLiteral(" Of") + QString::fromLatin1(first);
            EXPECT_EQ(athletes.value(name), u"9.33"_s) << first;
        }

    // The public display's card prints a final as the awards do.
    for (const char* name : {"Ann OfAnn", "Bea OfBea"})
        EXPECT_EQ(EventScoreCard::scoreLine(finalOf(QString::fromLatin1(name), EventType::vault), false), u"9.48"_s)
            << name;
}

// Random meets whose finals are judges' means: many equal on paper but
// reached by different roads, many on a half of the last decimal a list
// prints. Every list places its rows by the scores it prints. Then random
// turns of new finals: the awards and team tabs, which follow the finals
// change by change, read as tabs made afresh and keep to the same rule.
TEST_F(ResultsScoreTexts, RandomMeetsPlaceEveryListByThePrintedScores)
{
    for (const quint32 seed : {11u, 2024u, 777u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        QRandomGenerator random(seed);
        // Two decimals on a 0.05 grid, and now and then three decimals.
        const auto judgeValue = [&] {
            return random.bounded(5) == 0 ? 9.0 + 0.001 * random.bounded(70) : 9.0 + 0.05 * random.bounded(12);
        };
        const QStringList clubs{QStringLiteral("North"), QStringLiteral("South"), QStringLiteral("East")};
        const QStringList levels{QStringLiteral("5"), QStringLiteral("6")};
        MeetBuilder b(host());
        QList<Athlete> athletes;
        for (int i = 0; i < 30; ++i) {
            const Athlete a = b.add(athlete(QStringLiteral("A%1").arg(i), QStringLiteral("Of%1").arg(i % 4),
                                            clubs.at(i % clubs.size()), levels.at(i % levels.size()),
                                            QStringLiteral("Senior")));
            b.score(a, EventType::vault, judgeValue(), judgeValue());
            b.score(a, EventType::bars, judgeValue(), judgeValue());
            athletes.push_back(a);
        }
        b.apply();

        QList<ListRead> lists;
        for (const AwardsMode& mode : {AwardsMode::forEvent(EventType::vault), AwardsMode::forEvent(EventType::bars),
                                       AwardsMode::allAround()}) {
            const auto [screen, pages] = awards(mode);
            lists << screen << pages;
        }
        for (EventType event : {EventType::vault, EventType::bars}) {
            lists << officialResults(event) << resultsCsv(event);
            const auto [document, preview] = publicResults(event);
            lists << document << preview;
        }
        const auto [document, preview] = publicResults(EventType::allAround);
        lists << document << preview;
        for (const QString& level : levels) {
            const TeamRead read = teams(level);
            lists << read.screen << read.printed;
        }
        for (const ListRead& read : std::as_const(lists)) {
            SCOPED_TRACE(read.list.toStdString());
            ASSERT_FALSE(read.groups.isEmpty() || read.groups.first().isEmpty()) << describe(read);
            expectPlacesFollowPrintedScores(read);
        }

        // Turns of two to four new finals, each a judges' mean.
        AwardsCenterView center(ctx());
        const auto turn = [&] {
            const int count = 2 + random.bounded(3);
            for (int k = 0; k < count; ++k) {
                const Athlete& a = athletes.at(random.bounded(int(athletes.size())));
                const EventType e = random.bounded(2) == 0 ? EventType::vault : EventType::bars;
                host().applyFinalResult(a.id, e, QUuid(), (judgeValue() + judgeValue()) / 2, 0);
            }
            QCoreApplication::processEvents(); // one redraw for them all
        };
        for (const AwardsMode& mode : {AwardsMode::forEvent(EventType::vault), AwardsMode::allAround()}) {
            SCOPED_TRACE(modeName(mode).toStdString());
            center.setSelectedMode(mode);
            QCoreApplication::processEvents();
            AwardsResultsView* kept = center.resultsView();
            for (int step = 0; step < 12; ++step) {
                SCOPED_TRACE("step " + std::to_string(step));
                turn();
                ASSERT_EQ(center.resultsView(), kept);
                const ListRead shown = readList(*kept->list(), QStringLiteral("awards screen, kept"));
                AwardsResultsView fresh(ctx(), mode, std::nullopt);
                ASSERT_EQ(describe(shown), describe(readList(*fresh.list(), QStringLiteral("awards screen, kept"))));
                expectPlacesFollowPrintedScores(shown);
            }
        }
        center.setSelectedTab(AwardsCenterTab::team);
        for (const QString& level : levels) {
            SCOPED_TRACE(level.toStdString());
            center.setSelectedTeamLevel(level);
            QCoreApplication::processEvents();
            for (int step = 0; step < 8; ++step) {
                SCOPED_TRACE("step " + std::to_string(step));
                turn();
                ASSERT_NE(center.teamView(), nullptr);
                const TeamRead shown = readTeams(*center.teamView());
                TeamAwardsResultsView fresh(ctx(), std::nullopt, level);
                ASSERT_EQ(describe(shown.screen), describe(readTeams(fresh).screen));
                expectPlacesFollowPrintedScores(shown.screen);
                expectPlacesFollowPrintedScores(shown.printed);
            }
        }
    }
}
