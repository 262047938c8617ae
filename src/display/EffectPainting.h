#pragma once
// Drawing of the audience effects with QPainter: the particles of each
// simulation at a given moment, and the star symbols they use. Sprites of
// the stars, sparkles and sparks are drawn once per size and reused.

#include <QImage>
#include <QPainterPath>

namespace corvexa {

class ConfettiSimulation;
class GoldStarsSimulation;
class FireworksSimulation;
class SparkleSimulation;

// A filled five-pointed star (the "star.fill" symbol), centred on the origin,
// `height` tall.
QPainterPath fivePointedStarPath(double height);
// A four-pointed star with curved sides (the "sparkle" symbol), centred on
// the origin, `height` tall.
QPainterPath fourPointedStarPath(double height);

// Blurs the image in place, a Gaussian-like blur of about `radius` pixels.
void blurImage(QImage& image, int radius);

void paintConfetti(QPainter& painter, const ConfettiSimulation& confetti);
void paintGoldStars(QPainter& painter, const GoldStarsSimulation& stars, double now);
void paintFireworks(QPainter& painter, const FireworksSimulation& fireworks, double now);
void paintSparkles(QPainter& painter, const SparkleSimulation& sparkle, double width, double now);

} // namespace corvexa
