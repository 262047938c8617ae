#pragma once
// The fireworks effect view: a burst at once and every 1.1 s for the area
// measured when it was first shown, until the duration given then has passed.

#include "display/EffectView.h"
#include "display/FireworksSimulation.h"

namespace corvexa {

class FireworksCurtain : public EffectView {
    Q_OBJECT
public:
    FireworksCurtain(double duration, const EffectEnvironment& environment, QWidget* parent = nullptr);
    const FireworksSimulation& simulation() const { return simulation_; }
    void setDuration(double seconds) override;

protected:
    void begin(QSizeF area, double now) override;
    bool step(double now) override;
    void paintEffect(QPainter& painter, double now) override;

private:
    FireworksSimulation simulation_;
};

} // namespace corvexa
