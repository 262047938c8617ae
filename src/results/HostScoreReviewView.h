#pragma once
// The director's read-only list of the score log, under the meet control
// panel: one line per judge entry, scratch or neutral deduction, with the
// value (as entered or as corrected), the athlete, the judge and the event.
// "Show Audit Logs" in the host settings lists every entry of the meet;
// otherwise only the active session's athletes' entries, oldest first.
// No line can be edited or selected (the one control, below, changes a
// director's choice). It redraws on every change of
// the host controller (once per event-loop turn) and at once when the
// audit-log setting switches. A change of the score logs alone changes only
// the lines of the entries that came, went or changed (and the deduction
// lines of their athletes' events): each line keeps its place by the
// entry's place in the logs (audit logs) or by its submission time, then its
// place in the logs (the session), as a whole new list would order them.
// A line's texts are made when it is first drawn (or asked for), so that
// listing the whole meet again (a session deployed or deleted, the meet
// ended) costs the entries' places, not 48,000 lines of text.
//
// The one control: on the line of an entry that a director's choice holds
// in its place (counted, or kept over the entry asked about), while she can
// still change that choice, a "Change…" button at the right end. It asks
// first (Cancel the default), then makes the other choice through the host
// (HostController::chooseScore): journaled before the board hears it, told
// to the tablets, a row of the score audit; refused with a notice once a
// later entry took the place meanwhile.

#include <QColor>
#include <QFont>
#include <QList>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QWidget>

#include <optional>

#include "results/ScoreReview.h"
class QAbstractItemModel;
class QListView;
class QStackedWidget;
class QToolButton;

namespace corvexa {

class Dialogs;
class HostController;
class HostSettings;
class ReviewLineModel;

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
// `rightRoom`: the width kept free at the right end (for the line's control).
QList<ReviewLineText> layOutReviewLine(const ReviewLine& line, const QRect& rowRect, const QFont& baseFont,
                                       const QColor& textColor, int rightRoom = 0);

class HostScoreReviewView : public QWidget {
    Q_OBJECT
public:
    // Without dialogs, no line offers a change of a choice.
    HostScoreReviewView(HostController& host, HostSettings& settings, Dialogs* dialogs = nullptr,
                        QWidget* parent = nullptr);

    // The lines shown, in order (each made now if it was not drawn yet).
    QList<ReviewLine> lines() const;
    // The "Change…" control on the line of this entry; none when the line
    // offers none.
    QToolButton* changeControl(const QUuid& entryID) const;
    bool isShowingEmptyState() const;
    QListView* list() const { return list_; }
    QAbstractItemModel* model() const;

    // Redraws now.
    void refresh();

private:
    void scheduleRefresh();
    void scheduleLogRefresh();
    // Lists every entry afresh.
    void rebuild();
    // Changes only the lines of the entries that changed since the last
    // refresh; false when that cannot be told (the whole list is listed again).
    bool applyLogChanges();

    // Where a line stands: by time (the session's list) then by the entry's
    // place in the logs.
    struct Place {
        Date time = 0;
        quint64 sequence = 0;
        friend bool operator<(const Place& a, const Place& b)
        {
            return a.time != b.time ? a.time < b.time : a.sequence < b.sequence;
        }
        friend bool operator==(const Place&, const Place&) = default;
    };
    std::optional<Place> placeOf(const ScoreLog& entry) const;
    // Whether the entry is listed at all (its kind and, for the session's
    // list, its athlete).
    bool lists(const ScoreLog& entry) const;
    void removeLine(const QUuid& id);
    void putLine(const ScoreLog& entry);

    // The lines whose choice the director can change: worked out whole from
    // the book's choices, and for an entry that came, went or changed.
    void workOutChangeable();
    void noteChangeable(const QUuid& entryID);
    // Puts the control on each line that offers a change, and takes it off
    // the others.
    void placeControls();
    int rowOf(const QUuid& entryID) const;
    QWidget* makeControl(const QUuid& entryID);
    // Asks, then changes the choice that holds the entry in its place.
    void askToChange(const QUuid& entryID);
    struct Swap {
        QUuid question;     // the entry the choice was on
        ScoreLog counts;    // the line's entry, which counts now
        ScoreLog instead;   // what a change would count
        bool entryCounts;   // the choice a change makes
    };
    std::optional<Swap> swapOf(const QUuid& entryID) const;
    QString changeText(const QUuid& entryID) const;
    static QString valueText(const ScoreLog& entry);
    static QString deviceText(const ScoreLog& entry);

    HostController& host_;
    HostSettings& settings_;
    Dialogs* dialogs_;
    ReviewLineModel* model_;
    QStackedWidget* stack_;
    QWidget* empty_;
    QListView* list_;
    bool refreshQueued_ = false;
    // A change beyond the score logs is waiting: the whole list is listed again.
    bool wholeListDue_ = true;
    // What the lines were worked out from, so that a change of the logs
    // alone is applied line by line.
    bool incremental_ = false;
    bool byTime_ = false;
    bool bySession_ = false;
    // The active session's athletes; none without an active session (or
    // when the active one is not in the list).
    std::optional<QSet<QUuid>> members_;
    std::optional<QSet<QUuid>> activeMembers() const;
    bool federation_ = false;
    bool contextDue_ = false;
    quint64 revision_ = 0;
    QList<Place> places_;          // of each line, in the list's order
    QHash<QUuid, Place> placeByID_;
    // The labels of the connected judges last listed (a status update of a
    // judge changes no line).
    QHash<QUuid, std::optional<QString>> judgeLabels_;
    // What the lines show of each roster athlete (name and federation id),
    // as a digest: a roster change that changes none of it changes no line.
    QHash<QUuid, size_t> athleteDigests_;
    bool judgesDue_ = false;
    bool athletesDue_ = false;
    QHash<QUuid, std::optional<QString>> currentJudgeLabels() const;
    QHash<QUuid, size_t> currentAthleteDigests() const;
    // Per line entry whose choice can change, the entry of that question.
    QHash<QUuid, QUuid> changeable_;
    // The controls placed, by the entry of their line.
    QHash<QUuid, QPointer<QWidget>> controlled_;
    bool choicesDue_ = false;
};

} // namespace corvexa
