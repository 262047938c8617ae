/*
 * Turns award divisions into printable page widgets and hands page lists to the widget print route
 * with one fixed A4 setup. The split and the printing itself are done by the functions it calls.
 */
#include "printing/AwardPages.h"

#include <QPageSize>

#include "printing/pages/AwardsPrintableSinglePage.h"

namespace corvexa {

PageList awardPageViews(const QString& title, const AwardDivisions& divisions)
{
    PageList pages;
    for (const AwardPage& page : paginateAwardDivisions(divisions, kPrintedAwardMetrics))
        pages.push_back(std::make_unique<pages::AwardsPrintableSinglePage>(title, page));
    // The split of no divisions has no pages, so one page with an empty section list stands in and
    // the result is never empty.
    if (pages.empty())
        pages.push_back(std::make_unique<pages::AwardsPrintableSinglePage>(title, AwardPage{}));
    return pages;
}

PdfPrintJob a4PrintJob(const QString& documentName, const QString& temporaryPrefix)
{
    PdfPrintJob job;
    job.documentName = documentName;
    job.temporaryPrefix = temporaryPrefix;
    job.pageSize = pages::AwardsPrintableSinglePage::a4();
    job.paper = QPageSize(QPageSize::A4);
    job.placement = PaperPlacement::actualSize;
    return job;
}

PrintOutcome printA4Pages(Dialogs& dialogs, QWidget* parent, const PageList& pages, const QString& documentName,
                          const QString& temporaryPrefix)
{
    return printPageWidgets(dialogs, parent, pages, a4PrintJob(documentName, temporaryPrefix));
}

QString fileNameSafe(const QString& text)
{
    QString out = text;
    // Characters are replaced one for one, so the length stays: "A/B\C" becomes "A_B_C".
    for (QChar& c : out)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    return out;
}

} // namespace corvexa
