#include "ui/EventDropZone.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "host/HostController.h"
#include "model/Texts.h"
#include "ui/SymbolIcon.h"

namespace corvexa {

namespace {

// A piece counts only in the canonical 36-character form.
std::optional<QUuid> canonicalUuid(const QString& piece)
{
    if (piece.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(piece);
    return id.isNull() ? std::nullopt : std::optional<QUuid>(id);
}

} // namespace

EventDropZone::EventDropZone(const QString& title, EventType event, HostController& host, QWidget* parent)
    : QFrame(parent)
    , title_(title)
    , event_(event)
    , host_(host)
    , count_(new QLabel)
    , expand_(new QToolButton)
    , dropArea_(new QFrame)
    , list_(new QListWidget(dropArea_))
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

    dropArea_->setObjectName(QStringLiteral("zone-drop-area"));
    dropArea_->setFixedHeight(kDropAreaHeight);
    auto* areaLayout = new QVBoxLayout(dropArea_);
    areaLayout->setContentsMargins(6, 6, 6, 6);
    list_->setObjectName(QStringLiteral("zone-list"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    areaLayout->addWidget(list_);
    column->addWidget(dropArea_);

    connect(&host_, &HostController::athletesChanged, this, &EventDropZone::scheduleRefresh);
    connect(&host_, &HostController::sessionsChanged, this, &EventDropZone::scheduleRefresh);
    connect(&host_, &HostController::activeSessionIDChanged, this, &EventDropZone::scheduleRefresh);
    refresh();
}

QList<Athlete> EventDropZone::athletes() const
{
    return host_.sessionAthletesOnEvent(event_);
}

void EventDropZone::setExpanded(bool expanded)
{
    isExpanded_ = expanded;
    refresh();
}

QList<QUuid> EventDropZone::idsInDroppedText(const QString& text)
{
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
    refresh();
}

void EventDropZone::scheduleRefresh()
{
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshQueued_ = false;
        refresh();
    });
}

void EventDropZone::refresh()
{
    const QList<Athlete> listed = athletes();
    count_->setText(QString::number(listed.size()));
    expand_->setIcon(symbolIcon(isExpanded_ ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right")));
    expand_->setToolTip(localizedText(isExpanded_ ? QStringLiteral("Hide athletes") : QStringLiteral("Show athletes")));
    dropArea_->setStyleSheet(
        isTargeted_ ? QStringLiteral("#zone-drop-area { background: rgba(88, 86, 214, 64); border-radius: 14px; }")
                    : QStringLiteral("#zone-drop-area { background: rgba(60, 60, 67, 31); border-radius: 14px; }"));
    list_->setVisible(isExpanded_);
    list_->clear();
    if (!isExpanded_)
        return;
    for (const Athlete& athlete : listed) {
        auto* item = new QListWidgetItem(list_);
        item->setData(Qt::UserRole, athlete.id);
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("zone-row"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(2, 0, 2, 0);
        layout->addWidget(new QLabel(athlete.firstName + u' ' + athlete.lastName));
        layout->addStretch(1);
        auto* remove = new QToolButton;
        remove->setObjectName(QStringLiteral("zone-remove"));
        remove->setAutoRaise(true);
        remove->setIcon(symbolIcon(QStringLiteral("minus.circle.fill"), QColor(255, 59, 48)));
        remove->setToolTip(localizedText(QStringLiteral("Remove from event")));
        const QUuid id = athlete.id;
        connect(remove, &QToolButton::clicked, this, [this, id] { host_.withdrawAthleteFromEvent(id, event_); });
        layout->addWidget(remove);
        item->setSizeHint(row->sizeHint());
        list_->setItemWidget(item, row);
    }
}

void EventDropZone::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter.fillPath(shape, QColor(255, 255, 255, 110));
    painter.setPen(QPen(QColor(0, 0, 0, 25), 1));
    painter.drawPath(shape);
}

} // namespace corvexa
