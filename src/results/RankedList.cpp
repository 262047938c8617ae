/*
 * Paints ranked results as one scrolling or full-height list in which header rows open groups of
 * athlete rows. The model keeps an ascending list of header positions up to date as rows come, go
 * or change, and works out places lazily, starting afresh after each header. The view derives its
 * geometry by arithmetic from fixed header and athlete heights plus the count of headers above a
 * row, so finding, scrolling to and painting a row needs no stored positions. Painting asks the
 * model for each place and draws through two caches, one of laid-out texts and one of medal
 * pictures. Header positions must be right before the view measures anything, so the model
 * connects its own bookkeeping in its constructor.
 */
#include "results/RankedList.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "model/Places.h"

namespace corvexa {

namespace {

// Header ids are derived from this value, so changing it would give each header a different id.
const QUuid kHeaderNamespace = QUuid::fromString(QStringLiteral("6d3c2f8e-6b61-4c57-9a3e-2f1d6f0c9b41"));

QVariant rowData(const RankedListRow& row, int role)
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.text;
    // A header is elided when the list is narrow, so its tooltip carries the whole text; an
    // athlete row has none.
    case Qt::ToolTipRole:
        return row.kind == RankedListRow::Kind::header ? QVariant(row.text) : QVariant();
    case RankedListModel::KindRole:
        return int(row.kind);
    case RankedListModel::PlaceRole:
        return row.place;
    case RankedListModel::SubtitleRole:
        return row.subtitle;
    case RankedListModel::ScoreRole:
        return row.score;
    default:
        return {};
    }
}

int lineHeight(const QFont& font)
{
    return QFontMetrics(font).height();
}

// Whether a label is drawn as plain text (digits and letters) rather than
// from a picture of its colour glyphs.
bool plainText(const QString& label)
{
    // Compares UTF-16 units, so "12" is plain, while a medal emoji is stored as surrogates (0xD800
    // and up) and is not. An empty label counts as plain.
    return std::all_of(label.cbegin(), label.cend(), [](QChar c) { return c.unicode() < 0x2000; });
}

} // namespace

// ---- The model -------------------------------------------------------------------

RankedListModel::RankedListModel(QObject* parent)
    : RecordTableModel<RankedListRow>({Column{QString(), &rowData}}, parent)
{
    // Where the headers stand follows every change of the rows, before any
    // view hears of it (these connections come first).
    connect(this, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { rowsCame(first, last); });
    connect(this, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { rowsWent(first, last); });
    connect(this, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                // An empty role list means that anything may have changed, so the kinds are
                // checked then too. A change of places alone leaves the headers as they are and
                // skips this.
                if (roles.isEmpty() || roles.contains(KindRole))
                    rowsChanged(topLeft.row(), bottomRight.row());
            });
    // These three signals can reorder or replace rows wholesale, so the header positions are
    // counted anew instead of being shifted.
    connect(this, &QAbstractItemModel::modelReset, this, [this] { countHeaders(); });
    connect(this, &QAbstractItemModel::layoutChanged, this, [this] { countHeaders(); });
    connect(this, &QAbstractItemModel::rowsMoved, this, [this] { countHeaders(); });
    // The places are worked out again after any change of the rows.
    const auto forget = [this] { placesValid_ = false; };
    connect(this, &QAbstractItemModel::rowsInserted, this, forget);
    connect(this, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(this, &QAbstractItemModel::modelReset, this, forget);
    connect(this, &QAbstractItemModel::dataChanged, this, forget);
    connect(this, &QAbstractItemModel::layoutChanged, this, forget);
    connect(this, &QAbstractItemModel::rowsMoved, this, forget);
}

// Rebuilds the header positions in ascending order, which the binary searches in the methods below
// depend on.
void RankedListModel::countHeaders()
{
    headerRows_.clear();
    for (int i = 0; i < rowCount(); ++i)
        if (row(i).kind == RankedListRow::Kind::header)
            headerRows_.push_back(i);
}

