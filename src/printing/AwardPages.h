#pragma once
// Award pages for the print route: the divisions split onto A4 pages, each
// an AwardsPrintableSinglePage, printed through the vector route (written to
// an owner-only temporary PDF, read back, printed at 100 % on A4 without
// margins after the print dialog; the PDF is removed when the job ends).

#include <QString>

#include "printing/AwardPageSplit.h"
#include "printing/PageAssembly.h"
#include "printing/routes/VectorPdfRoute.h"

class QWidget;

namespace corvexa {

class Dialogs;

// One page per page of the printed split; one page without divisions when
// there is none ("No awards available").
PageList awardPageViews(const QString& title, const AwardDivisions& divisions);

// The print job of A4 pages whose temporary PDF starts with `temporaryPrefix`.
PdfPrintJob a4PrintJob(const QString& documentName, const QString& temporaryPrefix);

// Prints `pages` as A4 pages. Nothing happens without pages.
PrintOutcome printA4Pages(Dialogs& dialogs, QWidget* parent, const PageList& pages, const QString& documentName,
                          const QString& temporaryPrefix);

// A text of meet data made fit to stand in a file name: every character a
// file name cannot hold ("/", "\", NUL and other control characters) becomes
// "_"; everything else stays.
QString fileNameSafe(const QString& text);

} // namespace corvexa
