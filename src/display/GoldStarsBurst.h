#pragma once
// The gold stars effect view: one star per spawn interval for the area
// measured when it was shown, until the duration has passed.

#include "display/EffectView.h"
#include "display/GoldStarsSimulation.h"

namespace corvexa {

class GoldStarsBurst : public EffectView {
    Q_OBJECT
public:
    GoldStarsBurst(double duration, const EffectEnvironment& environment, QWidget* parent = nullptr);
    const GoldStarsSimulation& simulation() const { return simulation_; }

protected:
    void begin(QSizeF area, double now) override;
    bool step(double now) override;
    void paintEffect(QPainter& painter, double now) override;
    bool restartsWhenShown() const override { return true; }
    void end() override { simulation_.stop(); }

private:
    GoldStarsSimulation simulation_;
};

} // namespace corvexa