// Shifts the headers at or after the insertion, then adds those among the new rows. With headers
// at 0 and 3, inserting rows 2 to 3 moves the 3 to 5; if new row 2 is a header, the list becomes
// 0, 2, 5.
void RankedListModel::rowsCame(int first, int last)
{
    const int count = last - first + 1;
    auto at = std::lower_bound(headerRows_.begin(), headerRows_.end(), first);
    for (auto it = at; it != headerRows_.end(); ++it)
        *it += count;
    // Kept as an index because inserting into the list may invalidate its iterators. Each new
    // header goes in after the one before it, which keeps the order ascending.
    qsizetype position = at - headerRows_.begin();
    for (int i = first; i <= last; ++i)
        if (row(i).kind == RankedListRow::Kind::header)
            headerRows_.insert(position++, i);
}

// Drops the headers inside the removed range and moves later ones up. With headers at 0, 3 and 7,
// removing rows 2 to 4 erases the 3 and turns 7 into 4, leaving 0, 4.
void RankedListModel::rowsWent(int first, int last)
{
    const int count = last - first + 1;
    const auto from = std::lower_bound(headerRows_.begin(), headerRows_.end(), first);
    const auto to = std::upper_bound(from, headerRows_.end(), last);
    // Taken before the erase, which invalidates the iterators.
    const qsizetype kept = from - headerRows_.begin();
    headerRows_.erase(from, to);
    for (auto it = headerRows_.begin() + kept; it != headerRows_.end(); ++it)
        *it -= count;
}

// Compares each changed row's kind with the list and adds or drops only where they disagree; row
// numbers stay the same, so nothing is shifted.
void RankedListModel::rowsChanged(int first, int last)
{
    for (int i = first; i <= last && i < rowCount(); ++i) {
        const bool header = row(i).kind == RankedListRow::Kind::header;
        const auto at = std::lower_bound(headerRows_.begin(), headerRows_.end(), i);
        const bool listed = at != headerRows_.end() && *at == i;
        if (header && !listed)
            headerRows_.insert(at - headerRows_.begin(), i);
        else if (!header && listed)
            headerRows_.erase(at);
    }
}

// Counts the headers strictly above the row by binary search; a header is not counted for itself.
// rowTop relies on this to stay cheap in long lists.
int RankedListModel::headersBefore(int row) const
{
    return int(std::lower_bound(headerRows_.cbegin(), headerRows_.cend(), row) - headerRows_.cbegin());
}

// Switches places from the text stored in each row to the given function; an empty function
// switches back. The signal covers all rows because any label may differ, and is held back without
// rows, when there is no valid index to name.
void RankedListModel::setPlaceLabels(std::function<QString(int position)> label)
{
    placeLabel_ = std::move(label);
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {PlaceRole});
}

// For when the label function would now answer differently though no row changed. Without such a
// function the places are the rows' own text, so there is nothing to announce.
void RankedListModel::placesMayHaveChanged()
{
    if (placeLabel_ && rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {PlaceRole});
}

// Gives the zero-based position that the label function expects, from a cache filled for all rows
// at once on the first request after a change. The row must exist. Headers hold 0 as a filler, and
// placeOf does not ask for theirs.
int RankedListModel::placeUnderHeader(int row) const
{
    if (!placesValid_) {
        // One pass over the rows: each header starts its places afresh.
        places_.resize(rowCount());
        PlaceCounter counter;
        for (int i = 0; i < rowCount(); ++i) {
            const RankedListRow& r = this->row(i);
            if (r.kind == RankedListRow::Kind::header) {
                counter = PlaceCounter();
                places_[i] = 0;
            } else {
                // A place of 1 from the counter is stored as position 0. Rows must therefore stand
                // in ranking order under their header, as the scores are fed to the counter from
                // top to bottom.
                places_[i] = counter.next(r.rankScore) - 1;
            }
        }
        placesValid_ = true;
    }
    return places_.at(row);
}

// The label function speaks only for athlete rows; a header, or a list without the function, shows
// the place text stored in the row.
QString RankedListModel::placeOf(int row) const
{
    if (placeLabel_ && this->row(row).kind == RankedListRow::Kind::athlete)
        return placeLabel_(placeUnderHeader(row));
    return this->row(row).place;
}

// Places are answered here because they can depend on the rows above, which rowData, seeing a
// single row, cannot know. Other roles go through the base class.
QVariant RankedListModel::data(const QModelIndex& index, int role) const
{
    if (role == PlaceRole && index.isValid() && index.row() < rowCount())
        return placeOf(index.row());
    return RecordTableModel<RankedListRow>::data(index, role);
}

