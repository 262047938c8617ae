/*
 * Draws a score card into an image once and copies that image on later paints. New content or a
 * resize marks the image stale, and the next paint renders it again. Rendering picks one scale
 * from the panel height, then stacks title, divider, name and score from the top, each text line
 * fitted to the content width on its own. The metrics of the fonts in use decide the heights, so
 * the layout follows the installed fonts.
 */
#include "display/EventScoreCard.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "display/DisplayFonts.h"
#include "display/EffectPalette.h"
#include "model/ShownScore.h"
#include "model/Texts.h"

namespace corvexa {

namespace {

constexpr double kPadding = 40;
constexpr double kSpacing = 32;
constexpr double kScoreGap = 12;
constexpr double kTitleSize = 122;
constexpr double kTitleMinScale = 0.42;
constexpr double kTitleTracking = 1.5;
constexpr double kNameSize = 44;
constexpr double kNameMinScale = 0.6;
constexpr double kScoreSize = 124;
constexpr double kCornerRadius = 32;

const QString kDash = QStringLiteral("\u2014");

QFont titleFont(double size)
{
    // Letter spacing is absolute, so it has to shrink with the font: at size 61, half of 122, it
    // is 0.75 instead of 1.5.
    QFont font = displayFont(size, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, kTitleTracking * size / kTitleSize);
    return font;
}

// The largest size from `size` down to `size * minScale` at which `text`
// fits into `width` on one line.
double fittingSize(const QString& text, double size, double minScale, double width,
                   const std::function<QFont(double)>& font)
{
    // Takes the text width as proportional to the font size. A title 1000 wide at 122 gets 73.2 in
    // a width of 600; in 300 it would need 36.6 but stops at 122 * 0.42 = 51.24, and the caller
    // then cuts the text. Empty text has no width and keeps the full size, which also avoids a
    // division by zero.
    const double natural = QFontMetricsF(font(size)).horizontalAdvance(text);
    if (natural <= width || natural <= 0)
        return size;
    return std::max(size * minScale, size * width / natural);
}

// The height the content takes at full size: title, divider, name, score,
// their spacing and the card's padding.
double fullContentHeight()
{
    // This sum mirrors the steps of y in render, including the 1 for the divider. A change to the
    // layout there needs the same change here, or the scale no longer matches the content.
    return 2 * kPadding + QFontMetricsF(titleFont(kTitleSize)).height() + kSpacing + 1 + kSpacing
        + QFontMetricsF(displayFont(kNameSize, QFont::Medium)).height() + kSpacing + kScoreGap
        + QFontMetricsF(monospacedDisplayFont(kScoreSize)).height();
}

} // namespace

EventScoreCard::EventScoreCard(EventType event, const std::optional<QString>& gymnastName,
                               std::optional<double> finalScore, bool isScratched, QWidget* parent)
    : QWidget(parent)
    , event_(event)
    , gymnastName_(gymnastName)
    , finalScore_(finalScore)
    , isScratched_(isScratched)
{
    setObjectName(QStringLiteral("event-card-") + rawValue(event));
    setAttribute(Qt::WA_NoSystemBackground);
}

QString EventScoreCard::eventTitle(EventType event)
{
    switch (event) {
    case EventType::allAround: return QStringLiteral("ALL-AROUND");
    case EventType::pommelHorse: return QStringLiteral("POMMEL");
    case EventType::parallelBars: return QStringLiteral("P-BARS");
    case EventType::highBar: return QStringLiteral("HIGH BAR");
    default: return localizedText(displayName(event)).toUpper();
    }
}

QString EventScoreCard::scoreLine(std::optional<double> finalScore, bool isScratched)
{
    // The scratch is tested first, so a scratched gymnast shows SCR even when a score is present.
    if (isScratched)
        return QStringLiteral("SCR");
    if (finalScore)
        return shownScoreText(*finalScore, ScoreList::liveBoard);
    return kDash + QLatin1Char('.') + kDash;
}

void EventScoreCard::setContent(const std::optional<QString>& gymnastName, std::optional<double> finalScore,
                                bool isScratched)
{
    // Equal content keeps the cached image and asks for no repaint, so callers may pass the same
    // values repeatedly at little cost.
    if (gymnastName_ == gymnastName && finalScore_ == finalScore && isScratched_ == isScratched)
        return;
    gymnastName_ = gymnastName;
    finalScore_ = finalScore;
    isScratched_ = isScratched;
    cacheValid_ = false;
    update();
}

QString EventScoreCard::gymnastText() const
{
    // The dash replaces an absent name only; a name that is present but empty stays empty.
    return gymnastName_.value_or(kDash);
}

QColor EventScoreCard::scoreColor() const
{
    return isScratched_ ? NamedColor::red() : NamedColor::green();
}

QRectF EventScoreCard::panelRect() const
{
    // The tighter side decides: a 400 by 200 widget allows a width of 310, so the panel is 310 by
    // 200 with 45 free on either side.
    const double w = std::min(double(width()), height() * kAspectRatio);
    const double h = w / kAspectRatio;
    return QRectF((width() - w) / 2, (height() - h) / 2, w, h);
}

void EventScoreCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    cacheValid_ = false;
}

