#include "results/RankedList.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include <algorithm>

#include "model/Places.h"

namespace corvexa {

namespace {

const QUuid kHeaderNamespace = QUuid::fromString(QStringLiteral("6d3c2f8e-6b61-4c57-9a3e-2f1d6f0c9b41"));

QVariant rowData(const RankedListRow& row, int role)
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.text;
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

class RankedRowDelegate : public QStyledItemDelegate {
public:
    RankedRowDelegate(const RankedListStyle& style, QObject* parent)
        : QStyledItemDelegate(parent)
        , style_(style)
        , headerHeight_(lineHeight(style.headerFont))
        , athleteHeight_(std::max({lineHeight(style.placeFont), lineHeight(style.scoreFont),
                                   lineHeight(style.nameFont) + 2 + lineHeight(style.subtitleFont)})
                         + style.rowPadding.top() + style.rowPadding.bottom())
        , plainAthleteHeight_(std::max({lineHeight(style.placeFont), lineHeight(style.scoreFont),
                                        lineHeight(style.nameFont)})
                              + style.rowPadding.top() + style.rowPadding.bottom())
    {
    }

    // The row's height and the part of it above and below its content.
    struct Extent {
        int above = 0;
        int content = 0;
        int below = 0;
        int total() const { return above + content + below; }
    };

    Extent extent(const QModelIndex& index) const
    {
        const bool header = index.data(RankedListModel::KindRole).toInt() == int(RankedListRow::Kind::header);
        const int row = index.row();
        const int rows = index.model() ? index.model()->rowCount() : 0;
        Extent e;
        if (header) {
            e.above = row == 0 ? style_.margins.top() : style_.groupGap;
            e.content = headerHeight_;
            e.below = style_.headerGap;
        } else {
            e.content = index.data(RankedListModel::SubtitleRole).toString().isEmpty() ? plainAthleteHeight_
                                                                                          : athleteHeight_;
            e.below = style_.rowGap;
        }
        if (row == rows - 1)
            e.below = style_.margins.bottom();
        return e;
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // As wide as the list makes it: rows never scroll sideways.
        return {1, extent(index).total()};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const Extent e = extent(index);
        const QRect content(option.rect.left() + style_.margins.left(), option.rect.top() + e.above,
                            option.rect.width() - style_.margins.left() - style_.margins.right(), e.content);
        const QColor text = option.palette.color(QPalette::WindowText);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::TextAntialiasing);
        if (index.data(RankedListModel::KindRole).toInt() == int(RankedListRow::Kind::header)) {
            painter->setFont(style_.headerFont);
            painter->setPen(text);
            const QString header = index.data(Qt::DisplayRole).toString();
            painter->drawText(content, Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(style_.headerFont).elidedText(header, Qt::ElideRight, content.width()));
            painter->restore();
            return;
        }

