#pragma once
// The host window's notices of conditions that last (HostController's
// lastingNotices): every open one at once, each a row with the symbol of its
// kind and its whole message, on a card of its own beside the passing
// notice, so that no passing notice hides one. A notice leaves the list when
// its cause goes; only one that may be closed (the results online) has a
// close button, and one that asks the director to choose (which of two
// scores counts) a button for each choice. With more than one open, a header counts them and folds the
// list to that line, for the panels below, until the director unfolds it
// again; folded, the header shows the notice that came last, cut to its line.
// The card lies over a place kept for it in the window's notice band, and
// the place takes the card's height: the band grows when its rows need more
// room (the panels or a sheet's content give it up), scrolling past a share
// of the window's height, so that no control or row lies under it.

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <utility>

#include "host/LastingNotice.h"

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace corvexa {

class HostController;

class LastingNoticeList : public QWidget {
    Q_OBJECT
public:
    explicit LastingNoticeList(HostController& host, QWidget* parent = nullptr);

    // The keys and the messages of the rows the list holds, in order.
    QStringList keys() const { return keys_; }
    QStringList messages() const;
    // The rows are folded under the header.
    bool isFolded() const { return folded_; }
    void setFolded(bool folded);
    // Lies over `place` (an empty widget sharing an ancestor with the list's
    // parent): its left edge, top (its bottom when it grows up) and width;
    // as high as its rows need, within the share of the window it may take,
    // and the place as high as it.
    void placeOver(QWidget* place, bool growsUp = false);

    // The share of the parent's height the card may cover.
    static constexpr double kMostOfHeight = 0.35;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void followPlace();
    QWidget* makeRow(const LastingNotice& notice);

    HostController& host_;
    QWidget* header_;
    QLabel* headerSymbol_;
    QLabel* headerText_;
    // Folded: the notice that came last, cut to what the header has room for.
    QLabel* newest_;
    QString newestMessage_;
    QString newestKey_;
    QToolButton* fold_;
    QScrollArea* scroll_;
    QWidget* rowsBox_;
    QVBoxLayout* rows_;
    QStringList keys_;
    // The notice each row shows, by key.
    QHash<QString, std::pair<LastingNotice, QWidget*>> shown_;
    bool folded_ = false;
    QPointer<QWidget> place_;
    bool growsUp_ = false;
};

} // namespace corvexa
