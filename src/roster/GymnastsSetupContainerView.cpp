/*
 * Sets the athlete list beside a column of event drop zones and keeps that column in step with two
 * sources. The panel manager's flag shows or hides the column, while the host's meetChanged signal
 * queues a check of the scoring events. The zones are replaced only if those events differ from
 * the ones last built, whether or not the column is visible.
 */
#include "roster/GymnastsSetupContainerView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "host/HostController.h"
#include "model/Texts.h"
#include "roster/AthleteListContainer.h"
#include "roster/AthleteSelection.h"
#include "ui/AppContext.h"
#include "ui/EventDropZone.h"
#include "ui/FloatingPanelManager.h"

namespace corvexa {

// The selection has to be created before the list, which takes a reference to it; the order of the
// members in the class ensures this.
GymnastsSetupContainerView::GymnastsSetupContainerView(AppContext& context, EditAction onEdit, QWidget* parent)
    : QWidget(parent)
    , ctx_(context)
    , host_(context.host)
    , selection_(new AthleteSelection(this))
    , list_(new AthleteListContainer(context, *selection_))
    , divider_(new QFrame)
    , column_(new QWidget)
    , zonesLayout_(nullptr)
{
    setObjectName(QStringLiteral("gymnasts-setup"));
    // The edit callback is passed on to the list, and this view keeps no copy.
    list_->setOnEdit(std::move(onEdit));
    list_->setMinimumWidth(kListMinimumWidth);

    divider_->setObjectName(QStringLiteral("gymnasts-events-divider"));
    divider_->setFrameShape(QFrame::VLine);
    divider_->setFrameShadow(QFrame::Plain);
    divider_->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 30);"));

    // The events column: its header, a divider and the zones in a scroll area.
    column_->setObjectName(QStringLiteral("gymnasts-events-column"));
    column_->setMinimumWidth(kColumnMinimumWidth);
    auto* columnLayout = new QVBoxLayout(column_);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 8, 12, 8);
    auto* title = new QLabel(localizedText(QStringLiteral("Assign to Events")));
    title->setObjectName(QStringLiteral("gymnasts-events-title"));
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    header->addWidget(title);
    header->addStretch(1);
    columnLayout->addLayout(header);
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);
    rule->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 30);"));
    columnLayout->addWidget(rule);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("gymnasts-events-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* zones = new QWidget;
    zones->setAutoFillBackground(false);
    zonesLayout_ = new QVBoxLayout(zones);
    zonesLayout_->setContentsMargins(8, 8, 8, 8);
    zonesLayout_->setSpacing(6);
    zonesLayout_->addStretch(1);
    scroll->setWidget(zones);
    scroll->viewport()->setAutoFillBackground(false);
    columnLayout->addWidget(scroll, 1);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(list_, 3);
    row->addWidget(divider_);
    // The list and the column share the width 3 to 2, within their minimums. Of 1000 pixels they
    // get 600 and 400; of 600 the list's share would be 360, so it takes its minimum of 420 and
    // leaves 180.
    row->addWidget(column_, 2);

    connect(&ctx_.panels, &FloatingPanelManager::showGymnastEventsChanged, this, &GymnastsSetupContainerView::followFlag);
    connect(&host_, &HostController::meetChanged, this, &GymnastsSetupContainerView::scheduleZones);
    rebuildZones();
    // The signal reports later changes, so the flag's present value is applied here.
    followFlag();
}

void GymnastsSetupContainerView::followFlag()
{
    const bool shown = ctx_.panels.showGymnastEvents();
    // Divider and column are hidden together, which leaves the whole width to the list without a
    // stray line at its edge.
    divider_->setVisible(shown);
    column_->setVisible(shown);
}

void GymnastsSetupContainerView::scheduleZones()
{
    if (zonesQueued_)
        return;
    zonesQueued_ = true;
    // A change raised while a zone is still handling a drop is thus answered after that handler
    // returns.
    QTimer::singleShot(0, this, [this] {
        zonesQueued_ = false;
        rebuildZones();
    });
}

void GymnastsSetupContainerView::rebuildZones()
{
    // The zones keep their fold state while the meet's events stay the same.
    const QList<EventType> events = host_.scoringEvents();
    // The comparison includes order, so the same events in a new order also rebuild the zones.
    if (events == zoneEvents_ && !zones_.isEmpty())
        return;
    zoneEvents_ = events;
    for (EventDropZone* zone : std::as_const(zones_)) {
        zonesLayout_->removeWidget(zone);
        // removeWidget() only takes the zone out of the layout. Deleting it later lets a handler
        // still running in it finish.
        zone->deleteLater();
    }
    zones_.clear();
    for (EventType event : events) {
        auto* zone = new EventDropZone(localizedText(displayName(event)), event, host_);
        // The last item is the stretch, so count() - 1 inserts just before it: the first zone goes
        // to index 0, the second to 1.
        zonesLayout_->insertWidget(zonesLayout_->count() - 1, zone);
        zones_.push_back(zone);
    }
}

} // namespace corvexa
