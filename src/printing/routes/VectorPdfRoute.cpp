/*
 * Prints page widgets by painting them twice: first into a temporary PDF that serves only as a
 * check, then directly onto the printer. printPreviewJob() turns a preview into pages and a
 * PdfPrintJob, and printPageWidgets() takes these through writing, reading back, the dialog and
 * printing, in that order. The steps report trouble as false plus a reason in a string, which
 * fail() turns into a log line, a message and the outcome. The PDF itself is never sent to the
 * printer.
 */
#include "printing/routes/VectorPdfRoute.h"

#include <QDir>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>

#include "model/Log.h"
#include "model/Texts.h"
#include "ui/Dialogs.h"

namespace corvexa {

namespace {

constexpr qreal kFitMargin = 5;

bool sameSize(QSizeF a, QSizeF b)
{
    // Page sizes read back from a PDF may be rounded, so less than half a point of difference is
    // accepted: 612.4 matches 612, 612.5 does not.
    return std::abs(a.width() - b.width()) < 0.5 && std::abs(a.height() - b.height()) < 0.5;
}

PrintOutcome fail(Dialogs& dialogs, QWidget* parent, const QString& reason)
{
    // The detailed reason goes to the log only; the person printing sees a general message.
    logLine(QStringLiteral("❌ Printing failed: ") + reason);
    dialogs.inform(parent, Message{localizedText(QStringLiteral("Printing Failed")),
                                   localizedText(QStringLiteral("The pages could not be printed. Nothing was sent to the printer.")),
                                   localizedText(QStringLiteral("OK")), true});
    return PrintOutcome::failed;
}

// Reads the written PDF back: it must open and hold the pages it was given.
bool checkWrittenPdf(const QString& path, qsizetype pageCount, QSizeF pageSize, QString* error)
{
    // Opens the file by its path, so everything must have been flushed to disk before. Being
    // local, the document lets go of the file before the job removes it.
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None) {
        *error = QStringLiteral("the temporary PDF %1 cannot be read back").arg(path);
        return false;
    }
    if (document.pageCount() != pageCount) {
        *error = QStringLiteral("the temporary PDF %1 holds %2 of %3 pages")
                     .arg(path, QString::number(document.pageCount()), QString::number(pageCount));
        return false;
    }
    for (int i = 0; i < document.pageCount(); ++i) {
        if (!sameSize(document.pagePointSize(i), pageSize)) {
            *error = QStringLiteral("page %1 of the temporary PDF %2 has the wrong size").arg(QString::number(i + 1), path);
            return false;
        }
    }
    return true;
}

} // namespace

bool writePagesPdf(const PageList& pages, QSizeF pageSize, QIODevice& device, QString* error)
{
    QPdfWriter writer(&device);
    // At 72 dots an inch one painter unit is one point, so a page of 850 × 1100 units becomes a
    // PDF page of 850 × 1100 points.
    writer.setResolution(72);
    // ExactMatch keeps Qt from swapping the size for a standard one close to it, which the check
    // on reading back could then refuse.
    writer.setPageSize(QPageSize(pageSize, QPageSize::Point, QString(), QPageSize::ExactMatch));
    // With margins the painter's origin would lie inside the page corner, and the drawing would be
    // shifted.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer)) {
        *error = QStringLiteral("the PDF cannot be started");
        return false;
    }
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // begin() has already opened the first page, so a new one is needed only from the second
        // on.
        if (i > 0 && !writer.newPage()) {
            painter.end();
            *error = QStringLiteral("page %1 cannot be added to the PDF").arg(QString::number(qulonglong(i) + 1));
            return false;
        }
        pages[i]->paintPage(painter);
    }
    if (!painter.end()) {
        *error = QStringLiteral("the PDF cannot be finished");
        return false;
    }
    return true;
}

