#pragma once
// Turns a print preview job into pages: the label and card sheets, the
// sign-in pages, the page of score sheets and the injury report, split the
// same way on screen and on paper.
//
// A PreviewJob holds what the preview sheet shows: the job's inputs and the
// sheet's five options. The preview sheet owns one and keeps `signInMode`
// equal to the shared print-preview state's audience.

#include <QList>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "model/Athlete.h"
#include "model/Clock.h"
#include "model/Coach.h"
#include "model/EventType.h"
#include "model/Judge.h"
#include "ui/PrintPreviewState.h"
#include "printing/SheetSplit.h"
#include "printing/pages/PrintedPage.h"
#include "printing/pages/SheetTemplates.h"

namespace corvexa {

struct PreviewJob {
    // Inputs.
    QList<Athlete> athletes;
    QList<Coach> coaches;
    QList<Judge> judges;
    QList<EventType> events; // the score sheets' rows
    ReportTemplate mode = ReportTemplate::labels;
    std::optional<QString> sessionName; // the athlete sign-in pages' session line
    Date meetDate = 0;                  // every sign-in page

    // The sheet's options.
    SignInMode signInMode = SignInMode::athletes;
    ScoreSheetLayout scoreSheetLayout = ScoreSheetLayout::one;
    pages::LabelTemplate labelTemplate = pages::LabelTemplate::all().first();
    int startIndex = 0;
    pages::AthleteCardTemplate cardTemplate = pages::AthleteCardTemplate::all().first();
};

using PageList = std::vector<std::unique_ptr<pages::PrintedPage>>;

// The title of every score sheet: the text of "Gym Meet".
QString scoreSheetTitle();
// The name line of sign-in pages and the foot of athlete cards: "Corvexa".
QString signatureDisplayName();

// The label (card) sheets of the job's athletes.
QList<QList<Athlete>> labelPages(const PreviewJob& job);
QList<QList<Athlete>> cardPages(const PreviewJob& job);

// The page views of the label (card) sheets, one per sheet, page 0 with the
// job's start index and later pages with none. On screen and on paper.
PageList labelPageViews(const PreviewJob& job);
PageList cardPageViews(const PreviewJob& job);

// The sign-in pages of the job's audience. Athletes, coaches and judges are
// split alike into pages of at most SignInSheetView::rowsPerPage() people;
// athlete pages are filled up with blankAthlete() and carry the session
// line; coach and judge pages carry none. An empty list gives one page.
PageList signInPages(const PreviewJob& job, bool isPrinting);
inline PageList signInPreview(const PreviewJob& job) { return signInPages(job, false); }

// The paper size of the job's pages: the label or card template's page, or
// 850 × 1100 for every other kind.
QSizeF printPageSize(const PreviewJob& job);

// The pages that print for the job's kind, each framed to `pageSize` on
// white: one per label or card sheet, the sign-in pages, exactly one page of
// score sheets, exactly one injury report; none for session reports.
PageList printPages(const PreviewJob& job, const QString& title, QSizeF pageSize);

} // namespace corvexa
