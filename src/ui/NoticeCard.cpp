#include "ui/NoticeCard.h"
#include "ui/TextContrast.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "host/HostController.h"
#include "host/NoticeKind.h"
#include "model/Texts.h"
#include "ui/SymbolIcon.h"

namespace corvexa {

NoticeCard::NoticeCard(HostController& host, QWidget* parent, Style style)
    : QWidget(parent)
    , host_(host)
    , icon_(new QLabel(this))
    , title_(new QLabel(localizedText(QStringLiteral("Corvexa")), this))
    , message_(new QLabel(this))
    , close_(new QToolButton(this))
    , style_(style)
{
    setObjectName(QStringLiteral("notice-card"));
    // Dark text on the light card, whatever window it sits in.
    QPalette ink = palette();
    ink.setColor(QPalette::WindowText, Qt::black);
    ink.setColor(QPalette::Text, Qt::black);
    setPalette(ink);
    setMaximumWidth(style == Style::card ? 440 : 720);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    icon_->setObjectName(QStringLiteral("notice-symbol"));
    icon_->setAlignment(Qt::AlignCenter);
    QFont titleFont = title_->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * (style == Style::card ? 1.35 : 1.0));
    titleFont.setWeight(QFont::DemiBold);
    title_->setFont(titleFont);
    message_->setObjectName(QStringLiteral("notice-message"));
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message_->setStyleSheet(QStringLiteral("color: black;"));
    close_->setObjectName(QStringLiteral("notice-close"));
    close_->setIcon(symbolIcon(QStringLiteral("xmark.circle.fill"), QColor(20, 20, 20), 20));
    close_->setIconSize(QSize(20, 20));
    close_->setAutoRaise(true);
    close_->setToolTip(localizedText(QStringLiteral("Close")));
    connect(close_, &QToolButton::clicked, this, [this] { host_.setSystemNotice(std::nullopt); });

    if (style == Style::card) {
        title_->setAlignment(Qt::AlignCenter);
        message_->setAlignment(Qt::AlignCenter);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 12, 24, 24);
        layout->setSpacing(14);
        auto* top = new QHBoxLayout;
        top->addStretch();
        top->addWidget(close_);
        layout->addLayout(top);
        layout->addWidget(icon_);
        layout->addWidget(title_);
        layout->addWidget(message_);
    } else {
        // One row: the title, then the message in up to two lines.
        message_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(kStripLeft, kStripTop, kStripRight, kStripBottom);
        row->setSpacing(10);
        row->addWidget(icon_, 0, Qt::AlignVCenter);
        row->addWidget(title_, 0, Qt::AlignVCenter);
        row->addWidget(message_, 1);
        row->addWidget(close_, 0, Qt::AlignVCenter);
        setFixedHeight(stripHeight());
    }

    // A notice that leaves by itself clears the field once its time is up,
    // unless another notice has replaced it meanwhile.
    timeOut_.setSingleShot(true);
    connect(&timeOut_, &QTimer::timeout, this, [this] {
        const auto& notice = host_.systemNotice();
        if (notice && notice->id == timedNotice_)
            host_.setSystemNotice(std::nullopt);
    });

    connect(&host_, &HostController::systemNoticeChanged, this, &NoticeCard::refresh);
    refresh();
}

QString NoticeCard::symbolFor(NoticeKind kind)
{
    switch (kind) {
    case NoticeKind::success: return QStringLiteral("checkmark.circle.fill");
    case NoticeKind::info: return QStringLiteral("info.circle.fill");
    case NoticeKind::error: return QStringLiteral("exclamationmark.triangle.fill");
    }
    return QStringLiteral("checkmark.circle.fill");
}

int NoticeCard::stripHeight()
{
    const QFontMetrics metrics(QApplication::font());
    return kStripTop + kStripBottom + std::max(kStripLines * metrics.lineSpacing(), 28);
}

NoticeCard::Band NoticeCard::makeBand(const QString& name, const QMargins& margins, QWidget* parent,
                                      bool lastingPlace)
{
    Band made;
    made.band = new QWidget(parent);
    made.band->setObjectName(name + QStringLiteral("-band"));
    // At least a strip's height; higher while what lies over its places needs
    // more (a long message, several notices that last), so that nothing of
    // the window lies under a notice.
    made.band->setMinimumHeight(stripHeight() + margins.top() + margins.bottom());
    made.band->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(made.band);
    row->setContentsMargins(margins);
    row->setSpacing(8);
    row->addStretch(1);
    made.place = new QWidget(made.band);
    made.place->setObjectName(name + QStringLiteral("-place"));
    made.place->setMinimumWidth(360);
    made.place->setMaximumWidth(720);
    row->addWidget(made.place, 8);
    if (lastingPlace) {
        // On the right: where the window keeps the meet's own commands
        // (START and END MEET, on the left) out from under it.
        made.lastingPlace = new QWidget(made.band);
        made.lastingPlace->setObjectName(name + QStringLiteral("-lasting-place"));
        made.lastingPlace->setMinimumWidth(360);
        made.lastingPlace->setMaximumWidth(720);
        made.lastingPlace->hide();
        row->addWidget(made.lastingPlace, 8);
    }
    row->addStretch(1);
    return made;
}