bool paintPagesOnPrinter(const PageList& pages, QSizeF pageSize, PaperPlacement placement, QPrinter& printer,
                         QString* error)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        *error = QStringLiteral("the printer cannot be started");
        return false;
    }
    // Device pixels to a point: 600 dots an inch give about 8.33. Used unchanged, this prints at
    // actual size.
    const qreal perPoint = qreal(printer.resolution()) / 72.0;
    // With a full page the painter's origin is the paper's corner; otherwise
    // it is the printable area's, which is this wide and high.
    const QRectF area = printer.pageRect(QPrinter::DevicePixel);
    qreal scale = perPoint;
    QPointF offset(0, 0);
    if (placement == PaperPlacement::fitToPaper) {
        // The smaller ratio wins, so that both sides fit. For 850 × 1100 on US Letter at 600 dots
        // an inch with 5-point margins the ratios are about 5.90 and 5.92; 5.90 fills the width
        // and leaves some 12 pixels above and below.
        scale = std::min(area.width() / pageSize.width(), area.height() / pageSize.height());
        offset = QPointF((area.width() - pageSize.width() * scale) / 2, (area.height() - pageSize.height() * scale) / 2);
    }
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0 && !printer.newPage()) {
            painter.end();
            *error = QStringLiteral("the printer cannot start page %1").arg(QString::number(qulonglong(i) + 1));
            return false;
        }
        // Each page starts from a fresh transform, since translate() and scale() would otherwise
        // pile up from page to page. Translating comes first because the offset is in device
        // pixels and must not be scaled.
        painter.resetTransform();
        painter.translate(offset);
        painter.scale(scale, scale);
        pages[i]->paintPage(painter);
    }
    // Some failures show only when the job is closed, so the printer's state is read after end().
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        *error = QStringLiteral("the printer reported an error");
        return false;
    }
    return true;
}

PrintOutcome printPageWidgets(Dialogs& dialogs, QWidget* parent, const PageList& pages, const PdfPrintJob& job)
{
    if (pages.empty())
        return PrintOutcome::nothingToPrint;

    // An unset or missing TMPDIR gives an empty path, which would put the
    // file at the root of the file system.
    const QString folder = QDir::tempPath();
    if (folder.isEmpty())
        return fail(dialogs, parent, QStringLiteral("the temporary folder does not exist"));
    // Qt replaces the X's with characters that make the name unique, and deletes the file when
    // this object goes out of scope, so every return below cleans up.
    QTemporaryFile file(folder + u'/' + job.temporaryPrefix + QStringLiteral("XXXXXX.pdf"));
    if (!file.open())
        return fail(dialogs, parent,
                    QStringLiteral("cannot create a temporary PDF in %1: %2").arg(folder, file.errorString()));
    QString error;
    // The check reads the file through its path, so buffered data has to be flushed first. If
    // flushing is what fails, error is still empty and the file's own message is used.
    if (!writePagesPdf(pages, job.pageSize, file, &error) || !file.flush())
        return fail(dialogs, parent,
                    QStringLiteral("cannot write the temporary PDF %1: %2")
                        .arg(file.fileName(), error.isEmpty() ? file.errorString() : error));
    if (!checkWrittenPdf(file.fileName(), qsizetype(pages.size()), job.pageSize, &error))
        return fail(dialogs, parent, error);

    // Made only once the PDF has passed, and set up before the dialog so that the dialog starts
    // from the job's name, paper and margins.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(job.documentName);
    printer.setPageSize(job.paper);
    // The full page setting decides where the painter's origin lies, and paintPagesOnPrinter()
    // counts on it: the printable area's corner when fitting, the paper's corner at actual size.
    if (job.placement == PaperPlacement::fitToPaper) {
        printer.setFullPage(false);
        printer.setPageMargins(QMarginsF(kFitMargin, kFitMargin, kFitMargin, kFitMargin), QPageLayout::Point);
    } else {
        printer.setFullPage(true);
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    }
    // The dialog can change the paper or the printer, so resolution and printable area are read
    // only afterwards, while painting.
    if (!dialogs.print(parent, printer))
        return PrintOutcome::cancelled;
    if (!paintPagesOnPrinter(pages, job.pageSize, job.placement, printer, &error))
        return fail(dialogs, parent, error);
    return PrintOutcome::printed;
}

PrintOutcome printPreviewJob(Dialogs& dialogs, QWidget* parent, const PreviewJob& job)
{
    const QSizeF pageSize = printPageSize(job);
    const PageList pages = printPages(job, scoreSheetTitle(), pageSize);
    // Sheets are measured in points and must meet the cells on the stock, so they aren't scaled.
    // The other pages are 850 × 1100 units, which at actual size would be about 11.8 × 15.3
    // inches, and so have to be fitted.
    const bool sheets = job.mode == ReportTemplate::labels || job.mode == ReportTemplate::athleteCards;
    PdfPrintJob print;
    print.documentName = title(job.mode);
    print.pageSize = pageSize;
    print.paper = sheets ? QPageSize(pageSize, QPageSize::Point) : QPageSize(QPageSize::Letter);
    print.placement = sheets ? PaperPlacement::actualSize : PaperPlacement::fitToPaper;
    // An empty page list is handled there and comes back as nothingToPrint, without a file or a
    // dialog.
    return printPageWidgets(dialogs, parent, pages, print);
}

} // namespace corvexa