        if (style_.rowBackground) {
            QPainterPath card;
            card.addRoundedRect(QRectF(content), style_.rowRadius, style_.rowRadius);
            painter->fillPath(card, QColor(0, 0, 0, 8));
        }
        const QRect inner = content.marginsRemoved(style_.rowPadding);
        // The place, centred in its column.
        painter->setFont(style_.placeFont);
        painter->setPen(text);
        const QRect place(inner.left(), inner.top(), style_.placeWidth, inner.height());
        painter->drawText(place, Qt::AlignCenter, index.data(RankedListModel::PlaceRole).toString());
        // The score at the trailing end, whole.
        const QString score = index.data(RankedListModel::ScoreRole).toString();
        const QFontMetrics scoreMetrics(style_.scoreFont);
        const int scoreWidth = scoreMetrics.horizontalAdvance(score);
        painter->setFont(style_.scoreFont);
        painter->drawText(QRect(inner.right() - scoreWidth + 1, inner.top(), scoreWidth, inner.height()),
                          Qt::AlignRight | Qt::AlignVCenter, score);
        // The name (and the second line) between them, elided when narrow.
        const int left = place.right() + 1 + 8;
        const int width = std::max(0, inner.right() - scoreWidth - 8 - left);
        const QString subtitle = index.data(RankedListModel::SubtitleRole).toString();
        const QFontMetrics nameMetrics(style_.nameFont);
        const QString name = nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width);
        painter->setFont(style_.nameFont);
        if (subtitle.isEmpty()) {
            painter->drawText(QRect(left, inner.top(), width, inner.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
        } else {
            const int nameHeight = nameMetrics.height();
            const int subtitleHeight = lineHeight(style_.subtitleFont);
            const int top = inner.top() + (inner.height() - nameHeight - 2 - subtitleHeight) / 2;
            painter->drawText(QRect(left, top, width, nameHeight), Qt::AlignLeft | Qt::AlignVCenter, name);
            painter->setFont(style_.subtitleFont);
            painter->drawText(QRect(left, top + nameHeight + 2, width, subtitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(style_.subtitleFont).elidedText(subtitle, Qt::ElideRight, width));
        }
        painter->restore();
    }

private:
    RankedListStyle style_;
    int headerHeight_;
    int athleteHeight_;
    int plainAthleteHeight_;
};

} // namespace

RankedListModel::RankedListModel(QObject* parent)
    : RecordTableModel<RankedListRow>({Column{QString(), &rowData}}, parent)
{
    // The places are worked out again after any change of the rows.
    const auto forget = [this] { placesValid_ = false; };
    connect(this, &QAbstractItemModel::rowsInserted, this, forget);
    connect(this, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(this, &QAbstractItemModel::modelReset, this, forget);
    connect(this, &QAbstractItemModel::dataChanged, this, forget);
}

void RankedListModel::setPlaceLabels(std::function<QString(int position)> label)
{
    placeLabel_ = std::move(label);
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {PlaceRole});
}

void RankedListModel::placesMayHaveChanged()
{
    if (placeLabel_ && rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {PlaceRole});
}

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
                places_[i] = counter.next(r.rankScore) - 1;
            }
        }
        placesValid_ = true;
    }
    return places_.at(row);
}

QVariant RankedListModel::data(const QModelIndex& index, int role) const
{
    if (role == PlaceRole && placeLabel_ && index.isValid() && index.row() < rowCount()
        && row(index.row()).kind == RankedListRow::Kind::athlete)
        return placeLabel_(placeUnderHeader(index.row()));
    return RecordTableModel<RankedListRow>::data(index, role);
}

QUuid RankedListModel::headerID(const QString& text, int ordinal)
{
    return QUuid::createUuidV5(kHeaderNamespace, QString::number(ordinal) + u'\n' + text);
}

RankedListRow RankedListModel::athleteRow(const RankedAthlete& ranked, const QString& place, const QString& subtitle)
{
    RankedListRow row;
    row.id = ranked.athlete.id;
    row.text = ranked.athlete.firstName + u' ' + ranked.athlete.lastName;
    row.place = place;
    row.subtitle = subtitle;
    row.score = QString::number(ranked.score, 'f', 2);
    row.rankScore = ranked.score;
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

RankedListView::RankedListView(const RankedListStyle& style, bool fitContents, QWidget* parent)
    : QListView(parent)
    , style_(style)
    , fitContents_(fitContents)
    , model_(new RankedListModel(this))
{
    setModel(model_);
    setItemDelegate(new RankedRowDelegate(style_, this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(fitContents ? Qt::NoFocus : Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    if (fitContents_) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(contentsHeight());
    }
}

void RankedListView::setRows(const QList<RankedListRow>& rows)
{
    model_->setRows(rows);
    if (fitContents_)
        setFixedHeight(contentsHeight());
}

int RankedListView::contentsHeight() const
{
    const QStyleOptionViewItem option;
    int height = 0;
    for (int row = 0; row < model_->rowCount(); ++row)
        height += itemDelegate()->sizeHint(option, model_->index(row, 0)).height();
    return height;
}

QStringList RankedListView::headers() const
{
    QStringList out;
    for (const RankedListRow& row : model_->rows())
        if (row.kind == RankedListRow::Kind::header)
            out.push_back(row.text);
    return out;
}

} // namespace corvexa