// A name-based UUID: the same text and ordinal give the same id each time, so a header keeps its
// identity when the rows are built again. The ordinal tells apart headers with equal text.
QUuid RankedListModel::headerID(const QString& text, int ordinal)
{
    return QUuid::createUuidV5(kHeaderNamespace, QString::number(ordinal) + u'\n' + text);
}

RankedListRow RankedListModel::athleteRow(const RankedAthlete& ranked, ScoreList list, const QString& place,
                                          const QString& subtitle)
{
    RankedListRow row;
    row.id = ranked.athlete().id;
    row.text = ranked.athlete().firstName + u' ' + ranked.athlete().lastName;
    row.place = place;
    row.subtitle = subtitle;
    // The shown text and the value that places are counted from come from this one score, so what
    // is read and what is ranked agree.
    row.rankScore = ShownScore(ranked.score, list);
    row.score = row.rankScore.text();
    return row;
}

RankedListRow RankedListModel::headerRow(const QString& text, int ordinal)
{
    RankedListRow header;
    header.kind = RankedListRow::Kind::header;
    header.text = text;
    header.id = headerID(text, ordinal);
    return header;
}

// ---- Medal pictures ----------------------------------------------------------------

QPixmap PlaceBadges::badge(const QString& label, const QFont& font, const QColor& color, QSize size, qreal pixelRatio)
{
    // A null picture tells the caller to draw the label as text, or nothing if it is empty.
    if (label.isEmpty() || plainText(label) || size.isEmpty())
        return {};
    // Holds everything that alters the picture. Leaving out the colour or pixel ratio, for
    // example, would return a stale picture after a palette change or a move to another screen.
    const QString key = label + u'\n' + font.key() + u'\n' + color.name(QColor::HexArgb) + u'\n'
        + QString::number(size.width()) + u'x' + QString::number(size.height()) + u'@' + QString::number(pixelRatio);
    if (const auto found = pictures_.constFind(key); found != pictures_.cend())
        return *found;
    if (pictures_.size() >= 64) // another font or ratio each time: start afresh
        pictures_.clear();
    // The pixmap is sized in device pixels while painting stays in logical units: a 32 by 20 badge
    // at ratio 2 has 64 by 40 pixels but is still drawn into a 32 by 20 box.
    QPixmap picture(size * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the picture is stored and returned.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, label);
    }
    ++drawn_;
    pictures_.insert(key, picture);
    return picture;
}

// Returns the text laid out and, if a width is given, elided to it. The key holds the font slot
// but not the font, so a slot must keep to one font for the life of the cache; otherwise a layout
// in the earlier font would come back.
QStaticText RowTexts::text(const QString& text, int fontSlot, const QFont& font, std::optional<int> width)
{
    // -1 stands for a text without a width limit, which keeps it apart from one elided to a width
    // of 0 or more.
    Key key{fontSlot, width ? *width : -1, text};
    if (const QStaticText* found = texts_.object(key))
        return *found;
    auto* laid = new QStaticText(width ? QFontMetrics(font).elidedText(text, Qt::ElideRight, *width) : text);
    // Without this, Qt guesses the format, and a name that looks like markup would be drawn as
    // rich text.
    laid->setTextFormat(Qt::PlainText);
    laid->prepare(QTransform(), font);
    ++laidOut_;
    // Copied before the insert, since the cache then owns the object and may drop it.
    const QStaticText result = *laid;
    texts_.insert(std::move(key), laid);
    return result;
}

// ---- The view ----------------------------------------------------------------------

RankedListView::RankedListView(const RankedListStyle& style, bool fitContents, QWidget* parent)
    : QAbstractItemView(parent)
    , style_(style)
    , fitContents_(fitContents)
    , model_(new RankedListModel(this))
    , headerHeight_(lineHeight(style.headerFont))
    , athleteHeight_((style.secondLine ? std::max({lineHeight(style.placeFont), lineHeight(style.scoreFont),
                                                   lineHeight(style.nameFont) + 2 + lineHeight(style.subtitleFont)})
                                       : std::max({lineHeight(style.placeFont), lineHeight(style.scoreFont),
                                                   lineHeight(style.nameFont)}))
                     + style.rowPadding.top() + style.rowPadding.bottom())
{
    setModel(model_);
    // After the view's own connections: the rows are gone by then.
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int) {
        // The scroll range is settled first: a shorter list can pull the scroll position back, and
        // updateFrom measures from that position.
        contentsChanged();
        updateFrom(first);
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        contentsChanged();
        viewport()->update();
    });
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(fitContents ? Qt::NoFocus : Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // A fitted list is as tall as its rows and leaves scrolling to whatever holds it, so its own
    // bar stays off and its offset is 0.
    if (fitContents_) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(contentsHeight());
    }
}

