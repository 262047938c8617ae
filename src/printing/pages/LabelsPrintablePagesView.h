#pragma once
// The printed page of three report kinds: athlete label sheets, athlete
// card sheets and the page of blank score sheets, chosen by `mode`. For any
// other kind it draws only its white page.
//
// Label and card sheets are the template's page size; the view stacks every
// sheet of its athletes top to bottom (the page assembly hands each view one
// sheet). A score-sheet page is 850 × 1100 and holds 1, 2 or 4 blank sheets.

#include <QList>
#include <QString>

#include "model/Athlete.h"
#include "model/EventType.h"
#include "ui/PrintPreviewState.h"
#include "printing/pages/PrintedPage.h"
#include "printing/pages/SheetTemplates.h"

namespace corvexa::pages {

struct LabelsPageFields {
    QList<Athlete> athletes;
    QList<EventType> events; // score-sheet rows
    ReportTemplate mode = ReportTemplate::labels;
    ScoreSheetLayout scoreSheetLayout = ScoreSheetLayout::one;
    LabelTemplate labelTemplate;
    int startIndex = 0; // blank positions at the start of the first sheet
    AthleteCardTemplate cardTemplate;
    QString scoreSheetTitle;
    QString signatureDisplayName; // the foot line of every card
};

class LabelsPrintablePagesView : public PrintedPage {
    Q_OBJECT

public:
    explicit LabelsPrintablePagesView(LabelsPageFields fields, QWidget* parent = nullptr);

    const LabelsPageFields& fields() const { return fields_; }

    // The athletes split into label (card) sheets by the template's capacity
    // and the start index.
    QList<QList<Athlete>> labelPages() const;
    QList<QList<Athlete>> cardPages() const;

    // The size the view's content takes: its sheets stacked, or one
    // 850 × 1100 page.
    static QSizeF contentSize(const LabelsPageFields& fields);

    // Where one label (card) is drawn and what it shows; used by the sheet
    // painters and by tests.
    static void paintLabelCell(QPainter& painter, const QRectF& cell, const Athlete& athlete);
    static void paintAthleteCard(QPainter& painter, const QRectF& cell, const Athlete& athlete,
                                 const QString& signatureDisplayName);

protected:
    void paintContent(QPainter& painter) const override;

private:
    void paintSheets(QPainter& painter, const QList<QList<Athlete>>& sheets, const SheetGrid& grid,
                     bool cards) const;
    void paintScoreSheetPage(QPainter& painter) const;

    LabelsPageFields fields_;
};

// The level as a label shows it: every "Level " removed, whatever its case,
// then spaces and tabs trimmed.
QString labelLevelText(const QString& level);

} // namespace corvexa::pages
