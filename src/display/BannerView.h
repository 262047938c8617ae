#pragma once
// The banner strip: the message in white on a translucent rounded panel with
// a highlight, fine edges and a soft drop shadow. Short messages give a
// narrow strip; long ones wrap into centred lines inside 880 points of text.
//
// The widget is larger than the strip by a margin that holds the shadow.
// Its rendering is kept in an image and only redrawn when the message or the
// size changes, so effects animating behind it cost one image copy per frame.

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QWidget>

namespace corvexa {

class BannerView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString message READ message WRITE setMessage)
    Q_PROPERTY(qreal reveal READ reveal WRITE setReveal)
public:
    static constexpr double kMaxStripWidth = 1000;
    static constexpr double kHorizontalPadding = 60;
    static constexpr double kVerticalPadding = 28;
    static constexpr double kCornerRadius = 42;
    // Room around the strip for its shadow (blur 25, 10 points down).
    static constexpr double kShadowMargin = 40;

    explicit BannerView(const QString& message = {}, QWidget* parent = nullptr);

    const QString& message() const { return message_; }
    void setMessage(const QString& message);

    // The strip's own size (without the shadow margin) when it may be at
    // most `availableWidth` wide.
    QSizeF stripSize(double availableWidth) const;
    // Where the strip lies inside this widget.
    QRectF stripRect() const;
    // How far the strip has come in: 0 out of sight, 1 in place.
    qreal reveal() const { return reveal_; }
    void setReveal(qreal reveal);

    // The text as it is laid out: the lines of the message in the strip's width.
    QStringList laidOutLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    QString shownText() const;

    QString message_;
    qreal reveal_ = 1;
    QImage cache_;
    bool cacheValid_ = false;
};

} // namespace corvexa
