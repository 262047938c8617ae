/*
 * Shows who is assigned to one event and turns drops and clicks into calls on the HostController.
 * The zone does not edit its rows on a drop or a click: the host's signals lead through
 * scheduleRefresh() to refresh(), which asks the host again and updates the count and the model. A
 * drop is parsed into ids and handed over in a queued call; a click in ZoneAthleteList calls the
 * host directly with the row's id. Painting, click test and tooltip share removeRectIn(), so the
 * drawn button and its active area agree.
 */
#include "ui/EventDropZone.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "host/HostController.h"
#include "model/Texts.h"
#include "ui/RecordTableModel.h"
#include "ui/SymbolIcon.h"

namespace corvexa {

namespace {

// A piece counts only in the canonical 36-character form.
std::optional<QUuid> canonicalUuid(const QString& piece)
{
    // QUuid::fromString also takes the form in braces, 38 characters long, so the length is tested
    // first. A space beside an id makes 37 and rules it out too. Malformed text gives a null id,
    // which is refused below.
    if (piece.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(piece);
    return id.isNull() ? std::nullopt : std::optional<QUuid>(id);
}

constexpr int kRowPadding = 2;
constexpr int kRemoveIconSize = 16;
const QColor kRemoveColor(255, 59, 48);

// The remove button's place in a row: a square at the trailing end.
QRect removeRectIn(const QRect& row)
{
    // QRect::right() is the last pixel inside, hence the + 1. A row 200 wide and 24 high from x 0
    // gives a square from 174 to 197, with 2 pixels free after it.
    const int side = row.height();
    return {row.right() - kRowPadding - side + 1, row.top(), side, row.height()};
}

QString removeHelp()
{
    return localizedText(QStringLiteral("Remove from event"));
}

// One listed athlete: the name, a flexible space and the red remove button.
class ZoneRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // The icon sets the least height, 24: a font 14 high gives 24, one 18 high gives 26. The
        // size does not depend on the index, which setUniformItemSizes(true) relies on.
        return {100, std::max(option.fontMetrics.height() + 8, kRemoveIconSize + 8)};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The view paints its rows with a shared painter, so the font and pen set here must be put
        // back.
        painter->save();
        const QRect row = option.rect;
        const QRect remove = removeRectIn(row);
        // With the button's left edge at 174 in a row from x 0, the text starts at 6 and is 164
        // wide, which leaves 4 pixels before the button.
        const QRect text(row.left() + kRowPadding + 4, row.top(), std::max(0, remove.left() - row.left() - 10),
                         row.height());
        painter->setFont(option.font);
        painter->setPen(option.palette.color(QPalette::WindowText));
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                        text.width()));
        // QRect::center() rounds down for an even side, hence the + 1: in a square from 174 to 197
        // the centre is 185 and the icon covers 178 to 193, 4 pixels from either edge.
        const QRect icon(remove.center().x() - kRemoveIconSize / 2 + 1, remove.center().y() - kRemoveIconSize / 2 + 1,
                         kRemoveIconSize, kRemoveIconSize);
        symbolIcon(QStringLiteral("minus.circle.fill"), kRemoveColor, kRemoveIconSize).paint(painter, icon);
        painter->restore();
    }
};

// The list of the unfolded zone: a click on a row's remove button asks to
// take the event off that athlete; the button has its help text.
class ZoneAthleteList : public QListView {
public:
    ZoneAthleteList(std::function<void(const QUuid&)> onRemove, QWidget* parent)
        : QListView(parent)
        , onRemove_(std::move(onRemove))
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        const QModelIndex index = indexAt(at);
        // The event position and visualRect() are both in viewport coordinates, so they compare
        // directly, also when the list is scrolled.
        if (event->button() == Qt::LeftButton && index.isValid() && removeRectIn(visualRect(index)).contains(at)) {
            event->accept();
            if (onRemove_)
                onRemove_(index.data(Qt::UserRole).toUuid());
            return;
        }
        QListView::mouseReleaseEvent(event);
    }

    bool viewportEvent(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            const QModelIndex index = indexAt(help->pos());
            // The rectangle given to showText() ends a tip when the pointer leaves it, so moving
            // from name to button can bring up the other text.
            if (!index.isValid())
                QToolTip::hideText();
            else if (removeRectIn(visualRect(index)).contains(help->pos()))
                QToolTip::showText(help->globalPos(), removeHelp(), viewport(), removeRectIn(visualRect(index)));
            else // the whole name, also where the row shortens it
                QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), viewport(),
                                   visualRect(index));
            return true;
        }
        return QListView::viewportEvent(event);
    }

private:
    std::function<void(const QUuid&)> onRemove_;
};

} // namespace

