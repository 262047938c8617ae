#pragma once
// The vector print route: page widgets to a PDF, read back, then printed.
//
//   1. Every page is painted, as vectors, into a temporary PDF
//      ("<prefix>XXXXXX.pdf", owner-only, in the temporary folder).
//   2. The PDF is read back: it must open and hold one page of the page
//      size per page widget.
//   3. The print dialog (through the dialog seam) asks where to print, on a
//      QPrinter made for this one job.
//   4. The pages are painted onto the printer, placed on the paper as the
//      job says.
// Any failure stops the job before anything is printed where it can: one
// "❌" console line and a short message through the seam. The temporary PDF
// is removed when the job ends, however it ends.
//
// Other printouts (award pages) use the same route: subclass
// pages::PrintedPage, draw the page in paintContent() in points, and call
//
//   PageList pages = ...;                              // one widget per page
//   PdfPrintJob job{title, QStringLiteral("awards-"), QSizeF(595, 842),
//                   QPageSize(QPageSize::A4), PaperPlacement::fitToPaper};
//   printPageWidgets(ctx.dialogs, window, pages, job);

#include <QPageSize>
#include <QSizeF>
#include <QString>

#include "printing/PageAssembly.h"

class QIODevice;
class QPrinter;
class QWidget;

namespace corvexa {

class Dialogs;

// How a page meets the paper.
enum class PaperPlacement {
    // 100 %, the page's top-left corner on the paper's: label and card stock.
    actualSize,
    // Scaled to fit the printable area inside 5-point margins, aspect kept,
    // centred.
    fitToPaper,
};

struct PdfPrintJob {
    QString documentName;                             // the print job's name
    QString temporaryPrefix = QStringLiteral("corvexa-"); // of the temporary PDF
    QSizeF pageSize;                                  // every page, in points
    QPageSize paper;                                  // offered first in the print dialog
    PaperPlacement placement = PaperPlacement::actualSize;
};

enum class PrintOutcome { printed, cancelled, failed, nothingToPrint };

// Paints `pages` into a PDF on `device`, one page of `pageSize` each. False
// with `error` set when the PDF cannot be written.
bool writePagesPdf(const PageList& pages, QSizeF pageSize, QIODevice& device, QString* error);

// Paints `pages` onto `printer`, placed as `placement` says. False with
// `error` set when the printer cannot take them.
bool paintPagesOnPrinter(const PageList& pages, QSizeF pageSize, PaperPlacement placement, QPrinter& printer,
                         QString* error);

// The whole route. `parent` owns the print dialog and the failure message.
PrintOutcome printPageWidgets(Dialogs& dialogs, QWidget* parent, const PageList& pages, const PdfPrintJob& job);

// The print preview's Print: the job's pages at its page size. Label and
// card sheets print at 100 % on paper of the template's size; 850 × 1100
// pages (US Letter at 100 units an inch) are fitted to the chosen paper,
// US Letter by default. Session reports have no pages: nothing happens.
PrintOutcome printPreviewJob(Dialogs& dialogs, QWidget* parent, const PreviewJob& job);

} // namespace corvexa
