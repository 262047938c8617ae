#pragma once
// The board's countdown layer: black over the whole board, the title above
// the minutes and seconds. Warm-up digits are yellow, other countdowns white.
// It lies above the banner layer and takes the clicks that reach it.

#include <QString>
#include <QWidget>

namespace corvexa {

// "%02d:%02d" of the seconds divided by 60 and the seconds modulo 60.
QString countdownText(qint64 seconds);

class CountdownLayer : public QWidget {
    Q_OBJECT
public:
    static constexpr double kTitleSize = 200;
    static constexpr double kDigitsSize = 360;
    static constexpr double kLineSpacing = 40;

    explicit CountdownLayer(QWidget* parent = nullptr);

    void setContent(const QString& title, qint64 seconds, bool isWarmupMode);
    const QString& title() const { return title_; }
    QString digitsText() const { return countdownText(seconds_); }
    QColor digitsColor() const;
    // How much the text is scaled down to fit the layer (1 at full size).
    double textScale() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString title_;
    qint64 seconds_ = 0;
    bool isWarmupMode_ = true;
};

} // namespace corvexa