void NoticeCard::Band::showPlaces(bool passing, bool lasting) const
{
    // While notices last, the passing notice's place stays whether one
    // shows or not: one coming or going never moves nor narrows their card.
    Q_UNUSED(passing);
    if (lastingPlace)
        lastingPlace->setVisible(lasting);
    place->setVisible(true);
}

void NoticeCard::placeOver(QWidget* place, bool growsUp)
{
    place_ = place;
    growsUp_ = growsUp;
    // The place keeps the band's height; the card takes what its message needs.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    for (QWidget* w = place; w && w != parentWidget(); w = w->parentWidget())
        w->installEventFilter(this);
    followPlace();
}

void NoticeCard::followPlace()
{
    QWidget* layer = parentWidget();
    if (!place_ || !layer)
        return;
    if (isHidden()) {
        // Nothing to show: the band is a strip's height again.
        place_->setMinimumHeight(0);
        return;
    }
    const int width = place_->width();
    int height = stripHeight();
    if (layout() && layout()->hasHeightForWidth())
        height = std::max(height, layout()->totalHeightForWidth(width));
    // The place takes the card's height, and the band with it: the card
    // covers nothing (within a share of the window; a longer message is cut).
    height = std::min(height, std::max(stripHeight(), int(layer->height() * kMostOfHeight)));
    if (place_->minimumHeight() != height)
        place_->setMinimumHeight(height);
    // Never more than the layout has given the place.
    height = std::min(height, std::max(stripHeight(), roomOf(place_)));
    const QPoint corner = place_->mapTo(layer, QPoint(0, 0));
    const int top = growsUp_ ? corner.y() + std::max(height, place_->height()) - height : corner.y();
    setGeometry(corner.x(), top, width, height);
    raise();
}

bool NoticeCard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::LayoutRequest:
        followPlace();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

QString NoticeCard::message() const
{
    return message_->text();
}

void NoticeCard::refresh()
{
    const auto& notice = host_.systemNotice();
    message_->setText(notice ? notice->message : QString());
    message_->setToolTip(message_->text());
    const NoticeKind kind = host_.systemNoticeKind();
    symbol_ = symbolFor(kind);
    // Deep enough for the symbol's white mark inside to read.
    const QColor tint = fillUnder(kind == NoticeKind::error ? QColor(215, 0, 21) : QColor(88, 86, 214));
    const int symbolSize = style_ == Style::card ? 40 : 26;
    icon_->setPixmap(symbolIcon(symbol_, tint, symbolSize).pixmap(symbolSize, symbolSize));
    icon_->setProperty("symbol", symbol_);
    if (notice && noticeLeavesByItself(kind) && std::isfinite(notice->duration)) {
        if (timedNotice_ != notice->id || !timeOut_.isActive()) {
            timedNotice_ = notice->id;
            timeOut_.start(int(std::clamp(notice->duration * 1000, 0.0, 24.0 * 3600 * 1000)));
        }
    } else {
        timeOut_.stop();
        timedNotice_ = QUuid();
    }
    if (parentWidget()) // never a window of its own
        setVisible(notice.has_value());
    followPlace();
}

bool NoticeCard::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange)
        refresh();
    return handled;
}

void NoticeCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(6, 2, -6, style_ == Style::card ? -10 : -6);
    paintNoticeCardFrame(painter, card);
}

int roomOf(const QWidget* place)
{
    const QWidget* band = place->parentWidget();
    const QRect at = place->geometry();
    return band ? at.intersected(band->rect()).height() : at.height();
}

void paintNoticeCardFrame(QPainter& painter, const QRectF& card)
{
    for (int i = 5; i >= 1; --i) {
        QPainterPath halo;
        halo.addRoundedRect(card.translated(0, 4).adjusted(-i, -i, i, i), 20 + i, 20 + i);
        painter.fillPath(halo, QColor(0, 0, 0, 6));
    }
    QPainterPath shape;
    shape.addRoundedRect(card, 20, 20);
    painter.fillPath(shape, QColor(248, 248, 250, 250));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.35f), 1));
    painter.drawPath(shape);
}

} // namespace corvexa
