/*
 * Shows the athletes in a two-line list with a bib filter and keeps the chosen ids apart from the
 * view. The id set selected_ is the lasting record; the view's selection is rebuilt from it after
 * each refilter. User clicks travel the other way, through takeSelection into the set. The
 * applying_ flag separates the two directions, so that changes made by the panel itself aren't
 * read back as clicks.
 */
#include "printing/ReportSelectionPanel.h"

#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "model/Texts.h"
#include "printing/ScreenText.h"

namespace corvexa {

namespace {

constexpr int kRowPadding = 6;

// Two lines per athlete: the name, and the bib and level in small grey.
class AthleteRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        const QFontMetrics name(screenFont(ScreenTextStyle::body));
        const QFontMetrics detail(screenFont(ScreenTextStyle::caption));
        // Must add up to what paint uses: both line heights, the gap of 2 and the padding above
        // and below. With heights of 17 and 13 a row is 17 + 13 + 2 + 12 = 44 pixels.
        return QSize(200, name.height() + detail.height() + 2 + 2 * kRowPadding);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        // With the text emptied, the style draws just the row's background and selection; the two
        // lines are painted by hand afterwards.
        base.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &base, painter, widget);
        const bool selected = option.state & QStyle::State_Selected;
        const QColor primary = selected ? option.palette.color(QPalette::HighlightedText) : option.palette.color(QPalette::Text);
        // The grey would be hard to read on the highlight, so a selected row uses the highlight's
        // text colour for both lines.
        const QColor secondary = selected ? primary : secondaryTextColor();
        const QRect box = option.rect.adjusted(10, kRowPadding, -10, -kRowPadding);
        const QFont nameFont = screenFont(ScreenTextStyle::body);
        const QFont detailFont = screenFont(ScreenTextStyle::caption);
        const int nameHeight = QFontMetrics(nameFont).height();
        // The painter is shared with the other rows of the view, so font and pen are put back at
        // the end.
        painter->save();
        painter->setFont(nameFont);
        painter->setPen(primary);
        painter->drawText(QRect(box.left(), box.top(), box.width(), nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(nameFont).elidedText(index.data().toString(), Qt::ElideRight, box.width()));
        painter->setFont(detailFont);
        painter->setPen(secondary);
        const QString detail = index.data(ReportAthleteListModel::kDetailRole).toString();
        painter->drawText(QRect(box.left(), box.top() + nameHeight + 2, box.width(), QFontMetrics(detailFont).height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(detailFont).elidedText(detail, Qt::ElideRight, box.width()));
        painter->restore();
    }
};

} // namespace

int ReportAthleteListModel::rowCount(const QModelIndex& parent) const
{
    // A list has no child rows, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(athletes_.size());
}

QVariant ReportAthleteListModel::data(const QModelIndex& index, int role) const
{
    // Rejects an invalid or out-of-range index before at() would be reached with a bad row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Athlete& a = athletes_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return QString(a.firstName + u' ' + a.lastName);
    case Qt::ToolTipRole: return QString(a.firstName + u' ' + a.lastName + u'\n' + detailLine(a));
    case Qt::UserRole: return a.id;
    case kDetailRole: return detailLine(a);
    default: return {};
    }
}

void ReportAthleteListModel::setAthletes(const QList<Athlete>& athletes)
{
    beginResetModel();
    athletes_ = athletes;
    endResetModel();
}

QString ReportAthleteListModel::detailLine(const Athlete& athlete)
{
    return localizedText(QStringLiteral("Bib")) + u' ' + QString::number(athlete.bibNumber.value_or(0))
        + QStringLiteral(" • ") + athlete.level;
}

ReportSelectionPanel::ReportSelectionPanel(QWidget* parent)
    : QWidget(parent)
    , model_(new ReportAthleteListModel(this))
    , list_(new QListView)
    , filter_(new QLineEdit)
{
    setObjectName(QStringLiteral("report-selection-panel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    list_->setObjectName(QStringLiteral("report-athlete-list"));
    list_->setModel(model_);
    list_->setItemDelegate(new AthleteRowDelegate(list_));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setUniformItemSizes(true);
    list_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(list_, 1);
    // Has to follow setModel, because that call gives the view the selection model connected here.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ReportSelectionPanel::takeSelection);

    filter_->setObjectName(QStringLiteral("bib-filter"));
    filter_->setPlaceholderText(localizedText(QStringLiteral("Filter by BIB #")));
    filter_->setClearButtonEnabled(true);
    auto* filterRow = new QVBoxLayout;
    filterRow->setContentsMargins(8, 0, 8, 6);
    filterRow->addWidget(filter_);
    layout->addLayout(filterRow);
    connect(filter_, &QLineEdit::textChanged, this, &ReportSelectionPanel::refilter);
}

QList<Athlete> ReportSelectionPanel::filteredAthletes(const QList<Athlete>& athletes, const QString& bibFilter)
{
    if (bibFilter.isEmpty())
        return athletes;
    QList<Athlete> out;
    // The match may lie anywhere in the number: the filter "12" keeps bibs 12, 112 and 120 but
    // drops 21.
    for (const Athlete& a : athletes)
        if (a.bibNumber && QString::number(*a.bibNumber).contains(bibFilter))
            out.push_back(a);
    return out;
}

void ReportSelectionPanel::setAthletes(const QList<Athlete>& athletes)
{
    athletes_ = athletes;
    refilter();
}

void ReportSelectionPanel::setSelectedAthleteIDs(const QSet<QUuid>& ids)
{
    selected_ = ids;
    applySelection();
    // Sent on each call, even when the ids are the same as before.
    Q_EMIT selectionChanged();
}

QString ReportSelectionPanel::bibFilter() const
{
    return filter_->text();
}

void ReportSelectionPanel::setBibFilter(const QString& text)
{
    // The refilter comes from the textChanged signal, so setting the text already there does
    // nothing.
    filter_->setText(text);
}

void ReportSelectionPanel::refilter()
{
    // Resetting the model empties the view's selection. The flag keeps that from being taken as
    // the user deselecting, so selected_ survives and applySelection can restore the rows.
    applying_ = true;
    model_->setAthletes(filteredAthletes(athletes_, filter_->text()));
    applying_ = false;
    applySelection();
}

void ReportSelectionPanel::applySelection()
{
    applying_ = true;
    // Rows are gathered first and applied in one select call. Ids with no row in the filtered list
    // are passed over but stay in selected_.
    QItemSelection selection;
    for (int row = 0; row < model_->rowCount(); ++row) {
        const QModelIndex index = model_->index(row);
        if (selected_.contains(index.data(Qt::UserRole).toUuid()))
            selection.select(index, index);
    }
    list_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    applying_ = false;
}

void ReportSelectionPanel::takeSelection(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (applying_)
        return;
    // Works from the differences instead of copying the view's selection, which knows nothing of
    // hidden rows. With A and B chosen and B filtered out, a plain click on C removes A and adds
    // C, leaving B and C.
    for (const QModelIndex& index : deselected.indexes())
        selected_.remove(index.data(Qt::UserRole).toUuid());
    for (const QModelIndex& index : selected.indexes())
        selected_.insert(index.data(Qt::UserRole).toUuid());
    Q_EMIT selectionChanged();
}

} // namespace corvexa
