/*
 * Splits a job's people into sheets and wraps each sheet in a page widget that the returned list
 * owns. Label and card jobs go through splitIntoSheets and then sheetViews, while sign-in jobs are
 * cut by audience into SignInSheetView pages. printPages chooses the route by the job's mode and
 * afterwards sets one page size on whatever came back. Nothing is kept between calls: the job
 * carries the inputs and options.
 */
#include "printing/PageAssembly.h"

#include "model/Texts.h"
#include "printing/pages/InjuryReportPage.h"
#include "printing/pages/LabelsPrintablePagesView.h"
#include "printing/pages/SignInSheetView.h"

namespace corvexa {

using pages::LabelsPageFields;
using pages::LabelsPrintablePagesView;
using pages::SignInFields;
using pages::SignInSheetView;

namespace {

// The initialiser is positional, so its order must follow the member order of LabelsPageFields.
// The athletes come in by value and are moved on, which leaves the job's own list untouched.
LabelsPageFields pageFields(const PreviewJob& job, ReportTemplate mode, QList<Athlete> athletes, int startIndex,
                            const QString& title)
{
    return LabelsPageFields{std::move(athletes), job.events,       mode,  job.scoreSheetLayout,
                            job.labelTemplate,   startIndex,       job.cardTemplate, title,
                            signatureDisplayName()};
}

PageList sheetViews(const PreviewJob& job, ReportTemplate mode, const QList<QList<Athlete>>& sheets, QSizeF pageSize)
{
    PageList out;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        // labelPages and cardPages hand the same start index to the split, so sheet 0 must get
        // that very value for the split and the drawing to agree. With startIndex 3 and three
        // sheets the views get 3, 0 and 0.
        auto view = std::make_unique<LabelsPrintablePagesView>(
            pageFields(job, mode, sheets.at(i), i == 0 ? job.startIndex : 0, scoreSheetTitle()));
        view->setPageSize(pageSize);
        out.push_back(std::move(view));
    }
    return out;
}

SignInFields signInFields(const PreviewJob& job, bool isPrinting)
{
    SignInFields fields;
    fields.meetName = signatureDisplayName();
    fields.isPrinting = isPrinting;
    fields.mode = job.signInMode;
    fields.meetDate = job.meetDate;
    return fields;
}

} // namespace

QString scoreSheetTitle()
{
    return localizedText(QStringLiteral("Gym Meet"));
}

QString signatureDisplayName()
{
    return QStringLiteral("Corvexa");
}

QList<QList<Athlete>> labelPages(const PreviewJob& job)
{
    return splitIntoSheets(job.athletes, job.labelTemplate.capacity(), job.startIndex);
}

QList<QList<Athlete>> cardPages(const PreviewJob& job)
{
    return splitIntoSheets(job.athletes, job.cardTemplate.capacity(), job.startIndex);
}

PageList labelPageViews(const PreviewJob& job)
{
    return sheetViews(job, ReportTemplate::labels, labelPages(job), job.labelTemplate.pageSize);
}

PageList cardPageViews(const PreviewJob& job)
{
    return sheetViews(job, ReportTemplate::athleteCards, cardPages(job), job.cardTemplate.pageSize);
}

PageList signInPages(const PreviewJob& job, bool isPrinting)
{
    const int perPage = SignInSheetView::rowsPerPage();
    PageList out;
    auto add = [&](SignInFields fields) {
        auto page = std::make_unique<SignInSheetView>(std::move(fields));
        page->setPageSize(QSizeF(SignInSheetView::kPageWidth, SignInSheetView::kPageHeight));
        out.push_back(std::move(page));
    };
    switch (job.signInMode) {
    case SignInMode::athletes:
        for (const QList<Athlete>& chunk : chunked(job.athletes, perPage)) {
            SignInFields fields = signInFields(job, isPrinting);
            fields.athletes = chunk;
            // The page follows its first athlete's federation, even when others on it differ.
            // first() needs a chunk that isn't empty.
            fields.federation = chunk.first().federationType;
            fields.sessionName = job.sessionName;
            add(std::move(fields));
        }
        break;
    case SignInMode::coaches:
        // Federation and session name are left at their defaults for coaches, and for judges
        // below.
        for (const QList<Coach>& run : runsOf(job.coaches, perPage)) {
            SignInFields fields = signInFields(job, isPrinting);
            fields.coaches = run;
            add(std::move(fields));
        }
        break;
    case SignInMode::judges:
        for (const QList<Judge>& run : runsOf(job.judges, perPage)) {
            SignInFields fields = signInFields(job, isPrinting);
            fields.judges = run;
            add(std::move(fields));
        }
        break;
    }
    return out;
}

QSizeF printPageSize(const PreviewJob& job)
{
    switch (job.mode) {
    case ReportTemplate::labels: return job.labelTemplate.pageSize;
    case ReportTemplate::athleteCards: return job.cardTemplate.pageSize;
    default: return QSizeF(850, 1100);
    }
}

PageList printPages(const PreviewJob& job, const QString& title, QSizeF pageSize)
{
    PageList out;
    switch (job.mode) {
    case ReportTemplate::labels: out = labelPageViews(job); break;
    case ReportTemplate::athleteCards: out = cardPageViews(job); break;
    case ReportTemplate::signInSheet: out = signInPages(job, true); break;
    case ReportTemplate::scoreSheet:
        // The whole athlete list goes to one view without a split, and the start index is a fixed
        // 0 whatever the job holds. The title parameter is used in this case alone; label and card
        // views take scoreSheetTitle().
        out.push_back(std::make_unique<LabelsPrintablePagesView>(
            pageFields(job, ReportTemplate::scoreSheet, job.athletes, 0, title)));
        break;
    case ReportTemplate::injuryReport: out.push_back(std::make_unique<pages::InjuryReportPage>()); break;
    case ReportTemplate::sessionReports: break;
    }
    // Overrides the size that sheetViews or signInPages gave the page. Callers wanting the
    // template's own size pass the result of printPageSize.
    for (auto& page : out)
        page->setPageSize(pageSize);
    return out;
}

} // namespace corvexa
