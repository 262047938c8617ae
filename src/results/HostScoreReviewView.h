#pragma once
// The director's read-only list of the score log, under the meet control
// panel: one line per judge entry, scratch or neutral deduction, with the
// value (as entered or as corrected), the athlete, the judge and the event.
// "Show Audit Logs" in the host settings lists every entry of the meet;
// otherwise only the active session's athletes' entries, oldest first.
// Nothing in it can be edited or selected. It redraws on every change of
// the host controller (once per event-loop turn) and at once when the
// audit-log setting switches.

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QWidget>

#include "results/ScoreReview.h"
#include "ui/RecordTableModel.h"

class QListView;
class QStackedWidget;

namespace corvexa {

class HostController;
class HostSettings;

// One text of a painted review line: what is drawn, where and how.
struct ReviewLineText {
    QString text;
    QRect box;
    QFont font;
    QColor color;
    Qt::Alignment alignment;
};

// How a review line is painted across a row: the value (whole, whatever the
// width), the athlete's name (shortened when narrow, with the warning mark
// after it), the judge, the event and the pencil of a corrected entry.
QList<ReviewLineText> layOutReviewLine(const ReviewLine& line, const QRect& rowRect, const QFont& baseFont,
                                       const QColor& textColor);

class HostScoreReviewView : public QWidget {
    Q_OBJECT
public:
    HostScoreReviewView(HostController& host, HostSettings& settings, QWidget* parent = nullptr);

    // The lines shown, in order.
    const QList<ReviewLine>& lines() const { return model_->rows(); }
    bool isShowingEmptyState() const;
    QListView* list() const { return list_; }
    RecordTableModel<ReviewLine>* model() const { return model_; }

    // Redraws now.
    void refresh();

private:
    void scheduleRefresh();

    HostController& host_;
    HostSettings& settings_;
    RecordTableModel<ReviewLine>* model_;
    QStackedWidget* stack_;
    QWidget* empty_;
    QListView* list_;
    bool refreshQueued_ = false;
};

} // namespace corvexa
