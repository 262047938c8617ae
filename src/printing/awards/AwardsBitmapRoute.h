#pragma once
// The bitmap print route of the award pages.
//
//   1. Every page is painted into a white image at twice its point size
//      (1190 × 1684 for A4), and the image is drawn onto one A4 page of a
//      temporary PDF ("awards-print-XXXXXX.pdf", owner-only, in the
//      temporary folder); one page image is alive at a time.
//   2. The PDF is read back: it must open and hold one A4 page per page.
//   3. The print dialog (through the dialog seam) asks where to print, on
//      A4 paper without margins.
//   4. Each page of the PDF is drawn onto the paper at 100 %, from its
//      top-left corner.
// A page that yields no image, or a PDF that cannot be written or read
// back, stops the job before anything is printed: one "❌" console line and
// a short message through the seam. The temporary PDF is removed when the
// job ends, however it ends.

#include <QImage>
#include <QSizeF>
#include <QString>

#include "printing/PageAssembly.h"
#include "printing/routes/VectorPdfRoute.h"

class QIODevice;
class QWidget;

namespace corvexa {

class Dialogs;

namespace awardroute {
// Pixels per point of the page images.
inline constexpr qreal kImageScale = 2;
inline const QString kTemporaryPrefix = QStringLiteral("awards-print-");
} // namespace awardroute

// `page` painted into a white image of `pageSize` × `scale` pixels; a null
// image when one that large cannot be made.
QImage renderAwardPage(const pages::PrintedPage& page, QSizeF pageSize, qreal scale = awardroute::kImageScale);

// Writes the pages as images onto A4 pages of a PDF on `device`. False, with
// the console line that says why in `failure`, when a page yields no image
// or the PDF cannot be written.
bool writeAwardPagesPdf(const PageList& pages, QIODevice& device, qreal scale, QString* failure);

// The whole route; `parent` owns the print dialog and the failure message.
PrintOutcome printAwardPages(Dialogs& dialogs, QWidget* parent, const QString& documentName, const PageList& pages,
                             qreal scale = awardroute::kImageScale);

} // namespace corvexa