bool RankedListView::isHeader(int row) const
{
    return model_->row(row).kind == RankedListRow::Kind::header;
}

// Space above the row's content. An athlete row has none, because the gap between two rows belongs
// to the upper one.
int RankedListView::rowAbove(int row) const
{
    if (!isHeader(row))
        return 0;
    return row == 0 ? style_.margins.top() : style_.groupGap;
}

int RankedListView::rowContent(int row) const
{
    return isHeader(row) ? headerHeight_ : athleteHeight_;
}

// Includes the gaps, so that rows meet without holes and rowTop(row) + rowHeight(row) is the top
// of the next row. rowTop works out the same sums in closed form; change the two together. The
// last row takes the bottom margin in place of its usual gap.
int RankedListView::rowHeight(int row) const
{
    const int below = row == model_->rowCount() - 1 ? style_.margins.bottom()
                      : isHeader(row)                ? style_.headerGap
                                                     : style_.rowGap;
    return rowAbove(row) + rowContent(row) + below;
}

int RankedListView::rowTop(int row) const
{
    // Every row before this one is neither the last nor, but for the
    // first, the first: a header there takes the group gap above it.
    const int headers = model_->headersBefore(row);
    const int header = style_.groupGap + headerHeight_ + style_.headerGap;
    const int athlete = athleteHeight_ + style_.rowGap;
    // With header and athlete heights of 20 and 30, a group gap of 16, header gap of 6, row gap of
    // 4 and top margin of 8, a header costs 42 and an athlete 34. For header, athlete, athlete,
    // header, row 3 starts at 42 + 68 = 110, corrected below by 8 - 16 to 102.
    int top = headers * header + (row - headers) * athlete;
    if (row > 0 && isHeader(0))
        top += style_.margins.top() - style_.groupGap;
    return top;
}

int RankedListView::contentsHeight() const
{
    const int rows = model_->rowCount();
    return rows == 0 ? 0 : rowTop(rows - 1) + rowHeight(rows - 1);
}

// Takes y in contents coordinates, with the scroll offset already added, and gives -1 above the
// first row, below the last or in an empty list.
int RankedListView::rowAt(int y) const
{
    const int rows = model_->rowCount();
    if (y < 0 || rows == 0 || y >= contentsHeight())
        return -1;
    // The last row whose top is at or above y.
    int low = 0;
    int high = rows - 1;
    while (low < high) {
        // Rounds up so that the search ends: with low 3 and high 4, rounding down would pick 3
        // again and again once its top is at or above y.
        const int middle = low + (high - low + 1) / 2;
        if (rowTop(middle) <= y)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

int RankedListView::verticalOffset() const
{
    return fitContents_ ? 0 : verticalScrollBar()->value();
}

QRect RankedListView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != model_ || index.row() >= model_->rowCount())
        return {};
    return {0, rowTop(index.row()) - verticalOffset(), viewport()->width(), rowHeight(index.row())};
}

QModelIndex RankedListView::indexAt(const QPoint& point) const
{
    const int row = rowAt(point.y() + verticalOffset());
    return row < 0 ? QModelIndex() : model_->index(row, 0);
}

// Targets outside the range need no check, as the scroll bar clamps them.
void RankedListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (fitContents_ || !index.isValid())
        return;
    const int top = rowTop(index.row());
    const int height = rowHeight(index.row());
    const int shown = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    switch (hint) {
    case EnsureVisible:
        // A row taller than the viewport's remainder is brought in by the shorter way: with 300
        // shown from 100, a row at 500 of height 40 sets the bar to 240, just showing its lower
        // edge.
        if (top < bar->value())
            bar->setValue(top);
        else if (top + height > bar->value() + shown)
            bar->setValue(top + height - shown);
        break;
    case PositionAtTop:
        bar->setValue(top);
        break;
    case PositionAtBottom:
        bar->setValue(top + height - shown);
        break;
    case PositionAtCenter:
        bar->setValue(top + height / 2 - shown / 2);
        break;
    }
}