// The host is kept by reference and must outlive the zone. dropArea_ is declared before list_ in
// the class and so is made first, which list_ needs, as it takes dropArea_ for its parent.
EventDropZone::EventDropZone(const QString& title, EventType event, HostController& host, QWidget* parent)
    : QFrame(parent)
    , title_(title)
    , event_(event)
    , host_(host)
    , count_(new QLabel)
    , expand_(new QToolButton)
    , dropArea_(new QFrame)
    , model_(new RecordTableModel<Athlete>({{QString(), [](const Athlete& athlete, int role) -> QVariant {
                                                if (role == Qt::DisplayRole)
                                                    return QString(athlete.firstName + u' ' + athlete.lastName);
                                                // ZoneAthleteList reads the id back through this
                                                // role when a remove button is clicked.
                                                if (role == Qt::UserRole)
                                                    return athlete.id;
                                                return {};
                                            }}},
                                           this))
    , list_(new ZoneAthleteList([this](const QUuid& id) { host_.withdrawAthleteFromEvent(id, event_); }, dropArea_))
{
    setObjectName(QStringLiteral("drop-zone-") + rawValue(event));
    setAcceptDrops(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    auto* heading = new QLabel(title);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    count_->setObjectName(QStringLiteral("zone-count"));
    QFont caption = count_->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    count_->setFont(caption);
    count_->setStyleSheet(QStringLiteral("color: black;"));
    expand_->setObjectName(QStringLiteral("zone-expand"));
    expand_->setAutoRaise(true);
    connect(expand_, &QToolButton::clicked, this, [this] { setExpanded(!isExpanded_); });
    header->addWidget(heading);
    header->addStretch(1);
    header->addWidget(count_);
    header->addWidget(expand_);
    column->addLayout(header);

    // The style sheet in applyDropAreaLook() selects by this name, so the background falls on this
    // frame and not on the widgets inside it.
    dropArea_->setObjectName(QStringLiteral("zone-drop-area"));
    dropArea_->setFixedHeight(kDropAreaHeight);
    auto* areaLayout = new QVBoxLayout(dropArea_);
    areaLayout->setContentsMargins(6, 6, 6, 6);
    list_->setObjectName(QStringLiteral("zone-list"));
    list_->setModel(model_);
    list_->setItemDelegate(new ZoneRowDelegate(list_));
    list_->setUniformItemSizes(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    areaLayout->addWidget(list_);
    column->addWidget(dropArea_);

    applyDropAreaLook();
    // Who is listed depends on the athletes and on the active session, so a change to either leads
    // to a refresh.
    connect(&host_, &HostController::athletesChanged, this, &EventDropZone::scheduleRefresh);
    connect(&host_, &HostController::sessionsChanged, this, &EventDropZone::scheduleRefresh);
    connect(&host_, &HostController::activeSessionIDChanged, this, &EventDropZone::scheduleRefresh);
    refresh();
}

QList<Athlete> EventDropZone::athletes() const
{
    return host_.sessionAthletesOnEvent(event_);
}

QRect EventDropZone::removeButtonRect(int row) const
{
    // Of use only while unfolded, since the folded model has no rows; the result moves as the list
    // scrolls.
    return removeRectIn(list_->visualRect(model_->index(row, 0)));
}

void EventDropZone::setExpanded(bool expanded)
{
    isExpanded_ = expanded;
    refresh();
}

QList<QUuid> EventDropZone::idsInDroppedText(const QString& text)
{
    // Order and repeats are kept, and unusable pieces are passed over: "A,,x,B,A", with A and B
    // standing for full ids, gives A, B, A.
    QList<QUuid> ids;
    for (const QString& piece : text.split(u',', Qt::SkipEmptyParts))
        if (const auto id = canonicalUuid(piece))
            ids.push_back(*id);
    return ids;
}

void EventDropZone::acceptDroppedText(const QString& text)
{
    const QList<QUuid> ids = idsInDroppedText(text);
    if (ids.isEmpty())
        return;
    // The queued call holds copies and not the zone itself, so it still works if the zone is
    // destroyed before it runs.
    QPointer<HostController> host(&host_);
    const EventType event = event_;
    // One queued call gives every dropped athlete the event at once, in drop order.
    QMetaObject::invokeMethod(
        &host_,
        [host, ids, event] {
            if (host)
                host->assignAthletesToEvent(ids, event);
        },
        Qt::QueuedConnection);
}

void EventDropZone::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasText()) {
        event->acceptProposedAction();
        setTargeted(true);
    }
}

void EventDropZone::dragLeaveEvent(QDragLeaveEvent* event)
{
    QFrame::dragLeaveEvent(event);
    setTargeted(false);
}

void EventDropZone::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the highlight must be taken off here, before the
    // text check can return.
    setTargeted(false);
    if (!event->mimeData()->hasText())
        return;
    // Reported as taken at once, whatever the text holds.
    event->acceptProposedAction();
    acceptDroppedText(event->mimeData()->text());
}

void EventDropZone::setTargeted(bool targeted)
{
    isTargeted_ = targeted;
    dropArea_->setFixedHeight(targeted ? kTargetedHeight : kDropAreaHeight);
    applyDropAreaLook();
    refresh();
}

void EventDropZone::applyDropAreaLook()
{
    dropArea_->setStyleSheet(
        isTargeted_ ? QStringLiteral("#zone-drop-area { background: rgba(88, 86, 214, 64); border-radius: 14px; }")
                    : QStringLiteral("#zone-drop-area { background: rgba(60, 60, 67, 31); border-radius: 14px; }"));
}

void EventDropZone::scheduleRefresh()
{
    if (refreshQueued_)
        return;
    // Several host signals in one turn of the event loop cost one refresh. The flag is cleared
    // before refresh() runs, so a signal that comes during it queues another.
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshQueued_ = false;
        refresh();
    });
}

void EventDropZone::refresh()
{
    // One answer from the host serves both the count and the rows, so the two agree. The count is
    // shown while folded as well.
    const QList<Athlete> listed = athletes();
    count_->setText(QString::number(listed.size()));
    expand_->setIcon(symbolIcon(isExpanded_ ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right")));
    expand_->setToolTip(localizedText(isExpanded_ ? QStringLiteral("Hide athletes") : QStringLiteral("Show athletes")));
    list_->setVisible(isExpanded_);
    // Folded, the list holds nothing; unfolded, the model keeps its rows in
    // step with the athletes listed (rows in and out, not a new list).
    model_->setRows(isExpanded_ ? listed : QList<Athlete>());
}

void EventDropZone::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The pen is 1 pixel wide and centred on the path, so half a pixel of inset keeps the whole
    // outline inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter.fillPath(shape, QColor(255, 255, 255, 110));
    painter.setPen(QPen(QColor(0, 0, 0, 25), 1));
    painter.drawPath(shape);
}

} // namespace corvexa
