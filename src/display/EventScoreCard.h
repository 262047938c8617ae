#pragma once
// One tile of the live results board: the apparatus in large capitals, the
// gymnast on it and the gymnast's score, on a dark rounded panel of aspect
// 1.55 that fits into the cell the board gives it. Text sizes are those of a
// full-size card; a smaller card scales them down as a whole, and the title
// and name shrink further (to 0.42 and 0.6) before the name is cut short.

#include <QImage>
#include <QWidget>

#include <optional>

#include "model/EventType.h"

namespace corvexa {

class EventScoreCard : public QWidget {
    Q_OBJECT
public:
    static constexpr double kAspectRatio = 1.55;

    EventScoreCard(EventType event, const std::optional<QString>& gymnastName, std::optional<double> finalScore,
                   bool isScratched, QWidget* parent = nullptr);

    // The card's title for an event: fixed for all-around, pommel horse,
    // parallel bars and high bar, the localized display name in capitals otherwise.
    static QString eventTitle(EventType event);
    // "SCR" when scratched, the score with two decimals, or "—.—".
    static QString scoreLine(std::optional<double> finalScore, bool isScratched);

    void setContent(const std::optional<QString>& gymnastName, std::optional<double> finalScore, bool isScratched);

    EventType event() const { return event_; }
    const std::optional<QString>& gymnastName() const { return gymnastName_; }
    std::optional<double> finalScore() const { return finalScore_; }
    bool isScratched() const { return isScratched_; }

    QString titleText() const { return eventTitle(event_); }
    QString gymnastText() const;
    QString scoreText() const { return scoreLine(finalScore_, isScratched_); }
    QColor scoreColor() const;
    // The panel inside this widget: aspect 1.55, as large as fits, centred.
    QRectF panelRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();

    EventType event_;
    std::optional<QString> gymnastName_;
    std::optional<double> finalScore_;
    bool isScratched_;
    QImage cache_;
    bool cacheValid_ = false;
};

} // namespace corvexa
