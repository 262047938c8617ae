/*
 * Hosts the dashboard in a layout and lays the scratch panel over it by hand, outside that layout.
 * Commands and the panel's own close request set flags in ctx_.panels; for the scratch panel, the
 * resulting showScratchChanged signal leads to updateScratchPanel, which creates or removes it.
 * Its position is worked out afresh after each drag or resize.
 */
#include "app/HostMainView.h"

#include <QApplication>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "app/HostDashboardView.h"
#include "host/HostController.h"
#include "model/NotificationCenter.h"
#include "ui/CommandNotifications.h"
#include "ui/FloatingPanelManager.h"
#include "ui/GlassPanel.h"

namespace corvexa {

HostMainView::HostMainView(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , ctx_(context)
    , dashboard_(new HostDashboardView(context))
{
    setObjectName(QStringLiteral("host-main-view"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The dashboard was created without a parent; adding it to the layout makes this view its
    // owner.
    layout->addWidget(dashboard_);

    auto& center = NotificationCenter::instance();
    center.observe(CommandNotification::openProject, this,
                   [this](const Notification&) { ctx_.panels.setShowProjectPicker(true); });
    center.observe(CommandNotification::importCSV, this,
                   [this](const Notification&) { ctx_.panels.setShowImport(true); });
    center.observe(CommandNotification::openSettings, this,
                   [this](const Notification&) { ctx_.panels.setShowSettings(true); });
    connect(&ctx_.panels, &FloatingPanelManager::showScratchChanged, this, &HostMainView::updateScratchPanel);
}

// Brings the panel in line with the flag. A repeated signal with the same value matches neither
// branch, so it neither builds a second panel nor loses the remembered focus.
void HostMainView::updateScratchPanel()
{
    const bool show = ctx_.panels.showScratch();
    if (show && !scratch_) {
        QWidget* focused = QApplication::focusWidget();
        // Read before the bib field takes the focus below. A widget in another window isn't
        // remembered, so closing the panel won't pull the focus from there.
        focusBeforeScratch_ = focused && focused->window() == window() ? focused : nullptr;
        scratch_ = new ScratchFloatingPanel(ctx_.host, ctx_.dialogs, this);
        connect(scratch_, &ScratchFloatingPanel::closeRequested, this,
                [this] { ctx_.panels.setShowScratch(false); });
        connect(scratch_, &ScratchFloatingPanel::offsetChanged, this, &HostMainView::placeScratchPanel);
        placeScratchPanel();
        scratch_->show();
        scratch_->bibField()->setFocus();
    } else if (!show && scratch_) {
        scratch_->hide();
        // Deletion waits for the event loop because the panel's own closeRequested may still be
        // running further up the call stack. The pointer is cleared at once, so that reopening
        // builds a new panel.
        scratch_->deleteLater();
        scratch_ = nullptr;
        // Not on to whatever panel follows in the chain.
        if (QWidget* back = focusBeforeScratch_.data(); back && back->isVisible() && back->isEnabled())
            back->setFocus(Qt::OtherFocusReason);
        focusBeforeScratch_ = nullptr;
    }
}

void HostMainView::placeScratchPanel()
{
    if (!scratch_)
        return;
    const QSize size = scratch_->sizeHint();
    const QPoint centre((width() - size.width()) / 2, (height() - size.height()) / 2);
    // Offsets count from the centre, so a resize keeps the panel's displacement. In a view of 1200
    // by 820, a panel of 300 by 200 starts at (450, 310), and a total offset of (20, 0) puts it at
    // (470, 310).
    scratch_->setGeometry(QRect(centre + scratch_->offset() + scratch_->dragOffset(), size));
    scratch_->raise();
}

void HostMainView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ctx_.panels.setHostController(&ctx_.host);
}

void HostMainView::paintEvent(QPaintEvent*)
{
    // A soft backdrop behind the translucent panels.
    QPainter painter(this);
    QLinearGradient backdrop(rect().topLeft(), rect().bottomRight());
    const QList<QColor> colors = hostBackdropColors();
    // The list must not be empty. Colours between the first and the last are not used.
    backdrop.setColorAt(0, colors.first());
    backdrop.setColorAt(1, colors.last());
    painter.fillRect(rect(), backdrop);
}

void HostMainView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeScratchPanel();
}

} // namespace corvexa
