#pragma once
// Every list that shows a place, read through the running application's
// windows as the director opens them: the awards on screen and on the
// printed pages, the official results screen and its full-meet CSV, the
// public results document and its preview. Each gives athletes by name
// ("Ann Lee") with the place the list shows.

#include <QDialog>
#include <QFile>
#include <QMap>

#include <initializer_list>
#include <string>
#include <utility>

#include "../results/ResultsTestSupport.h"
#include "AppTestSupport.h"
#include "display/PublicResultsPreviewView.h"
#include "model/Texts.h"
#include "printing/pages/AwardsPrintableSinglePage.h"
#include "results/AwardsCenterView.h"
#include "results/AwardsResultsView.h"
#include "results/MeetResultsView.h"

namespace corvexa::testing {

// An athlete's place as a list shows it: a number, "DQ", or a position.
using Places = QMap<QString, QString>;

inline Places places(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    Places out;
    for (const auto& [name, place] : entries)
        out.insert(QString::fromUtf8(name), QString::fromUtf8(place));
    return out;
}

// "Ann Lee=1, Bea Moe=DQ": what a failure prints.
inline std::string text(const Places& places)
{
    QStringList out;
    for (auto it = places.cbegin(); it != places.cend(); ++it)
        out.push_back(it.key() + u'=' + it.value());
    return out.join(QStringLiteral(", ")).toStdString();
}

// "🥇" is 1, "🥈" 2, "🥉" 3; a number stays.
inline QString placeOfLabel(const QString& label)
{
    if (label == QString::fromUtf16(u"\U0001F947"))
        return QStringLiteral("1");
    if (label == QString::fromUtf16(u"\U0001F948"))
        return QStringLiteral("2");
    if (label == QString::fromUtf16(u"\U0001F949"))
        return QStringLiteral("3");
    return label;
}

inline Places listedPlaces(const RankedListView& list)
{
    Places places;
    for (const ListedGroup& group : listedGroups(list))
        for (qsizetype i = 0; i < group.names.size(); ++i)
            places.insert(group.names.at(i), placeOfLabel(group.places.at(i)));
    return places;
}

// The quoted fields of one line of the results CSV.
inline QStringList csvFields(QString line)
{
    line.chop(1);
    line.remove(0, 1);
    return line.split(QStringLiteral("\",\""));
}

class ResultListsReading {
public:
    // `folder` takes the CSV the official results export.
    ResultListsReading(HostMainWindow& main, HostController& host, ScriptedDialogs& dialogs, const QString& folder)
        : main_(main), host_(host), dialogs_(dialogs), folder_(folder)
    {
    }

    // The awards of the event (all-around without one), on screen and on the printed pages.
    std::pair<Places, Places> awards(std::optional<EventType> event)
    {
        QDialog* sheet = openSheet(QStringLiteral("action-awards"), QStringLiteral("sheet-awards"));
        if (!sheet)
            return {};
        auto* center = sheet->findChild<AwardsCenterView*>();
        center->setSelectedMode(event ? AwardsMode::forEvent(*event) : AwardsMode::allAround());
        QCoreApplication::processEvents();
        AwardsResultsView* view = center->resultsView();
        const Places screen = listedPlaces(*view->list());
        Places printed;
        for (const AwardPage& page : paginateAwardDivisions(view->groupedResults(), kPrintedAwardMetrics))
            for (const AwardSection& section : page)
                for (qsizetype i = 0; i < section.rows.size(); ++i)
                    printed.insert(section.rows.at(i).athlete().firstName + u' ' + section.rows.at(i).athlete().lastName,
                                   placeOfLabel(pages::AwardsPrintableSinglePage::placeLabel(section, i)));
        main_.dashboard()->setActiveSheet(std::nullopt);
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

        const QString path = folder_ + QStringLiteral("/results.csv");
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
        main_.dashboard()->setActiveSheet(std::nullopt);
        return {screen, csv};
    }

    // The event's positions in the public document and in its preview.
    std::pair<Places, Places> publicResults(EventType event)
    {
        Places document;
        for (const PublicEventResults& block : host_.results().makePublicPayload().events)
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
        main_.dashboard()->setActiveSheet(std::nullopt);
        return {document, shown};
    }

private:
    QDialog* openSheet(const QString& action, const QString& name)
    {
        main_.findChild<QAction*>(action)->trigger();
        QDialog* found = nullptr;
        waitUntil([&] {
            for (QDialog* dialog : main_.findChildren<QDialog*>(name))
                if (dialog->isVisible())
                    found = dialog;
            return found != nullptr;
        });
        return found;
    }

    HostMainWindow& main_;
    HostController& host_;
    ScriptedDialogs& dialogs_;
    QString folder_;
};

} // namespace corvexa::testing
