/*
 * Draws the particles of four simulations, which it only reads. Each paint function looks up a
 * ready-made sprite for a particle, then stretches it to the particle's size and draws it at its
 * position and opacity. Sprites are rendered on first use for the painter's device pixel ratio and
 * stay in static hashes inside the sprite functions, so the costly blur runs once per key. Sizes
 * and margins are in logical points, while the images hold device pixels. The hashes have no lock,
 * so all painting has to stay on one thread.
 */
#include "display/EffectPainting.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>
#include <numbers>

#include "display/ConfettiSimulation.h"
#include "display/EffectPalette.h"
#include "display/FireworksSimulation.h"
#include "display/GoldStarsSimulation.h"
#include "display/SparkleSimulation.h"

namespace corvexa {

QPainterPath fivePointedStarPath(double height)
{
    // Outer points on a circle of radius R; the star's top point to its
    // lowest points spans R (1 + cos 36°), which is made `height`.
    const double outer = height / (1 + std::cos(std::numbers::pi / 5));
    const double inner = outer * 0.5;
    // For an outer radius of 10 the height is about 18.09 and this offset about 0.95, so the top
    // point lies at -9.05 and the lowest points at 9.05.
    const double centreY = outer - height / 2; // the centre of the box, not of the circle
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36° apart, starting straight up because y grows downwards; even ones are the
        // tips and odd ones the notches between them.
        const double radius = i % 2 == 0 ? outer : inner;
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const QPointF point(radius * std::cos(angle), radius * std::sin(angle) + centreY);
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

QPainterPath fourPointedStarPath(double height)
{
    const double r = height / 2;
    const double pinch = r * 0.18; // how far the curved sides come in towards the centre
    QPainterPath path;
    path.moveTo(0, -r);
    // Each side runs from tip to tip with its control point close to the centre. For a height of
    // 20 the tips are 10 out and this control point is (1.8, -1.8); a larger pinch makes a fatter
    // star.
    path.quadTo(pinch, -pinch, r, 0);
    path.quadTo(pinch, pinch, 0, r);
    path.quadTo(-pinch, pinch, -r, 0);
    path.quadTo(-pinch, -pinch, 0, -r);
    path.closeSubpath();
    return path;
}

void blurImage(QImage& image, int radius)
{
    if (radius < 1 || image.isNull())
        return;
    // Premultiplied colour keeps transparent pixels from bleeding their colour into the average,
    // and the 32-bit format is what the QRgb casts below rely on.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    QList<quint32> line;
    // Three box passes each way give a curve close to a Gaussian.
    const int box = std::max(1, radius / 2);
    for (int pass = 0; pass < 3; ++pass) {
        // Columns are blurred first, then rows; two one-way passes equal one square box at far
        // less cost.
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            const int length = horizontal ? w : h;
            const int lines = horizontal ? h : w;
            line.resize(length);
            for (int l = 0; l < lines; ++l) {
                auto pixel = [&](int i) -> QRgb& {
                    return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(l))[i]
                                      : reinterpret_cast<QRgb*>(image.scanLine(i))[l];
                };
                // The line is copied because results are written back in place while the window
                // still needs the old values behind it.
                for (int i = 0; i < length; ++i)
                    line[i] = pixel(i);
                int sum[4] = {0, 0, 0, 0};
                const int window = 2 * box + 1;
                auto add = [&](int i, int sign) {
                    // Pixels beyond the ends count as transparent, yet the divisor stays the full
                    // window, so content touching the border fades there. The sprites leave a
                    // margin for this reason.
                    if (i < 0 || i >= length)
                        return;
                    const QRgb c = line[i];
                    sum[0] += sign * qAlpha(c);
                    sum[1] += sign * qRed(c);
                    sum[2] += sign * qGreen(c);
                    sum[3] += sign * qBlue(c);
                };
                // Loads the window around pixel 0. From then on each pixel costs one subtraction
                // and one addition, whatever the radius: with box 3, after pixel 10 is written,
                // pixel 7 leaves and pixel 14 enters.
                for (int i = -box; i <= box; ++i)
                    add(i, 1);
                for (int i = 0; i < length; ++i) {
                    // All four channels share the same divisor and round down, so no colour ends
                    // up above its alpha and the premultiplied form stays valid.
                    pixel(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
                    add(i - box, -1);
                    add(i + box + 1, 1);
                }
            }
        }
    }
}

namespace {

// One sprite per size in device pixels, drawn centred on its image.
struct Sprite {
    QImage image;
    double margin = 0; // logical points around the symbol
};

using SpriteKey = quint64;

SpriteKey spriteKey(int size, qreal dpr, quint32 extra = 0)
{
    // Colour takes the upper 32 bits, the pixel ratio in quarters the next 16, and the size the
    // lowest 16, so a size has to stay below 65536. Size 12 at ratio 2 gives 8 in the middle field
    // and 12 in the low one. Ratios that round to the same quarter share a sprite.
    return (quint64(extra) << 32) | (quint64(std::lround(dpr * 4)) << 16) | quint64(size);
}

QImage emptySprite(double logicalSide, qreal dpr)
{
    // Rounded up so that a fractional ratio cuts nothing off: 25 points at 1.25 need 31.25 pixels
    // and get 32.
    const int side = int(std::ceil(logicalSide * dpr));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    // A new QImage holds uninitialised pixels, so it has to be cleared before anything is blended
    // onto it.
    image.fill(Qt::transparent);
    return image;
}

// The reference points into the hash, and a later insertion may move the entries, so callers
// should use it at once and not keep it.
const Sprite& goldStarSprite(int size, qreal dpr)
{
    static QHash<SpriteKey, Sprite> cache;
    const SpriteKey key = spriteKey(size, dpr);
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    // A glow of yellow at 0.6 with a blur of 6 under the golden star.
    constexpr double glow = 6;
    Sprite sprite;
    // At ratio 1 the blur has box 3 and three passes, so it spreads 9 pixels; a margin of 12 holds
    // the whole glow.
    sprite.margin = glow * 2;
    const double side = size + 2 * sprite.margin;
    const QPainterPath star = fivePointedStarPath(size);
    QImage shadow = emptySprite(side, dpr);
    {
        // The inner scope ends this painter before blurImage replaces the image it paints on.
        QPainter p(&shadow);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(side / 2, side / 2);
        QColor yellow = NamedColor::yellow();
        yellow.setAlphaF(0.6f);
        p.fillPath(star, yellow);
    }
    // blurImage counts device pixels, so the 6 points are multiplied by the ratio: 12 at ratio 2.
    blurImage(shadow, int(std::lround(glow * dpr)));
    sprite.image = emptySprite(side, dpr);
    QPainter p(&sprite.image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn before the origin moves to the centre, so the glow lands exactly over the same pixels.
    p.drawImage(QPointF(0, 0), shadow);
    p.translate(side / 2, side / 2);
    const QRectF box = star.boundingRect();
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, QColor::fromRgbF(1.0f, 0.85f, 0.4f));
    fill.setColorAt(1, QColor::fromRgbF(0.9f, 0.65f, 0.1f));
    p.fillPath(star, fill);
    p.end();
    return *cache.insert(key, sprite);
}

const Sprite& sparkleSprite(int size, qreal dpr)
{
    // A hash of its own keeps a sparkle from colliding with a gold star of equal size, as both
    // have the same key.
    static QHash<SpriteKey, Sprite> cache;
    const SpriteKey key = spriteKey(size, dpr);
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    Sprite sprite;
    sprite.margin = 1;
    const double side = size + 2 * sprite.margin;
    sprite.image = emptySprite(side, dpr);
    QPainter p(&sprite.image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(side / 2, side / 2);
    const QPainterPath star = fourPointedStarPath(size);
    const QRectF box = star.boundingRect();
    QLinearGradient fill(QPointF(0, box.top()), QPointF(0, box.bottom()));
    fill.setColorAt(0, Qt::white);
    QColor yellow = NamedColor::yellow();
    yellow.setAlphaF(0.9f);
    fill.setColorAt(1, yellow);
    p.fillPath(star, fill);
    p.end();
    return *cache.insert(key, sprite);
}

const Sprite& sparkSprite(QRgb color, qreal dpr)
{
    static QHash<SpriteKey, Sprite> cache;
    // The colour is part of the key, because all sparks share the size 6 that paintFireworks also
    // passes to drawSprite.
    const SpriteKey key = spriteKey(6, dpr, color);
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    Sprite sprite;
    sprite.margin = 1;
    const double side = 6 + 2 * sprite.margin;
    sprite.image = emptySprite(side, dpr);
    QPainter p(&sprite.image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(color));
    p.drawEllipse(QPointF(side / 2, side / 2), 3, 3);
    p.end();
    return *cache.insert(key, sprite);
}

// A confetti piece of the largest size, 12 wide and 1.6 × 12 high, with its
// shadow (black at 0.33, blur 3) around it, drawn at twice the device scale
// so that scaling it down keeps its edges crisp.
constexpr double kConfettiSpriteWidth = 12;

const Sprite& confettiSprite(QRgb color, qreal dpr)
{
    static QHash<SpriteKey, Sprite> cache;
    const SpriteKey key = spriteKey(int(kConfettiSpriteWidth), dpr, color);
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    constexpr double blur = 3;
    Sprite sprite;
    sprite.margin = 2 * blur;
    const double w = kConfettiSpriteWidth;
    const double h = 1.6 * kConfettiSpriteWidth;
    const qreal scale = 2 * dpr;
    // At ratio 1 the scale is 2, so 24 by 31.2 points become 48 by 63 pixels.
    const QSize pixels(int(std::ceil((w + 2 * sprite.margin) * scale)), int(std::ceil((h + 2 * sprite.margin) * scale)));
    const QRectF piece(sprite.margin, sprite.margin, w, h);
    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter p(&shadow);
        p.scale(scale, scale);
        p.fillRect(piece, QColor(0, 0, 0, 84));
    }
    blurImage(shadow, int(std::lround(blur * scale)));
    sprite.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    sprite.image.fill(Qt::transparent);
    QPainter p(&sprite.image);
    // Neither image has a pixel ratio set, so the shadow is copied pixel for pixel; the scale is
    // applied only afterwards, for the piece.
    p.drawImage(QPointF(0, 0), shadow);
    p.scale(scale, scale);
    p.fillRect(piece, QColor::fromRgba(color));
    p.end();
    return *cache.insert(key, sprite);
}

qreal painterDpr(const QPainter& painter)
{
    return painter.device() ? painter.device()->devicePixelRatio() : 1.0;
}

void drawSprite(QPainter& painter, const Sprite& sprite, QPointF centre, double logicalSize, int spriteSize)
{
    // The sprite is drawn for the whole size; the fraction left is taken up by scaling.
    const double scale = logicalSize / double(spriteSize);
    // The margin shrinks with the symbol: a star of 9.4 uses the size 10 sprite at 0.94, so with
    // margins of 12 the side is 34 × 0.94 = 31.96 and the star itself measures 9.4.
    const double side = (spriteSize + 2 * sprite.margin) * scale;
    painter.drawImage(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), sprite.image);
}

} // namespace

