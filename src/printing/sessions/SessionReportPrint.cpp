// The plain-text route: SessionDetailReportView::reportText and printReport.

#include <QFontDatabase>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include "model/Log.h"
#include "model/Texts.h"
#include "printing/sessions/SessionDetailReportView.h"
#include "ui/Dialogs.h"

namespace corvexa {

namespace {

constexpr qreal kMargin = 18;
// Narrower paper does not shorten the lines below this width; printReport shrinks the page
// instead.
constexpr qreal kMinimumTextWidth = 400;
constexpr qreal kFontSize = 11;

} // namespace

QString SessionDetailReportView::reportText(const SessionReportRow& session)
{
    QStringList lines;
    lines << localizedText(QStringLiteral("SESSION REPORT")) << session.name
          << localizedText(QStringLiteral("Athletes: %@")).replace(QStringLiteral("%@"), QString::number(session.totalAthletes));
    if (session.startTime)
        lines << localizedText(QStringLiteral("Start: %@")).replace(QStringLiteral("%@"), sessionStartText(*session.startTime));
    // Added even when no coach lines follow, in which case the text ends with a line break.
    lines << QString();
    if (!session.coachStartLines.isEmpty()) {
        lines << QStringLiteral("COACH START SHEET") << QStringLiteral("CLUB/GYM | LEVEL | START EVENT | ATHLETES")
              << QString(60, u'-');
        // The fields are joined as they are, without padding, so the columns do not line up under
        // the heading.
        for (const SessionReportRow::CoachStartLine& line : session.coachStartLines)
            lines << QStringList{line.club, line.level, localizedText(displayName(line.event)),
                                 QString::number(line.athleteCount)}
                         .join(QStringLiteral(" | "));
    }
    return lines.join(u'\n');
}

// Sets up the printer, lets the user change it in the dialog, and only then lays out the text,
// because paper and orientation are settled by the dialog. Cancelling returns before anything is
// drawn.
PrintOutcome SessionDetailReportView::printReport(Dialogs& dialogs, QWidget* parent, const SessionReportRow& session)
{
    const QString text = reportText(session);

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Session Report - ") + session.name);
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point);
    if (!dialogs.print(parent, printer))
        return PrintOutcome::cancelled;

    // The document is laid out in points: at least 400 wide, else the
    // printable width; the printer fits each page of it to the printable
    // area, so narrower paper scales the text down.
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Point);
    const qreal width = std::max(kMinimumTextWidth, area.width());
    // Keeps the proportions of the printable area. An area of 200 by 300 gives a page of 400 by
    // 600, printed at half size; one of 576 by 756 stays as it is. The check avoids dividing by a
    // zero width.
    const qreal height = area.width() > 0 ? area.height() * width / area.width() : area.height();

    QTextDocument document;
    // The printer's margins already surround the text, so the document's own margin is dropped.
    document.setDocumentMargin(0);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(int(kFontSize)); // one unit of the document is one point
    document.setDefaultFont(font);
    document.setPlainText(text);
    // The colour is merged into characters that exist, so this has to follow setPlainText.
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    QTextCharFormat ink;
    ink.setForeground(Qt::black);
    all.mergeCharFormat(ink);
    // With a page height set, QTextDocument prints these pages as they are. Without it, print()
    // would paginate a copy with its own 2 cm margins and page numbers.
    document.setPageSize(QSizeF(width, height));
    document.print(&printer);
    // print() returns nothing, so the printer's state afterwards is the only sign of failure;
    // `printed` means that no error was reported by then.
    if (printer.printerState() == QPrinter::Error) {
        logLine(QStringLiteral("❌ Printing failed: the printer reported an error for the session report ") + session.name);
        dialogs.inform(parent, Message{localizedText(QStringLiteral("Printing Failed")),
                                       localizedText(QStringLiteral("The pages could not be printed. Nothing was sent to the printer.")),
                                       localizedText(QStringLiteral("OK")), true});
        return PrintOutcome::failed;
    }
    return PrintOutcome::printed;
}

PrintOutcome SessionDetailReportView::printReport()
{
    // The three arguments select the static overload. window() makes the top-level window the
    // parent of the dialogs.
    return printReport(dialogs_, window(), session_);
}

} // namespace corvexa
