/*
 * Builds a dialog that shows award pages in a scroll area under a button bar and prints them on
 * request. The constructor lays out the widgets from title_ and divisions_, and makePages() later
 * reads the same two members, so screen and paper start from one set of data. The printed widgets
 * are made afresh for each print and are not the ones pagesView_ shows.
 */
#include "printing/awards/AwardsPrintPreviewSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "model/Texts.h"
#include "printing/AwardPages.h"
#include "printing/awards/AwardsBitmapRoute.h"
#include "printing/awards/AwardsPrintablePagesView.h"
#include "ui/SymbolIcon.h"

namespace corvexa {

// Title and divisions are moved into the members, so the body must read title_ and divisions_, not
// the parameters. Dialogs is kept as a reference and has to outlive the sheet.
AwardsPrintPreviewSheet::AwardsPrintPreviewSheet(QString title, AwardDivisions divisions, Dialogs& dialogs,
                                                 QWidget* parent)
    : QDialog(parent)
    , title_(std::move(title))
    , divisions_(std::move(divisions))
    , dialogs_(dialogs)
{
    setObjectName(QStringLiteral("awards-print-preview"));
    setWindowTitle(title_);
    // 760 x 900 where the screen has room; on a laptop the pages scroll.
    setMinimumSize(760, 480);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("awards-preview-bar"));
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, QColor(246, 246, 248));
    bar->setPalette(barPalette);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(14, 10, 14, 10);
    auto* close = new QPushButton(localizedText(QStringLiteral("Close")));
    close->setObjectName(QStringLiteral("awards-preview-close"));
    // Buttons in a QDialog are auto-default unless told otherwise, so Return would press Close
    // while it has the focus. With this off, Return goes to the default button, Print.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    barLayout->addWidget(close);
    barLayout->addStretch(1);
    auto* print = new QPushButton(localizedText(QStringLiteral("Print")));
    print->setObjectName(QStringLiteral("awards-preview-print"));
    print->setIcon(symbolIcon(QStringLiteral("printer")));
    print->setShortcut(QKeySequence::Print);
    // Return prints, as Ctrl+P does: the sheet is there to print.
    print->setAutoDefault(false);
    print->setDefault(true);
    connect(print, &QPushButton::clicked, this, [this] { printAwards(); });
    barLayout->addWidget(print);
    column->addWidget(bar);

    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);
    rule->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 30);"));
    column->addWidget(rule);

    auto* backdrop = new QWidget;
    backdrop->setObjectName(QStringLiteral("awards-pages-backdrop"));
    backdrop->setAutoFillBackground(true);
    QPalette grey = backdrop->palette();
    grey.setColor(QPalette::Window, QColor(224, 224, 224));
    backdrop->setPalette(grey);
    auto* backdropLayout = new QVBoxLayout(backdrop);
    backdropLayout->setContentsMargins(16, 16, 16, 16);
    pagesView_ = new AwardsPrintablePagesView(title_, divisions_);
    backdropLayout->addWidget(pagesView_, 0, Qt::AlignHCenter | Qt::AlignTop);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("awards-pages-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the backdrop grow with the viewport, so the grey fills a larger window and the pages
    // stay centred in it.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(backdrop);
    column->addWidget(scroll, 1);
    resize(760, 900);
}

PageList AwardsPrintPreviewSheet::makePages(qreal width, qreal height) const
{
    // The pages are made before the size is applied, so another width or height changes their size
    // but not which rows stand on which page.
    PageList out = awardPageViews(title_, divisions_);
    for (auto& page : out)
        page->setPageSize(QSizeF(width, height));
    return out;
}

PrintOutcome AwardsPrintPreviewSheet::printAwards()
{
    const PageList pages = makePages();
    return printAwardPages(dialogs_, this, title_, pages);
}

AwardsPrintPreviewSheet* openAwardsPrintPreview(Dialogs& dialogs, QWidget* parent, const QString& title,
                                                const AwardDivisions& divisions)
{
    auto* sheet = new AwardsPrintPreviewSheet(title, divisions, dialogs, parent);
    // open() returns at once and the sheet is deleted when it closes, so the returned pointer
    // dangles from then on; a caller that keeps it needs a guard such as QPointer.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

} // namespace corvexa