void EventScoreCard::render()
{
    const qreal dpr = devicePixelRatioF();
    // The image is sized in device pixels, 600 by 400 for a 300 by 200 widget at ratio 2. Setting
    // the ratio on it lets the drawing below keep using widget coordinates.
    cache_ = QImage((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    cache_.setDevicePixelRatio(dpr);
    cache_.fill(Qt::transparent);
    // Set before the early return, so a panel too small to draw leaves a valid transparent image
    // instead of rendering again at every paint.
    cacheValid_ = true;
    const QRectF panel = panelRect();
    if (panel.width() < 2 || panel.height() < 2)
        return;

    // A card smaller than the full-size layout scales its content as a whole.
    const double scale = std::min(1.0, panel.height() / fullContentHeight());
    // The radius shrinks to half its full value at most, 16, so small cards stay visibly round;
    // half the panel height caps it on very flat ones.
    const double radius = std::min(kCornerRadius * std::max(scale, 0.5), panel.height() / 2);

    QPainter p(&cache_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath shape;
    shape.addRoundedRect(panel, radius, radius);
    QLinearGradient background(panel.topLeft(), panel.bottomLeft());
    background.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.9f));
    background.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.75f));
    p.fillPath(shape, background);

    p.save();
    // The clip keeps text inside the rounded shape. It ends with the restore below, before the
    // edge is drawn, as it would otherwise cut off the outer half of that line.
    p.setClipPath(shape);
    const double padding = kPadding * scale;
    const QRectF content = panel.adjusted(padding, padding, -padding, -padding);
    double y = content.top();

    // Title: one line, shrinking to fit down to 0.42, then cut short.
    const double titleSize = fittingSize(titleText(), kTitleSize * scale, kTitleMinScale, content.width(), titleFont);
    const QFont title = titleFont(titleSize);
    const QFontMetricsF titleMetrics(title);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(content.left(), y, content.width(), titleMetrics.height()), Qt::AlignCenter,
               titleMetrics.elidedText(titleText(), Qt::ElideRight, content.width()));
    // Advances by the height of the fitted font, so a title that had to shrink pulls the lines
    // below it upwards.
    y += titleMetrics.height() + kSpacing * scale;

    // Divider.
    p.fillRect(QRectF(content.left(), y, content.width(), 1), QColor::fromRgbF(1, 1, 1, 0.3f));
    y += 1 + kSpacing * scale;

    // Gymnast: one line, shrinking to 0.6, then cut short.
    auto nameFont = [](double size) { return displayFont(size, QFont::Medium); };
    const double nameSize = fittingSize(gymnastText(), kNameSize * scale, kNameMinScale, content.width(), nameFont);
    const QFont name = nameFont(nameSize);
    const QFontMetricsF nameMetrics(name);
    p.setFont(name);
    p.setPen(QColor::fromRgbF(1, 1, 1, 0.9f));
    p.drawText(QRectF(content.left(), y, content.width(), nameMetrics.height()), Qt::AlignCenter,
               nameMetrics.elidedText(gymnastText(), Qt::ElideRight, content.width()));
    y += nameMetrics.height() + (kSpacing + kScoreGap) * scale;

    // Score.
    const double scoreSize = fittingSize(scoreText(), kScoreSize * scale, 0.0, content.width(),
                                         [](double size) { return monospacedDisplayFont(size); });
    // With a minimum scale of 0 the score shrinks as far as the width demands; it is not cut
    // short, since missing digits would give a wrong score.
    const QFont score = monospacedDisplayFont(scoreSize);
    const QFontMetricsF scoreMetrics(score);
    p.setFont(score);
    p.setPen(scoreColor());
    p.drawText(QRectF(content.left(), y, content.width(), scoreMetrics.height()), Qt::AlignCenter, scoreText());
    p.restore();

    // The edge.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.15f), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPath(shape);
}

void EventScoreCard::paintEvent(QPaintEvent*)
{
    // The size comparison also catches a changed device pixel ratio, which can occur without a
    // resize of the widget.
    if (!cacheValid_ || cache_.size() != (QSizeF(size()) * devicePixelRatioF()).toSize())
        render();
    QPainter p(this);
    p.drawImage(QPointF(0, 0), cache_);
}

} // namespace corvexa