QModelIndex RankedListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int rows = model_->rowCount();
    if (rows == 0)
        return {};
    // -1 means no current row. Moving down then lands on row 0, and moving up gives -2, which the
    // clamp at the end also turns into row 0.
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    int row = current;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        row = current - 1;
        break;
    case MoveDown:
    case MoveNext:
        row = current + 1;
        break;
    case MovePageUp:
        row = current < 0 ? 0 : std::max(0, rowAt(std::max(0, rowTop(current) - viewport()->height())));
        break;
    case MovePageDown: {
        const int below = current < 0 ? viewport()->height() : rowTop(current) + viewport()->height();
        // Past the end rowAt would answer -1, which the clamp would turn into the first row, so
        // the last row is chosen here.
        row = below >= contentsHeight() ? rows - 1 : rowAt(below);
        break;
    }
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    return model_->index(std::clamp(row, 0, rows - 1), 0);
}

void RankedListView::updateGeometries()
{
    QScrollBar* bar = verticalScrollBar();
    const int shown = viewport()->height();
    // The furthest scroll position puts the end of the contents at the viewport's lower edge: 1000
    // of contents with 300 shown gives 0 to 700. Shorter contents give 0.
    bar->setRange(0, fitContents_ ? 0 : std::max(0, contentsHeight() - shown));
    bar->setPageStep(shown);
    bar->setSingleStep(athleteHeight_ + style_.rowGap);
    QAbstractItemView::updateGeometries();
}

void RankedListView::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
    updateGeometries();
}

void RankedListView::contentsChanged()
{
    if (fitContents_) {
        const int height = contentsHeight();
        // Setting the height only when it differs spares the surrounding layout needless work.
        if (height != this->height())
            setFixedHeight(height);
    }
    updateGeometries();
}

void RankedListView::updateRows(int first, int last)
{
    const int rows = model_->rowCount();
    first = std::max(first, 0);
    last = std::min(last, rows - 1);
    if (first > last)
        return;
    const int top = rowTop(first) - verticalOffset();
    viewport()->update(0, top, viewport()->width(), rowTop(last) + rowHeight(last) - rowTop(first));
}

void RankedListView::updateFrom(int first)
{
    // The rows from there on moved (and the last row's gap below changes
    // when rows come or go at the end): what is shown of them and below.
    const int rows = model_->rowCount();
    // After a removal at the end, first may equal the row count; the new last row is repainted
    // then, since its gap below has become the bottom margin.
    const int top = rows == 0 ? 0 : rowTop(std::min(first, rows - 1));
    const int from = top - verticalOffset();
    const int to = viewport()->height();
    if (to > from)
        viewport()->update(0, from, viewport()->width(), to - from);
}

void RankedListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // Only the rows changed, and of them only what is on screen, are painted again.
    if (QAccessible::isActive()) {
        // The base class also tells assistive tools about the change, so its fuller handling is
        // kept while one is active.
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    updateRows(topLeft.row(), bottomRight.row());
}

void RankedListView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    contentsChanged();
    updateFrom(start);
}

void RankedListView::setRows(const QList<RankedListRow>& rows)
{
    model_->setRows(rows);
    // Called here as well because a plain dataChanged repaints rows without measuring the list
    // again.
    contentsChanged();
}

QStringList RankedListView::headers() const
{
    QStringList out;
    for (const RankedListRow& row : model_->rows())
        if (row.kind == RankedListRow::Kind::header)
            out.push_back(row.text);
    return out;
}

void RankedListView::paintEvent(QPaintEvent* event)
{
    const int rows = model_->rowCount();
    if (rows == 0)
        return;
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int offset = verticalOffset();
    const int width = viewport()->width();
    int row = rowAt(std::max(0, area.top() + offset));
    if (row < 0)
        return;
    // Only the first row is searched for; each further top is the previous one plus its height,
    // until the rows leave the area to be painted.
    for (int top = rowTop(row) - offset; row < rows && top <= area.bottom(); ++row) {
        const int height = rowHeight(row);
        paintRow(painter, row, QRect(0, top, width, height));
        top += height;
    }
}

