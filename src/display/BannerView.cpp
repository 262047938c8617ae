#include "display/BannerView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

#include "display/DisplayFonts.h"
#include "display/EffectPainting.h"

namespace corvexa {

namespace {

constexpr double kFontSize = 32;
constexpr double kLetterSpacing = 0.6;
// A message longer than this is shown up to here: the rest could never fit
// on a display, and laying it out would stall the board.
constexpr qsizetype kLongestShownMessage = 4000;
constexpr double kRevealOffset = 40;

QFont bannerFont()
{
    QFont font = displayFont(kFontSize, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, kLetterSpacing);
    return font;
}

// Lays the text out in lines at most `width` wide, centred; returns the
// widest line's width and the total height.
QSizeF layOut(QTextLayout& layout, double width)
{
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setFont(bannerFont());
    double y = 0;
    double widest = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return QSizeF(std::ceil(widest), std::ceil(y));
}

QPainterPath stripPath(const QRectF& rect)
{
    QPainterPath path;
    const double radius = std::min(BannerView::kCornerRadius, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

BannerView::BannerView(const QString& message, QWidget* parent)
    : QWidget(parent)
    , message_(message)
{
    setObjectName(QStringLiteral("banner-strip"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void BannerView::setMessage(const QString& message)
{
    message_ = message;
    cacheValid_ = false;
    update();
}

void BannerView::setReveal(qreal reveal)
{
    reveal_ = reveal;
    update();
}

QString BannerView::shownText() const
{
    QString text = message_.left(kLongestShownMessage);
    // Line breaks typed into the message are kept as breaks.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

QSizeF BannerView::stripSize(double availableWidth) const
{
    const double maxText = std::max(40.0, std::min(kMaxStripWidth, availableWidth) - 2 * kHorizontalPadding);
    QTextLayout layout(shownText());
    QSizeF text = layOut(layout, maxText);
    if (text.height() <= 0) // an empty message still has the height of one line
        text.setHeight(std::ceil(QFontMetricsF(bannerFont()).height()));
    return QSizeF(std::min(text.width(), maxText) + 2 * kHorizontalPadding, text.height() + 2 * kVerticalPadding);
}

QRectF BannerView::stripRect() const
{
    return QRectF(rect()).adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
}

QStringList BannerView::laidOutLines() const
{
    const QRectF strip = stripRect();
    QTextLayout layout(shownText());
    layOut(layout, std::max(1.0, strip.width() - 2 * kHorizontalPadding));
    QStringList lines;
    const QString text = layout.text();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        lines.push_back(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    return lines;
}

void BannerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    cacheValid_ = false;
}

void BannerView::render()
{
    const qreal dpr = devicePixelRatioF();
    cache_ = QImage((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    cache_.setDevicePixelRatio(dpr);
    cache_.fill(Qt::transparent);
    const QRectF strip = stripRect();
    if (strip.width() <= 0 || strip.height() <= 0) {
        cacheValid_ = true;
        return;
    }
    const QPainterPath path = stripPath(strip);

    // The drop shadow: black at 0.25, blur 25, 10 points down.
    QImage shadow(cache_.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(dpr);
    shadow.fill(Qt::transparent);
    {
        QPainter p(&shadow);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(path.translated(0, 10), QColor(0, 0, 0, 64));
    }
    blurImage(shadow, int(std::lround(25 * dpr)));

    QPainter p(&cache_);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(QPointF(0, 0), shadow);
    // Clear the shadow under the strip, so the translucent panel shows what lies behind it.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(path, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // 1. The translucent material: a dark veil that lets the display show through.
    p.fillPath(path, QColor(22, 24, 30, 210));
    // 2. A faint white sheen from the top-leading to the bottom-trailing corner.
    QLinearGradient sheen(strip.topLeft(), strip.bottomRight());
    sheen.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.08f));
    sheen.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0.03f));
    sheen.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.015f));
    p.fillPath(path, sheen);
    // 3. The highlight, from the top edge to the middle, in screen blend.
    {
        p.save();
        p.setClipPath(path);
        p.setCompositionMode(QPainter::CompositionMode_Screen);
        QLinearGradient highlight(QPointF(0, strip.top()), QPointF(0, strip.center().y()));
        highlight.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.55f));
        highlight.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0.2f));
        highlight.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
        p.fillRect(QRectF(strip.left(), strip.top(), strip.width(), strip.height() / 2), highlight);
        p.restore();
    }
    // 4. The inner edge.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.18f), 0.5));
    p.drawPath(path);
    // 5. The outer edge, bright at the top-leading corner.
    QLinearGradient edge(strip.topLeft(), strip.bottomRight());
    edge.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.35f));
    edge.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.05f));
    p.setPen(QPen(QBrush(edge), 1));
    p.drawPath(path);

    // The message, in white, centred line by line.
    const QRectF textRect = strip.adjusted(kHorizontalPadding, kVerticalPadding, -kHorizontalPadding, -kVerticalPadding);
    QTextLayout layout(shownText());
    const QSizeF text = layOut(layout, std::max(1.0, textRect.width()));
    p.setPen(Qt::white);
    p.setClipRect(strip);
    layout.draw(&p, QPointF(textRect.left(), textRect.top() + (textRect.height() - text.height()) / 2));
    p.end();
    cacheValid_ = true;
}

void BannerView::paintEvent(QPaintEvent*)
{
    if (!cacheValid_ || cache_.size() != (QSizeF(size()) * devicePixelRatioF()).toSize())
        render();
    if (reveal_ <= 0)
        return;
    QPainter p(this);
    p.setOpacity(std::clamp(double(reveal_), 0.0, 1.0));
    p.drawImage(QPointF(0, (1 - reveal_) * kRevealOffset), cache_);
}

} // namespace corvexa
