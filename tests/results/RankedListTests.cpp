// The ranked list of the results screens on its own: a list kept between
// changes lays its rows out as one made afresh, where every row's height
// comes from its kind; a change paints again only the rows shown that it
// moved or changed; the medals are drawn once and reused, and so are the
// rows' laid-out texts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>

#include "../support/TestSupport.h"
#include "printing/AwardPageSplit.h"
#include "results/RankedList.h"

using namespace corvexa;
using namespace Qt::StringLiterals;

namespace {

RankedListStyle style(bool secondLine)
{
    RankedListStyle s;
    s.headerFont = QFont(u"DejaVu Sans"_s, 15, QFont::Bold);
    s.placeFont = QFont(u"DejaVu Sans"_s, 13);
    s.nameFont = QFont(u"DejaVu Sans"_s, 13);
    s.subtitleFont = QFont(u"DejaVu Sans"_s, 10);
    s.scoreFont = QFont(u"DejaVu Sans"_s, 14, QFont::Bold);
    s.groupGap = 20;
    s.headerGap = 8;
    s.rowGap = 6;
    s.rowPadding = QMargins(16, 8, 16, 8);
    s.rowBackground = secondLine;
    s.secondLine = secondLine;
    s.margins = QMargins(16, 12, 16, 10);
    return s;
}

RankedListRow athlete(int n)
{
    RankedListRow row;
    row.id = QUuid::createUuidV5(QUuid(), QString::number(n));
    row.text = u"Athlete %1"_s.arg(n);
    row.subtitle = u"Club %1"_s.arg(n % 7);
    row.score = QString::number(9.0 + (n % 100) / 100.0, 'f', 2);
    row.rankScore = ShownScore(10000.0 - n, ScoreList::awards); // no two athletes tie: each row has a place of its own
    return row;
}

// Where each row stands, worked out row by row from the style: a header
// has the group gap above it (the top margin for the first row) and the
// header gap below; an athlete row only the row gap below; the last row
// the bottom margin below.
QList<QRect> expectedRects(const QList<RankedListRow>& rows, const RankedListStyle& s, int width)
{
    const auto line = [](const QFont& f) { return QFontMetrics(f).height(); };
    const int header = line(s.headerFont);
    const int name = s.secondLine ? line(s.nameFont) + 2 + line(s.subtitleFont) : line(s.nameFont);
    const int athleteRow = std::max({line(s.placeFont), line(s.scoreFont), name}) + s.rowPadding.top()
        + s.rowPadding.bottom();
    QList<QRect> rects;
    int top = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const bool isHeader = rows.at(i).kind == RankedListRow::Kind::header;
        const bool last = i == rows.size() - 1;
        const int above = isHeader ? (i == 0 ? s.margins.top() : s.groupGap) : 0;
        const int below = last ? s.margins.bottom() : isHeader ? s.headerGap : s.rowGap;
        const int height = above + (isHeader ? header : athleteRow) + below;
        rects.push_back(QRect(0, top, width, height));
        top += height;
    }
    return rects;
}

// What the list shows, read through the view: each row's place and rectangle.
struct Shown {
    QStringList places;
    QList<QRect> rects;
    int height = 0;
    friend bool operator==(const Shown&, const Shown&) = default;
};

Shown shown(const RankedListView& view)
{
    Shown s;
    const RankedListModel* model = view.listModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        s.places.push_back(index.data(RankedListModel::PlaceRole).toString());
        s.rects.push_back(view.visualRect(index));
    }
    s.height = view.contentsHeight();
    return s;
}

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget)
    {
        widget->installEventFilter(this);
    }
    int paints = 0;
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

// Lets the event loop run for a while, so that queued paints happen.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(10);
    }
}

} // namespace

TEST(RankedList, AListKeptBetweenChangesLaysOutAsOneMadeAfresh)
{
    QRandomGenerator random(6000);
    for (const bool secondLine : {false, true}) {
        const RankedListStyle s = style(secondLine);
        RankedListView kept(s, secondLine);
        kept.resize(500, 400);
        kept.listModel()->setPlaceLabels([](int position) { return QString::number(position + 1); });
        // Groups of athletes; rows come, go, move within their group and
        // groups come and go, a few changes a turn.
        QList<RankedListRow> rows;
        int next = 0;
        for (int g = 0; g < 4; ++g) {
            rows.push_back(RankedListModel::headerRow(u"Group %1"_s.arg(g), g));
            for (int k = 0; k < 6; ++k)
                rows.push_back(athlete(next++));
        }
        kept.setRows(rows);
        for (int turn = 0; turn < 60; ++turn) {
            RankedListModel* model = kept.listModel();
            for (int change = 0; change < 3; ++change) {
                const QList<int>& headers = model->headerRows();
                const int rowCount = model->rowCount();
                const int kind = random.bounded(5);
                if (kind == 0 || rowCount < 3) {
                    // An athlete comes in somewhere after the first header.
                    model->insertRowAt(1 + random.bounded(rowCount), athlete(next++));
                } else if (kind == 1) {
                    // An athlete row goes.
                    const int row = random.bounded(rowCount);
                    if (model->row(row).kind == RankedListRow::Kind::athlete)
                        model->removeRowAt(row);
                } else if (kind == 2) {
                    // An athlete moves within its group.
                    const int group = random.bounded(int(headers.size()));
                    const int first = headers.at(group) + 1;
                    const int last = (group + 1 < headers.size() ? headers.at(group + 1) : rowCount) - 1;
                    if (last > first)
                        model->moveRowWithin(first + random.bounded(last - first + 1),
                                             first + random.bounded(last - first + 1), athlete(next++));
                } else if (kind == 3) {
                    // A group and its first athlete come in at the end.
                    QList<RankedListRow> now = model->rows();
                    now.push_back(RankedListModel::headerRow(u"Late %1"_s.arg(next), next));
                    now.push_back(athlete(next++));
                    kept.setRows(now);
                } else {
                    // The first group goes whole.
                    QList<RankedListRow> now = model->rows();
                    if (headers.size() > 1)
                        now.remove(0, headers.at(1));
                    kept.setRows(now);
                }
            }
            RankedListView fresh(s, secondLine);
            fresh.resize(kept.size());
            fresh.listModel()->setPlaceLabels([](int position) { return QString::number(position + 1); });
            fresh.setRows(kept.listModel()->rows());
            ASSERT_EQ(shown(kept), shown(fresh)) << "turn " << turn;
            const QList<QRect> expected = expectedRects(kept.listModel()->rows(), s, kept.viewport()->width());
            ASSERT_EQ(shown(kept).rects, expected) << "turn " << turn;
            ASSERT_EQ(kept.contentsHeight(), expected.isEmpty() ? 0 : expected.last().bottom() + 1);
            // A point in a row finds that row.
            for (qsizetype row = 0; row < expected.size(); row += 3) {
                ASSERT_EQ(kept.indexAt(expected.at(row).center()).row(), row);
            }
            if (secondLine) { // fits its contents: as tall as its rows, never scrolling itself
                ASSERT_EQ(kept.height(), kept.contentsHeight());
            }
        }
    }
}

