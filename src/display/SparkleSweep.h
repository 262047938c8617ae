#pragma once
// The sparkle effect view: the cloud made for the area measured when it was
// first shown sweeps once across the current width over the duration given then.

#include "display/EffectView.h"
#include "display/SparkleSimulation.h"

namespace corvexa {

class SparkleSweep : public EffectView {
    Q_OBJECT
public:
    SparkleSweep(double duration, const EffectEnvironment& environment, QWidget* parent = nullptr);
    const SparkleSimulation& simulation() const { return simulation_; }
    void setDuration(double seconds) override;

protected:
    void begin(QSizeF area, double now) override;
    bool step(double now) override;
    void paintEffect(QPainter& painter, double now) override;

private:
    SparkleSimulation simulation_;
};

} // namespace corvexa
