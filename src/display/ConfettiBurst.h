#pragma once
// The confetti effect view: steps its simulation once per frame for the
// area measured when it was shown, until the duration has passed; the pieces
// then stay where they are until the view goes.

#include "display/ConfettiSimulation.h"
#include "display/EffectView.h"

namespace corvexa {

class ConfettiBurst : public EffectView {
    Q_OBJECT
public:
    ConfettiBurst(double duration, const EffectEnvironment& environment, QWidget* parent = nullptr);
    const ConfettiSimulation& simulation() const { return simulation_; }

protected:
    void begin(QSizeF area, double now) override;
    bool step(double now) override;
    void paintEffect(QPainter& painter, double now) override;
    bool restartsWhenShown() const override { return true; }

private:
    ConfettiSimulation simulation_;
    QSizeF area_;
};

} // namespace corvexa
