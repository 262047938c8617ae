#pragma once
// The host's notice card: the title "Corvexa", the notice's message, the
// symbol of its kind (a check mark for a success, an "i" for information, a
// warning sign for an error) and a close button. It shows
// HostController.systemNotice and hides itself while there is none; its
// close button clears the notice, which removes it from every window that
// shows it. A success or information notice leaves by itself once its
// banner's duration has passed (one posted to stay, with an endless
// duration, does not); an error stays until it is closed or replaced.

#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QWidget>

class QLabel;
class QPainter;
class QRectF;
class QToolButton;

namespace corvexa {

class HostController;
enum class NoticeKind;

class NoticeCard : public QWidget {
    Q_OBJECT
public:
    // card: the symbol over the title and the message, for a window's top
    // layer; strip: one low row (symbol, title, the message, close) over a
    // place of its own in a layout, two lines high, so that a short notice
    // covers nothing; a longer one grows over its neighbours (placeOver).
    enum class Style { card, strip };
    // The strip's height, whatever its message: a place kept for it never
    // changes when a notice comes or goes.
    static int stripHeight();

    explicit NoticeCard(HostController& host, QWidget* parent = nullptr, Style style = Style::card);

    QString message() const;
    // The symbol shown, by the notice's kind ("checkmark.circle.fill", ...).
    QString symbolName() const { return symbol_; }
    static QString symbolFor(NoticeKind kind);
    // Counting down to the notice's own departure.
    bool isTimingOut() const { return timeOut_.isActive(); }
    // A strip laid over a place kept for it in a layout (an empty widget
    // that shares an ancestor with the card's parent): it takes the place's
    // left edge and width, and its top (its bottom when it grows up). A
    // message longer than the place holds makes the place as high as the
    // card (up to a share of the window, kMostOfHeight): the layout gives
    // it that room, and the card covers nothing.
    void placeOver(QWidget* place, bool growsUp = false);
    static constexpr double kMostOfHeight = 0.3;
    // A band of its own for a strip, kept whether a notice shows or not (so
    // that nothing moves when a short one comes or goes), with the place a
    // strip lies over in its middle, as wide as it may be for long messages.
    // The band is at least as high as a strip and its margins' top and
    // bottom, and as high as what lies over its places needs; its
    // object names are `name` + "-band" and `name` + "-place". With
    // `lastingPlace`, a second place after it (`name` + "-lasting-place")
    // for the list of notices that last; each place is shown only while
    // there is something to lie over it (showPlaces), the two sharing the
    // band's width when both are.
    struct Band {
        QWidget* band = nullptr;
        QWidget* place = nullptr;
        QWidget* lastingPlace = nullptr;
        // Shows the places for what is open: the lasting ones' place while
        // there are any; the passing notice's place always, so that one
        // coming or going moves nothing beside it.
        void showPlaces(bool passing, bool lasting) const;
    };
    static Band makeBand(const QString& name, const QMargins& margins, QWidget* parent, bool lastingPlace = false);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void followPlace();

    static constexpr int kStripLeft = 18;
    static constexpr int kStripTop = 6;
    static constexpr int kStripRight = 12;
    static constexpr int kStripBottom = 10;
    static constexpr int kStripLines = 2;

    HostController& host_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* message_;
    QToolButton* close_;
    QString symbol_;
    Style style_;
    QPointer<QWidget> place_;
    bool growsUp_ = false;
    QTimer timeOut_;
    QUuid timedNotice_;
};

// The height of a notice's place that its band shows: the place may be
// higher than the band when the window cannot give the band all it asks.
int roomOf(const QWidget* place);

// Paints a notice's card, its soft shadow under it, in the rectangle given:
// the passing notice and the list of those that last look alike.
void paintNoticeCardFrame(QPainter& painter, const QRectF& card);

} // namespace corvexa