void RankedListView::paintRow(QPainter& painter, int row, const QRect& rect)
{
    // The style's fonts, as the laid-out texts tell them apart.
    enum : int { kHeaderFont, kPlaceFont, kNameFont, kSubtitleFont, kScoreFont };
    const RankedListRow& shown = model_->row(row);
    // The coloured or written part of the row: the side margins and the gaps above and below are
    // left out.
    const QRect content(rect.left() + style_.margins.left(), rect.top() + rowAbove(row),
                        rect.width() - style_.margins.left() - style_.margins.right(), rowContent(row));
    const QColor text = palette().color(QPalette::WindowText);
    // A laid-out text drawn in a box, centred across its height, at the
    // box's left or centred across its width.
    const auto draw = [&painter](const QStaticText& laid, const QRect& box, bool centred) {
        const QSizeF size = laid.size();
        const qreal x = centred ? box.left() + (box.width() - size.width()) / 2 : box.left();
        painter.drawStaticText(QPointF(x, box.top() + (box.height() - size.height()) / 2), laid);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (shown.kind == RankedListRow::Kind::header) {
        painter.setFont(style_.headerFont);
        painter.setPen(text);
        draw(texts_.text(shown.text, kHeaderFont, style_.headerFont, content.width()), content, false);
        painter.restore();
        return;
    }

    if (style_.rowBackground) {
        QPainterPath card;
        card.addRoundedRect(QRectF(content), style_.rowRadius, style_.rowRadius);
        painter.fillPath(card, QColor(0, 0, 0, 8));
    }
    const QRect inner = content.marginsRemoved(style_.rowPadding);
    // The place, centred in its column: a medal from its picture.
    painter.setFont(style_.placeFont);
    painter.setPen(text);
    const QRect place(inner.left(), inner.top(), style_.placeWidth, inner.height());
    const QString placeText = model_->placeOf(row);
    const QPixmap badge = badges_.badge(placeText, style_.placeFont, text, place.size(), devicePixelRatioF());
    if (!badge.isNull())
        painter.drawPixmap(place.topLeft(), badge);
    else if (!placeText.isEmpty())
        draw(texts_.text(placeText, kPlaceFont, style_.placeFont), place, true);
    // The score at the trailing end, whole.
    const QStaticText score = texts_.text(shown.score, kScoreFont, style_.scoreFont);
    const int scoreWidth = int(std::ceil(score.size().width()));
    painter.setFont(style_.scoreFont);
    // QRect's right edge is its last pixel, hence the + 1: in an inner box from 0 to 299, a score
    // 40 wide starts at 260 and ends at 299.
    draw(score, QRect(inner.right() - scoreWidth + 1, inner.top(), scoreWidth, inner.height()), false);
    // The name (and the second line) between them, elided when narrow.
    const int left = place.right() + 1 + 8;
    // Continuing that example with a place column 40 wide, the name starts at 48 and gets 299 - 40
    // - 8 - 48 = 203. The floor of 0 keeps a very narrow list from passing a negative width.
    const int width = std::max(0, inner.right() - scoreWidth - 8 - left);
    painter.setFont(style_.nameFont);
    const QStaticText name = texts_.text(shown.text, kNameFont, style_.nameFont, width);
    if (!style_.secondLine) {
        draw(name, QRect(left, inner.top(), width, inner.height()), false);
    } else {
        const int nameHeight = lineHeight(style_.nameFont);
        const int subtitleHeight = lineHeight(style_.subtitleFont);
        // Centres the two lines as one block: with an inner height of 40 and lines of 18 and 14,
        // the block of 34 starts 3 below the top.
        const int top = inner.top() + (inner.height() - nameHeight - 2 - subtitleHeight) / 2;
        draw(name, QRect(left, top, width, nameHeight), false);
        painter.setFont(style_.subtitleFont);
        draw(texts_.text(shown.subtitle, kSubtitleFont, style_.subtitleFont, width), QRect(left, top + nameHeight + 2, width, subtitleHeight),
             false);
    }
    painter.restore();
}

} // namespace corvexa
