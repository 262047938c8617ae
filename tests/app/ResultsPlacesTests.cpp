// One meet, every list that shows a place: the individual awards on screen
// and on the printed pages, the official results screen and its CSV, the
// public results document and its preview. Ties share a place in each, and a
// gymnast disqualified after the meet ended stands ahead of nobody.

#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

#include "../results/ResultsTestSupport.h"
#include "AppTestSupport.h"
#include "display/PublicResultsPreviewView.h"
#include "model/Texts.h"
#include "printing/pages/AwardsPrintableSinglePage.h"
#include "results/AwardsCenterView.h"
#include "results/AwardsResultsView.h"
#include "results/MeetResultsView.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

// An athlete's place as a list shows it: a number, "DQ", or a position.
using Places = QMap<QString, QString>;

Places places(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    Places out;
    for (const auto& [name, place] : entries)
        out.insert(QString::fromUtf8(name), QString::fromUtf8(place));
    return out;
}

// "Ann Lee=1, Bea Moe=DQ": what a failure prints.
std::string text(const Places& places)
{
    QStringList out;
    for (auto it = places.cbegin(); it != places.cend(); ++it)
        out.push_back(it.key() + u'=' + it.value());
    return out.join(QStringLiteral(", ")).toStdString();
}

// "🥇" is 1, "🥈" 2, "🥉" 3; a number stays.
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

Places listedPlaces(const RankedListView& list)
{
    Places places;
    for (const ListedGroup& group : listedGroups(list))
        for (qsizetype i = 0; i < group.names.size(); ++i)
            places.insert(group.names.at(i), placeOfLabel(group.places.at(i)));
    return places;
}

// The quoted fields of one line of the results CSV.
QStringList csvFields(QString line)
{
    line.chop(1);
    line.remove(0, 1);
    return line.split(QStringLiteral("\",\""));
}

} // namespace

class ResultsPlacesTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        start();
        ASSERT_NE(dashboard(), nullptr);
        Meet meet = host().meet();
        meet.name = QStringLiteral("Regional Championship");
        host().setMeet(meet);

        // One division: Senior, Level 5. Ana wins both events and is
        // disqualified once the meet has ended. Two judges each; a tie is a
        // tie on paper even where the two means differ in a double's last
        // bits: (9.4 + 9.8) / 2 against 9.6, and (9.2 + 9.6) / 2 against 9.4.
        struct Scores {
            const char* name;
            double vault[2];
            double bars[2];
        };
        const Scores scores[] = {
            {"Ana", {9.8, 9.8}, {9.9, 9.9}}, {"Bea", {9.4, 9.8}, {9.4, 9.4}}, {"Cara", {9.6, 9.6}, {9.0, 9.0}},
            {"Dee", {9.5, 9.5}, {9.2, 9.6}}, {"Eva", {9.5, 9.5}, {9.4, 9.4}}, {"Fay", {9.2, 9.2}, {8.9, 8.9}},
        };
        MeetBuilder meetBuilder(host());
        int bib = 0;
        for (const Scores& s : scores) {
            const QString first = QString::fromLatin1(s.name);
            const Athlete a = meetBuilder.add(athlete(first, QStringLiteral("Of") + first, QStringLiteral("Club ") + first,
                                                      QStringLiteral("Level 5"), QStringLiteral("Senior"), ++bib));
            meetBuilder.score(a, EventType::vault, s.vault[0], s.vault[1]);
            meetBuilder.score(a, EventType::bars, s.bars[0], s.bars[1]);
        }
        meetBuilder.apply();
        const Athlete ana = host().athletes().at(0);
        host().startMeet();
        ASSERT_EQ(host().meet().phase, MeetPhase::live);
        host().endMeet();
        ASSERT_EQ(host().meet().phase, MeetPhase::completed);

        Athlete disqualified = ana;
        disqualified.isScratched = true;
        const auto refused = host().saveAthlete(disqualified);
        ASSERT_FALSE(refused.has_value()) << refused->description.toStdString();
        ASSERT_TRUE(host().athletes().at(0).isScratched);
    }

    QDialog* openSheet(const QString& action, const QString& name)
    {
        this->action(action)->trigger();
        QDialog* found = nullptr;
        waitUntil([&] {
            for (QDialog* dialog : mainWindow()->findChildren<QDialog*>(name))
                if (dialog->isVisible())
                    found = dialog;
            return found != nullptr;
        });
        return found;
    }

    // The awards of the event, on screen and on the printed pages.
    std::pair<Places, Places> awards(EventType event)
    {
        QDialog* sheet = openSheet(QStringLiteral("action-awards"), QStringLiteral("sheet-awards"));
        if (!sheet)
            return {};
        auto* center = sheet->findChild<AwardsCenterView*>();
        center->setSelectedMode(AwardsMode::forEvent(event));
        QCoreApplication::processEvents();
        AwardsResultsView* view = center->resultsView();
        const Places screen = listedPlaces(*view->list());
        Places printed;
        for (const AwardPage& page : paginateAwardDivisions(view->groupedResults(), kPrintedAwardMetrics))
            for (const AwardSection& section : page)
                for (qsizetype i = 0; i < section.rows.size(); ++i)
                    printed.insert(section.rows.at(i).athlete().firstName + u' ' + section.rows.at(i).athlete().lastName,
                                   placeOfLabel(pages::AwardsPrintableSinglePage::placeLabel(section, i)));
        dashboard()->setActiveSheet(std::nullopt);
        return {screen, printed};
    }

    // The official results of the event on screen, and the places its
    // full-meet CSV gives (a tie's "T" left out).
    std::pair<Places, Places> officialResults(EventType event)
    {
        QDialog* sheet = openSheet(QStringLiteral("action-official-results"), QStringLiteral("sheet-results"));
        if (!sheet)
            return {};
        auto* view = sheet->findChild<MeetResultsView*>();
        view->toggleEvent(event);
        const Places screen = view->resultsList() ? listedPlaces(*view->resultsList()) : Places();

        const QString path = files_.filePath(QStringLiteral("results.csv"));
        dialogs_.answerSaveFile(path);
        view->exportFullMeetCSV();
        QFile file(path);
        Places csv;
        if (file.open(QIODevice::ReadOnly)) {
            QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
            lines.removeFirst(); // the header
            const QString label = localizedText(displayName(event)).toUpper();
            for (const QString& line : std::as_const(lines)) {
                const QStringList fields = csvFields(line);
                if (fields.size() == 8 && fields.at(3) == label)
                    csv.insert(fields.at(5), fields.at(4).startsWith(u'T') ? fields.at(4).mid(1) : fields.at(4));
            }
        }
        dashboard()->setActiveSheet(std::nullopt);
        return {screen, csv};
    }

    // The event's positions in the public document and in its preview.
    std::pair<Places, Places> publicResults(EventType event)
    {
        Places document;
        for (const PublicEventResults& block : host().makePublicPayload().events)
            if (block.event == event)
                for (const PublicResultRow& row : block.results)
                    document.insert(row.athlete.firstName + u' ' + row.athlete.lastName, QString::number(row.position));

        QDialog* sheet = openSheet(QStringLiteral("action-public-preview"), QStringLiteral("sheet-publicPreview"));
        if (!sheet)
            return {document, {}};
        auto* preview = sheet->findChild<PublicResultsPreviewView*>();
        preview->selectEvent(event);
        Places shown;
        const QAbstractItemModel& table = preview->tableModel();
        for (int row = 0; row < table.rowCount(); ++row)
            shown.insert(table.index(row, 1).data().toString(), table.index(row, 0).data().toString());
        dashboard()->setActiveSheet(std::nullopt);
        return {document, shown};
    }

    QTemporaryDir files_;
};

TEST_F(ResultsPlacesTest, EveryListPlacesTiesAndADisqualifiedGymnastAsTheAwardsDo)
{
    struct Case {
        EventType event;
        Places placed; // the places of the awards, Ana (disqualified) not among them
    };
    const Case cases[] = {
        {EventType::vault,
         places({{"Bea OfBea", "1"}, {"Cara OfCara", "1"}, {"Dee OfDee", "3"}, {"Eva OfEva", "3"}, {"Fay OfFay", "5"}})},
        {EventType::bars,
         places({{"Bea OfBea", "1"}, {"Dee OfDee", "1"}, {"Eva OfEva", "1"}, {"Cara OfCara", "4"}, {"Fay OfFay", "5"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.event).toStdString());
        // Lists that show scratched athletes show her without a place, or
        // (the public document, whose positions are numbers) after everyone.
        Places withoutPlace = c.placed;
        withoutPlace.insert(QStringLiteral("Ana OfAna"), QStringLiteral("DQ"));
        Places last = c.placed;
        last.insert(QStringLiteral("Ana OfAna"), QStringLiteral("6"));

        const auto [awardsScreen, awardPages] = awards(c.event);
        EXPECT_EQ(text(awardsScreen), text(c.placed));
        EXPECT_EQ(text(awardPages), text(c.placed));
        const auto [resultsScreen, resultsCsv] = officialResults(c.event);
        EXPECT_EQ(text(resultsScreen), text(withoutPlace));
        EXPECT_EQ(text(resultsCsv), text(withoutPlace));
        const auto [document, preview] = publicResults(c.event);
        EXPECT_EQ(text(document), text(last));
        EXPECT_EQ(text(preview), text(last));
    }
}