TEST(RankedList, AChangePaintsAgainOnlyTheRowsShownThatItMovedOrChanged)
{
    RankedListView view(style(false), false);
    view.resize(500, 300);
    view.listModel()->setPlaceLabels([](int position) { return QString::number(position + 1); });
    QList<RankedListRow> rows;
    for (int g = 0; g < 10; ++g) {
        rows.push_back(RankedListModel::headerRow(u"Group %1"_s.arg(g), g));
        for (int k = 0; k < 100; ++k)
            rows.push_back(athlete(g * 100 + k));
    }
    view.setRows(rows);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, kWindowShownWithinMs));
    settle();
    PaintCounter counter(view.viewport());
    RankedListModel* model = view.listModel();

    // Far below what is shown: a row moves, comes and goes.
    model->moveRowWithin(905, 950, athlete(5000));
    model->insertRowAt(800, athlete(5001));
    model->removeRowAt(700);
    settle();
    EXPECT_EQ(counter.paints, 0);

    // Among the rows shown: they are painted again, not the whole list.
    model->moveRowWithin(2, 4, athlete(5002));
    // The paint is queued: waited for, then what else the loop holds.
    ASSERT_TRUE(waitUntil([&] { return counter.paints >= 1; }));
    settle();
    const QRect moved = view.visualRect(model->index(2, 0)).united(view.visualRect(model->index(4, 0)));
    EXPECT_TRUE(counter.painted.boundingRect().contains(moved));
    EXPECT_LT(counter.painted.boundingRect().height(), view.viewport()->height());

    // Scrolled down to the rows that change, they are painted again.
    view.verticalScrollBar()->setValue(view.visualRect(model->index(900, 0)).top());
    settle();
    counter.paints = 0;
    model->moveRowWithin(902, 903, athlete(5003));
    // The paint is queued: waited for, then what else the loop holds.
    ASSERT_TRUE(waitUntil([&] { return counter.paints >= 1; }));
    settle();
}

TEST(RankedList, MedalsAreDrawnOnceAndReusedAtEveryPaint)
{
    RankedListView view(style(false), false);
    view.resize(500, 300);
    view.listModel()->setPlaceLabels([](int position) { return awardPlaceLabel(position); });
    QList<RankedListRow> rows{RankedListModel::headerRow(u"Junior – Level 4"_s, 0)};
    for (int k = 0; k < 5; ++k)
        rows.push_back(athlete(k));
    view.setRows(rows);
    view.grab();
    EXPECT_EQ(view.placeBadges().drawn(), 3); // gold, silver, bronze; 4 and 5 are text
    for (int i = 0; i < 3; ++i) {
        view.listModel()->moveRowWithin(1, 3, athlete(10 + i));
        view.grab();
    }
    EXPECT_EQ(view.placeBadges().drawn(), 3);
}

TEST(RankedList, RowsThatMoveOrArePaintedAgainKeepTheirLaidOutTexts)
{
    RankedListView view(style(true), false);
    view.resize(600, 500);
    QList<RankedListRow> rows{RankedListModel::headerRow(u"Junior – Level 4"_s, 0)};
    for (int k = 0; k < 5; ++k)
        rows.push_back(athlete(k));
    view.setRows(rows);
    view.grab();
    const int first = view.rowTexts().laidOut();
    EXPECT_GT(first, 0);

    // Painted again, and with the athletes in the reverse order: every text
    // shown was laid out before.
    view.grab();
    EXPECT_EQ(view.rowTexts().laidOut(), first);
    QList<RankedListRow> reversed{rows.first()};
    for (int k = 4; k >= 0; --k) {
        RankedListRow row = athlete(k);
        row.rankScore = ShownScore(100.0 + k, ScoreList::awards);
        reversed.push_back(row);
    }
    view.setRows(reversed);
    view.grab();
    EXPECT_EQ(view.rowTexts().laidOut(), first);

    // A new name is laid out, once; so is a name that no longer fits.
    reversed[2].text = u"Athlete renamed"_s;
    view.setRows(reversed);
    view.grab();
    EXPECT_EQ(view.rowTexts().laidOut(), first + 1);
    view.resize(300, 500);
    view.grab();
    EXPECT_GT(view.rowTexts().laidOut(), first + 1);
}