void paintConfetti(QPainter& painter, const ConfettiSimulation& confetti)
{
    // Each piece is its colour's sprite, scaled to the piece and rotated
    // about its centre. Antialiased filling of 160 small rotated shapes costs
    // several milliseconds a frame; a filtered sprite with a clear border
    // gives the same soft edge in a fraction of that.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal dpr = painterDpr(painter);
    // setTransform replaces the current transform, so the caller's one is kept here and combined
    // with each piece's own; otherwise the pieces would ignore the caller's scaling or offset.
    const QTransform base = painter.transform();
    for (const ConfettiPiece& piece : confetti.pieces()) {
        if (piece.opacity <= 0)
            continue;
        const Sprite& sprite = confettiSprite(piece.color.rgba(), dpr);
        const double scale = piece.size / kConfettiSpriteWidth;
        // The margin is scaled along with the piece: size 9 gives 0.75, an image of 18 by 23.4 and
        // a coloured part of 9 by 14.4.
        const double w = (kConfettiSpriteWidth + 2 * sprite.margin) * scale;
        const double h = (1.6 * kConfettiSpriteWidth + 2 * sprite.margin) * scale;
        // Qt applies the last call first, so a point is rotated about the piece's centre and only
        // then moved into place.
        QTransform transform;
        transform.translate(piece.position.x(), piece.position.y());
        transform.rotate(piece.rotation);
        painter.setTransform(transform * base);
        painter.setOpacity(piece.opacity);
        painter.drawImage(QRectF(-w / 2, -h / 2, w, h), sprite.image);
    }
    painter.restore();
}

