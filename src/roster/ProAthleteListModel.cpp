/*
 * Turns athletes into list rows and paints them. The model has one column whose lambda passes each
 * role request to rowData(), which reads the athlete and a selection set owned elsewhere. The
 * delegate fetches the name, mark and second line through those roles and lays them out by hand.
 * Nothing here watches the set, so after it changes selectionChanged() must be called before the
 * views ask for the marks again.
 */
#include "roster/ProAthleteListModel.h"

#include <QApplication>
#include <QPainter>

#include "ui/SymbolIcon.h"

namespace corvexa {

namespace {
constexpr int kMarkSize = 18;
constexpr int kHorizontalPadding = 12;
constexpr int kVerticalPadding = 6;
constexpr int kSpacing = 8;

QFont captionFont(const QFont& base)
{
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * 0.85);
    return font;
}
} // namespace

// Keeps a reference to the set, not a copy, so rows follow later changes without being handed a
// new set. The set must therefore outlive the model.
ProAthleteListModel::ProAthleteListModel(const QSet<QUuid>& selection, QObject* parent)
    : RecordTableModel<Athlete>({Column{QStringLiteral("Athlete"),
                                        [this](const Athlete& athlete, int role) { return rowData(athlete, role); }}},
                                parent)
    , selection_(selection)
{
}

void ProAthleteListModel::selectionChanged()
{
    // With no rows the last index would be row -1, which is not valid, so nothing is emitted. With
    // 5 rows the range is 0 to 4, limited to the two roles that depend on the selection.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {IsSelectedRole, SymbolRole});
}

QVariant ProAthleteListModel::rowData(const Athlete& athlete, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return QString(athlete.firstName + u' ' + athlete.lastName);
    case Qt::UserRole:
        // Calls rowData() again for the second line, so both roles share one wording of level and
        // club.
        return QString(athlete.firstName + u' ' + athlete.lastName + u'\n' + rowData(athlete, SecondLineRole).toString());
    case IdRole:
        return athlete.id;
    case IsSelectedRole:
        return selection_.contains(athlete.id);
    case SymbolRole:
        return selection_.contains(athlete.id) ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
    case SecondLineRole:
        return QString(athlete.level + QStringLiteral(" · ") + athlete.club);
    default:
        return {};
    }
}

QSize ProAthleteRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The 2 is the gap between the two text lines and must match the one paint() adds, or the
    // caption is cut or off balance.
    const int text = QFontMetrics(option.font).height() + 2 + QFontMetrics(captionFont(option.font)).height();
    return {240, 2 * kVerticalPadding + std::max(text, kMarkSize)};
}

void ProAthleteRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(row, QColor(0, 0, 0, 10));
    const bool selected = index.data(ProAthleteListModel::IsSelectedRole).toBool();
    const QString symbol = index.data(ProAthleteListModel::SymbolRole).toString();
    const QColor markColor = selected ? QColor(10, 132, 255) : option.palette.color(QPalette::PlaceholderText);
    // Centres the mark vertically: in a row 40 high it starts (40 - 18) / 2 = 11 below the top.
    const QRect mark(row.left() + kHorizontalPadding, row.top() + (row.height() - kMarkSize) / 2, kMarkSize, kMarkSize);
    symbolIcon(symbol, markColor, kMarkSize).paint(painter, mark);

    const int left = mark.right() + kSpacing;
    // For a row spanning 0 to 239 the mark covers 12 to 29, the text starts at 37 and gets 239 -
    // 12 - 37 = 190 to fill before it is elided.
    const int width = row.right() - kHorizontalPadding - left;
    const QFontMetrics body(option.font);
    const QFont caption = captionFont(option.font);
    const QFontMetrics captionMetrics(caption);
    const int top = row.top() + kVerticalPadding;
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(QRect(left, top, width, body.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      body.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
    painter->setFont(caption);
    painter->setPen(Qt::black);
    painter->drawText(QRect(left, top + body.height() + 2, width, captionMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      captionMetrics.elidedText(index.data(ProAthleteListModel::SecondLineRole).toString(),
                                                Qt::ElideRight, width));
    // The divider under each row.
    painter->setPen(QColor(0, 0, 0, 25));
    painter->drawLine(row.left() + kHorizontalPadding, row.bottom(), row.right(), row.bottom());
    painter->restore();
}

} // namespace corvexa
