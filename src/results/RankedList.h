#pragma once
// A ranked list of the results screens: group headers, each followed by its
// athletes with a place, the name (and optionally a second line such as the
// club) and the score. One list view over a model, each row painted by a
// delegate, so thousands of athletes show at once; the rows are diffed by
// id, so a score coming in keeps the scroll position.
//
// The look (fonts, gaps, a rounded background behind athlete rows) comes
// from a RankedListStyle. A list that "fits its contents" is as tall as its
// rows and never scrolls itself: it sits in the screen's own scroll area.

#include <QFont>
#include <QListView>
#include <QMargins>
#include <QString>
#include <QUuid>

#include <functional>

#include "model/RankedAthlete.h"
#include "ui/RecordTableModel.h"

namespace corvexa {

struct RankedListRow {
    enum class Kind { header, athlete };

    QUuid id;            // the athlete's id; a header's is made from its text and place
    Kind kind = Kind::athlete;
    QString text;        // the header, or the athlete's name
    QString place;       // athlete rows: "🥇", "4", ...
    QString subtitle;    // athlete rows: the second line, or empty for none
    QString score;       // athlete rows: "%.2f"
    double rankScore = 0; // athlete rows: the score the row is ranked by

    friend bool operator==(const RankedListRow&, const RankedListRow&) = default;
};

class RankedListModel : public RecordTableModel<RankedListRow> {
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // RankedListRow::Kind as int
        PlaceRole,
        SubtitleRole,
        ScoreRole,
    };

    explicit RankedListModel(QObject* parent = nullptr);

    // Athlete rows placed by where they stand under their header, equal
    // scores sharing a place (model/Places.h): `label` is given the position
    // at which a row's place begins (0 for the first row under a header).
    // Once set, the rows' own places are not read, so a row coming in above
    // others does not change theirs.
    void setPlaceLabels(std::function<QString(int position)> label);
    // After rows moved one by one: the places of rows that did not move may
    // have changed with them (a tie made or broken), so every row's place is
    // announced as changed.
    void placesMayHaveChanged();
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // A header row's id: the same text at the same place gives the same id.
    static QUuid headerID(const QString& text, int ordinal);
    // The header row of the ordinal-th group, titled text.
    static RankedListRow headerRow(const QString& text, int ordinal);
    // An athlete's row: the name, the place, the score with two decimals and
    // an optional second line.
    static RankedListRow athleteRow(const RankedAthlete& ranked, const QString& place, const QString& subtitle = {});

private:
    // The position under its header at which an athlete row's place begins.
    int placeUnderHeader(int row) const;

    std::function<QString(int)> placeLabel_;
    mutable QList<int> places_; // per row, worked out once after each change
    mutable bool placesValid_ = false;
};

struct RankedListStyle {
    QFont headerFont;
    QFont placeFont;
    QFont nameFont;
    QFont subtitleFont;
    QFont scoreFont;
    int placeWidth = 30;
    int groupGap = 24;    // above every header but the first row's
    int headerGap = 8;    // between a header and its first row
    int rowGap = 8;       // between two rows
    QMargins rowPadding;  // inside an athlete row
    bool rowBackground = false; // a rounded card (black at 3 %) behind athlete rows
    int rowRadius = 14;
    QMargins margins;     // around the whole list
};

class RankedListView : public QListView {
    Q_OBJECT
public:
    RankedListView(const RankedListStyle& style, bool fitContents, QWidget* parent = nullptr);

    void setRows(const QList<RankedListRow>& rows);
    RankedListModel* listModel() const { return model_; }

    // The height of every row together, with the margins.
    int contentsHeight() const;

    // The rows' texts as shown, for a reader of the list (tests, tools).
    QStringList headers() const;

private:
    RankedListStyle style_;
    bool fitContents_;
    RankedListModel* model_;
};

} // namespace corvexa
