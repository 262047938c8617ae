/*
 * Prints award pages as images by way of a temporary PDF. printAwardPages() drives the route:
 * writeAwardPagesPdf() fills the file with images from renderAwardPage(), the file is loaded again
 * and checked, and then the dialog is shown and the pages are drawn on the printer. The checks
 * come before the dialog, so a bad PDF never gets as far as asking for a printer. Failures end in
 * fail(), which logs the cause, informs the user and supplies the outcome to return.
 */
#include "printing/awards/AwardsBitmapRoute.h"

#include <QDir>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryFile>

#include <cmath>

#include "model/Log.h"
#include "model/Texts.h"
#include "printing/pages/AwardsPrintableSinglePage.h"
#include "ui/Dialogs.h"

namespace corvexa {

namespace {

const QString kNoContext = QStringLiteral("❌ No se pudo crear PDF context para awards");
const QString kNoBitmap = QStringLiteral("❌ No bitmap awards page");
const QString kNoDocument = QStringLiteral("❌ No se pudo abrir PDF awards generado");

QSizeF a4()
{
    return pages::AwardsPrintableSinglePage::a4();
}

// The cause and its detail go to the log only; the user sees one general message whatever went
// wrong.
PrintOutcome fail(Dialogs& dialogs, QWidget* parent, const QString& consoleLine, const QString& detail)
{
    logLine(detail.isEmpty() ? consoleLine : consoleLine + QStringLiteral(": ") + detail);
    dialogs.inform(parent, Message{localizedText(QStringLiteral("Printing Failed")),
                                   localizedText(QStringLiteral("The award pages could not be printed. Nothing was sent to the printer.")),
                                   localizedText(QStringLiteral("OK")), true});
    return PrintOutcome::failed;
}

// Half a point of tolerance absorbs rounding: A4 is about 595.28 × 841.89 points, and 595 × 842
// still matches it.
bool sameSize(QSizeF a, QSizeF b)
{
    return std::abs(a.width() - b.width()) < 0.5 && std::abs(a.height() - b.height()) < 0.5;
}

} // namespace

QImage renderAwardPage(const pages::PrintedPage& page, QSizeF pageSize, qreal scale)
{
    // Rounded up so that a fraction of a pixel at the right or bottom edge is not cut off.
    const double w = std::ceil(pageSize.width() * scale);
    const double h = std::ceil(pageSize.height() * scale);
    // Written as a negated condition so that a NaN size fails too. RGB32 takes 4 bytes a pixel and
    // the image must stay below 1 GiB; 1190 × 1684 needs about 8 MB.
    if (!(w >= 1 && h >= 1 && w * h * 4 < 1024.0 * 1024 * 1024))
        return {};
    QImage image(QSize(int(w), int(h)), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // A new QImage holds uninitialized pixels.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Pages paint in points; the scale maps them to pixels.
    painter.scale(scale, scale);
    page.paintPage(painter);
    painter.end();
    return image;
}

bool writeAwardPagesPdf(const PageList& pages, QIODevice& device, qreal scale, QString* failure)
{
    QPdfWriter writer(&device);
    // At 72 dpi one painter unit is one point, so a4() serves directly as the target rectangle
    // below.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer)) {
        *failure = kNoContext;
        return false;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const QImage image = renderAwardPage(*pages[i], a4(), scale);
        if (image.isNull()) {
            painter.end();
            *failure = kNoBitmap;
            return false;
        }
        // The writer already stands on its first page. A call for i = 0 would add a blank page,
        // and the page count check in printAwardPages() would fail.
        if (i > 0 && !writer.newPage()) {
            painter.end();
            *failure = kNoContext;
            return false;
        }
        painter.drawImage(QRectF(QPointF(0, 0), a4()), image);
    }
    // Ended explicitly because the result matters: the destructor would end the painter without
    // reporting a failure.
    if (!painter.end()) {
        *failure = kNoContext;
        return false;
    }
    return true;
}

PrintOutcome printAwardPages(Dialogs& dialogs, QWidget* parent, const QString& documentName, const PageList& pages,
                             qreal scale)
{
    if (pages.empty())
        return PrintOutcome::nothingToPrint;

    // An unset or missing TMPDIR gives an empty path, which would put the
    // file at the root of the file system.
    const QString folder = QDir::tempPath();
    if (folder.isEmpty())
        return fail(dialogs, parent, kNoContext, QStringLiteral("no temporary folder"));
    // Qt replaces the XXXXXX with a unique part. The object removes its file when destroyed, so it
    // has to outlive the reading below.
    QTemporaryFile file(folder + u'/' + awardroute::kTemporaryPrefix + QStringLiteral("XXXXXX.pdf"));
    if (!file.open())
        return fail(dialogs, parent, kNoContext, QStringLiteral("%1: %2").arg(folder, file.errorString()));
    QString failure;
    if (!writeAwardPagesPdf(pages, file, scale, &failure))
        return fail(dialogs, parent, failure, file.fileName());
    // The PDF is opened again by name, so buffered bytes must reach the file first.
    if (!file.flush())
        return fail(dialogs, parent, kNoContext, file.errorString());

    QPdfDocument document;
    if (document.load(file.fileName()) != QPdfDocument::Error::None)
        return fail(dialogs, parent, kNoDocument, file.fileName());
    if (document.pageCount() != int(pages.size()))
        return fail(dialogs, parent, kNoDocument,
                    QStringLiteral("%1 holds %2 of %3 pages")
                        .arg(file.fileName(), QString::number(document.pageCount()), QString::number(pages.size())));
    for (int i = 0; i < document.pageCount(); ++i)
        if (!sameSize(document.pagePointSize(i), a4()))
            return fail(dialogs, parent, kNoDocument,
                        QStringLiteral("page %1 of %2 is not A4").arg(QString::number(i + 1), file.fileName()));

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Puts the origin at the paper's corner instead of the corner of the printable area.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    // The settings above come first so that the dialog starts from them. Cancelling is no failure
    // and shows no message.
    if (!dialogs.print(parent, printer))
        return PrintOutcome::cancelled;

    // Each page at 100 % from the paper's top-left corner, one image at a
    // time, rendered back from the PDF at the resolution it was made with.
    const QSize imageSize(int(std::ceil(a4().width() * scale)), int(std::ceil(a4().height() * scale)));
    // Read after the dialog, where another printer with another resolution may have been chosen.
    // At 600 dpi a point is about 8.33 dots, so 595 points span about 4958.
    const qreal perPoint = qreal(printer.resolution()) / 72.0;
    const QRectF target(QPointF(0, 0), a4() * perPoint);
    QPainter painter;
    if (!painter.begin(&printer))
        return fail(dialogs, parent, QStringLiteral("❌ Printing failed"), QStringLiteral("the printer cannot be started"));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < document.pageCount(); ++i) {
        const QImage image = document.render(i, imageSize);
        if (image.isNull()) {
            painter.end();
            return fail(dialogs, parent, kNoDocument, QStringLiteral("page %1 cannot be drawn").arg(i + 1));
        }
        if (i > 0 && !printer.newPage()) {
            painter.end();
            return fail(dialogs, parent, QStringLiteral("❌ Printing failed"),
                        QStringLiteral("the printer cannot start page %1").arg(i + 1));
        }
        painter.drawImage(target, image);
    }
    // An error may surface only when the job is closed, so both the painter's result and the
    // printer's state are checked.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return fail(dialogs, parent, QStringLiteral("❌ Printing failed"), QStringLiteral("the printer reported an error"));
    return PrintOutcome::printed;
}

} // namespace corvexa
