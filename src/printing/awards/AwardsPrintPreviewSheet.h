#pragma once
// The award pages' preview sheet, opened by the awards window with its
// title and divisions: a bar with Close and Print (Ctrl+P), then the pages
// as they print, on grey. Print sends them through the bitmap route and
// leaves the sheet open.
//
// A window-modal dialog: openAwardsPrintPreview() opens one over the
// awards window; it deletes itself when closed.

#include <QDialog>

#include "printing/PageAssembly.h"
#include "printing/AwardPageSplit.h"
#include "printing/routes/VectorPdfRoute.h"

namespace corvexa {

class AwardsPrintablePagesView;
class Dialogs;

class AwardsPrintPreviewSheet : public QDialog {
    Q_OBJECT

public:
    AwardsPrintPreviewSheet(QString title, AwardDivisions divisions, Dialogs& dialogs, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    const AwardDivisions& divisions() const { return divisions_; }

    // The page widgets to print, one per page of the split, at
    // `width` × `height` points; one page saying "No awards available" when
    // there are no divisions. Never empty.
    PageList makePages(qreal width = 595, qreal height = 842) const;

    // The Print button's action: the whole bitmap route.
    PrintOutcome printAwards();

    AwardsPrintablePagesView* pagesView() const { return pagesView_; }

private:
    QString title_;
    AwardDivisions divisions_;
    Dialogs& dialogs_;
    AwardsPrintablePagesView* pagesView_ = nullptr;
};

// Opens the sheet window-modal over `parent` and returns it.
AwardsPrintPreviewSheet* openAwardsPrintPreview(Dialogs& dialogs, QWidget* parent, const QString& title,
                                                const AwardDivisions& divisions);

} // namespace corvexa
