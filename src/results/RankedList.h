#pragma once
// A ranked list of the results screens: group headers, each followed by its
// athletes with a place, the name (and optionally a second line such as the
// club) and the score. One view over a model that paints its rows itself,
// so thousands of athletes show at once; the rows are diffed by id, so a
// score coming in keeps the scroll position.
//
// Every header row has one height and every athlete row another, so where a
// row stands is worked out from the rows before it and the headers among
// them: a row coming, going or moving costs the same in a list of any
// length (no pass over every row to lay the list out again), and only rows
// shown on screen whose place or text changed are painted again. The medals
// among the places are colour glyphs, drawn once into pictures and reused.
//
// The look (fonts, gaps, a rounded background behind athlete rows) comes
// from a RankedListStyle. A list that "fits its contents" is as tall as its
// rows and never scrolls itself: it sits in the screen's own scroll area.

#include <QAbstractItemView>
#include <QCache>
#include <QFont>
#include <QHash>
#include <QMargins>
#include <QPixmap>
#include <QStaticText>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

#include "model/RankedAthlete.h"
#include "model/ShownScore.h"
#include "ui/RecordTableModel.h"

namespace corvexa {

struct RankedListRow {
    enum class Kind { header, athlete };

    QUuid id;            // the athlete's id; a header's is made from its text and place
    Kind kind = Kind::athlete;
    QString text;        // the header, or the athlete's name
    QString place;       // athlete rows: "🥇", "4", ...
    QString subtitle;    // athlete rows: the second line, or empty for none
    QString score;        // athlete rows: rankScore's text
    ShownScore rankScore; // athlete rows: the score the row shows and is placed by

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
    // The place shown on an athlete row.
    QString placeOf(int row) const;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The rows that are headers, in order; kept as rows come, go and change,
    // without a pass over every row.
    const QList<int>& headerRows() const { return headerRows_; }
    // How many header rows stand before this row.
    int headersBefore(int row) const;

    // A header row's id: the same text at the same place gives the same id.
    static QUuid headerID(const QString& text, int ordinal);
    // The header row of the ordinal-th group, titled text.
    static RankedListRow headerRow(const QString& text, int ordinal);
    // An athlete's row in `list`: the name, the place, the score as the list
    // shows it and an optional second line.
    static RankedListRow athleteRow(const RankedAthlete& ranked, ScoreList list, const QString& place,
                                    const QString& subtitle = {});

private:
    // The position under its header at which an athlete row's place begins.
    int placeUnderHeader(int row) const;
    void rowsCame(int first, int last);
    void rowsWent(int first, int last);
    void rowsChanged(int first, int last);
    void countHeaders();

    std::function<QString(int)> placeLabel_;
    QList<int> headerRows_; // in order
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
    bool secondLine = false;    // athlete rows have room for a second line
    QMargins margins;     // around the whole list
};

// The pictures of the place labels that are colour glyphs (the medals),
// drawn once for a font, colour and pixel ratio and reused at every paint.
class PlaceBadges {
public:
    // The label drawn centred in a box of `size`; a null pixmap for a label
    // of plain characters, which is drawn as text.
    QPixmap badge(const QString& label, const QFont& font, const QColor& color, QSize size, qreal pixelRatio);
    // How many pictures were drawn.
    int drawn() const { return drawn_; }

private:
    QHash<QString, QPixmap> pictures_;
    int drawn_ = 0;
};

// The texts of the rows laid out once (shaping a text is most of what a row
// costs to paint) and reused while the same text is shown in the same font
// and width: a row that moves, or is painted again, keeps its texts. Holds
// the texts of the last few hundred rows painted.
class RowTexts {
public:
    // The text in the font, elided at the right to `width` when wider
    // (none: whole). `font` is told apart by `fontSlot` alone: the caller
    // gives each font it uses a number of its own.
    QStaticText text(const QString& text, int fontSlot, const QFont& font, std::optional<int> width = std::nullopt);
    // How many texts were laid out.
    int laidOut() const { return laidOut_; }

private:
    struct Key {
        int fontSlot;
        int width; // -1: whole
        QString text;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0) { return qHashMulti(seed, key.fontSlot, key.width, key.text); }
    };
    QCache<Key, QStaticText> texts_{1024};
    int laidOut_ = 0;
};

class RankedListView : public QAbstractItemView {
    Q_OBJECT
public:
    RankedListView(const RankedListStyle& style, bool fitContents, QWidget* parent = nullptr);

    void setRows(const QList<RankedListRow>& rows);
    RankedListModel* listModel() const { return model_; }

    // The height of every row together, with the margins.
    int contentsHeight() const;

    // The rows' texts as shown, for a reader of the list (tests, tools).
    QStringList headers() const;

    const PlaceBadges& placeBadges() const { return badges_; }
    const RowTexts& rowTexts() const { return texts_; }

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection&) const override { return {}; }
    void updateGeometries() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;

private:
    // Where a row stands, in the list's own coordinates (0 at the top of the
    // first row), and its parts: the gap above it, its content, the gap below.
    int rowTop(int row) const;
    int rowHeight(int row) const;
    int rowAbove(int row) const;
    int rowContent(int row) const;
    // The row at a height in the list, -1 past the last.
    int rowAt(int y) const;
    bool isHeader(int row) const;
    // Paints again what is shown from the row `first` down.
    void updateFrom(int first);
    void updateRows(int first, int last);
    void contentsChanged();
    void paintRow(QPainter& painter, int row, const QRect& rect);

    RankedListStyle style_;
    bool fitContents_;
    RankedListModel* model_;
    int headerHeight_ = 0;
    int athleteHeight_ = 0;
    PlaceBadges badges_;
    RowTexts texts_;
};

} // namespace corvexa
