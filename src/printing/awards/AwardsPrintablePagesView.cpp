/*
 * Turns divisions into a column of page widgets. The constructor asks pages() for the split and
 * wraps each resulting page in a RoundedPage, which clips the normal page painting to rounded
 * corners; pages_ keeps the widgets in the same order.
 */
#include "printing/awards/AwardsPrintablePagesView.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "printing/pages/AwardsPrintableSinglePage.h"

namespace corvexa {

namespace {

constexpr qreal kCornerRadius = 10;

// A page shown with rounded corners.
class RoundedPage : public pages::AwardsPrintableSinglePage {
public:
    using pages::AwardsPrintableSinglePage::AwardsPrintableSinglePage;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
        // The clip is set before the scale, in widget coordinates, so the corner radius stays the
        // same at any zoom.
        painter.setClipPath(clip);
        painter.scale(zoom(), zoom());
        paintPage(painter);
    }
};

} // namespace

AwardsPrintablePagesView::AwardsPrintablePagesView(QString title, AwardDivisions divisions, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("awards-pages"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(24);
    for (const AwardPage& page : pages(divisions)) {
        auto* view = new RoundedPage(title, page);
        // The corners outside the clip stay unpainted, so the widget must not claim to fill its
        // rectangle, or Qt could skip painting the backdrop behind them.
        view->setAttribute(Qt::WA_OpaquePaintEvent, false);
        view->setAttribute(Qt::WA_TranslucentBackground);
        auto* shadow = new QGraphicsDropShadowEffect(view);
        shadow->setBlurRadius(8);
        shadow->setOffset(0, 0);
        shadow->setColor(QColor(0, 0, 0, 84));
        view->setGraphicsEffect(shadow);
        column->addWidget(view, 0, Qt::AlignHCenter);
        // The layout makes this widget the parent and owner of the page; pages_ just points to it.
        pages_.push_back(view);
    }
}

QList<AwardPage> AwardsPrintablePagesView::pages(const AwardDivisions& divisions)
{
    QList<AwardPage> split = paginateAwardDivisions(divisions, kPrintedAwardMetrics);
    if (split.isEmpty())
        split.push_back({});
    return split;
}

} // namespace corvexa