void paintGoldStars(QPainter& painter, const GoldStarsSimulation& stars, double now)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal dpr = painterDpr(painter);
    const QList<StarParticle>& list = stars.stars();
    // Entries before the first visible index are skipped without being looked at; the opacity test
    // below still covers the rest.
    for (qsizetype i = stars.firstVisibleStar(now); i < list.size(); ++i) {
        const StarParticle& star = list.at(i);
        const double opacity = stars.presentedOpacity(star, now);
        if (opacity <= 0)
            continue;
        // Rounding up lets sizes from just above 9 to 10 share one sprite, which keeps the cache
        // small and means sprites are only scaled down.
        const int spriteSize = int(std::ceil(star.size));
        painter.setOpacity(opacity);
        drawSprite(painter, goldStarSprite(spriteSize, dpr), stars.presentedPosition(star, now), star.size, spriteSize);
    }
    painter.restore();
}

void paintFireworks(QPainter& painter, const FireworksSimulation& fireworks, double now)
{
    painter.save();
    const qreal dpr = painterDpr(painter);
    const QList<FireworkSpark>& list = fireworks.sparks();
    for (qsizetype i = fireworks.firstVisibleSpark(now); i < list.size(); ++i) {
        const FireworkSpark& spark = list.at(i);
        const double opacity = fireworks.presentedOpacity(spark, now);
        if (opacity <= 0)
            continue;
        painter.setOpacity(opacity);
        drawSprite(painter, sparkSprite(spark.color.rgba(), dpr), fireworks.presentedPosition(spark, now), 6, 6);
    }
    painter.restore();
}

void paintSparkles(QPainter& painter, const SparkleSimulation& sparkle, double width, double now)
{
    // Without a start there is no shift to work out, so nothing is drawn.
    if (!sparkle.isStarted())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal dpr = painterDpr(painter);
    // One shift moves the whole field, so it is computed once per frame and added to each stored
    // x.
    const double shift = sparkle.shift(width, now);
    for (const SparkleParticle& s : sparkle.sparkles()) {
        const double x = s.x + shift;
        // x is the centre, so a sparkle is skipped only once it is a full size beyond an edge:
        // with width 1000 and size 10, those from -10 to 1010 are drawn.
        if (x < -s.size || x > width + s.size)
            continue;
        const int spriteSize = int(std::ceil(s.size));
        painter.setOpacity(s.opacity);
        drawSprite(painter, sparkleSprite(spriteSize, dpr), QPointF(x, s.y), s.size, spriteSize);
    }
    painter.restore();
}

} // namespace corvexa
