#pragma once
// How the judges panel shows one judge device: its device line, its event
// tags, its judge place and its battery (symbol, text colour, card border),
// and the card itself: status dot, label, device line, tags, the place it
// holds on its event (A or B, or none: then whose devices hold them),
// battery, "Offline" while it is, and a "…" menu: the events while the
// device is online, then "Rename Judge" and "Remove Judge", online or not;
// under the tags, what the director should know of the device's pairing.
// Secondary click offers "Rename Judge" and "Remove Judge" too.

#include <QColor>
#include <QFrame>
#include <QHash>
#include <QPointer>

#include <functional>
#include <optional>

#include "model/ConnectedJudge.h"
#include "model/JudgeBatteryStatus.h"
#include "ui/Tints.h"

class QMenu;

namespace corvexa {

namespace JudgeDeviceLook {
// The device code, else the peer's display name, else "Offline Judge".
QString deviceLine(const ConnectedJudge& judge);
// The last battery report under the device's code; none without a code.
std::optional<JudgeBatteryStatus> batteryReport(const ConnectedJudge& judge,
                                                const QHash<QString, JudgeBatteryStatus>& batteries);
QString batterySymbol(const JudgeBatteryStatus& report);
// Text on a device card in `tint`, deepened as far as the card needs.
QColor cardTextColor(Tint tint);
// A mark on a device card (the online dot) in `tint`, deepened as far as a
// mark needs on the card.
QColor cardMarkColor(Tint tint);
// Red below 10 %, orange below 20 %, else the secondary grey.
QColor batteryTextColor(int level);
// Orange for a report below 20 % (negative levels included); none otherwise.
std::optional<QColor> batteryBorderColor(const std::optional<JudgeBatteryStatus>& report);
// The assigned events without "unassigned", in event order.
QList<EventType> tagEvents(const ConnectedJudge& judge);
// What a card says of its device's judge place on its event.
struct Place {
    QString text;
    Tint tint = Tint::secondary;
    QString toolTip;
};
// "Place A" or "Place B" for the place held; without one, "No place yet"
// when a place is free for the device's first score, or "No place: held by
// …" naming the devices holding both (in red, on a line of its own).
Place placeLook(std::optional<JudgeSlot> held, bool lacksPlace, const QStringList& holders);
} // namespace JudgeDeviceLook

class JudgeDeviceCard : public QFrame {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(EventType)> assign;
        std::function<void()> rename;
        std::function<void()> remove;
    };

    // `codeClaim`, when not empty, tells the director that another device
    // tried to use this device's code (its tooltip says when and from where).
    // `pairedAnew` tells that the device paired as for the first time, the
    // host's pairings having been lost. `place`: what it holds on its event,
    // none for a device on no event.
    JudgeDeviceCard(const ConnectedJudge& judge, const std::optional<JudgeBatteryStatus>& battery,
                    const QList<EventType>& events, Actions actions, const QString& codeClaim = {},
                    bool pairedAnew = false, const std::optional<JudgeDeviceLook::Place>& place = std::nullopt,
                    QWidget* parent = nullptr);

    const ConnectedJudge& judge() const { return judge_; }
    // Takes a newer record of the same device whose look is unchanged.
    void setJudge(const ConnectedJudge& judge) { judge_ = judge; }
    // What the card shows of a device; two records with the same look draw
    // the same card.
    static QString lookKey(const ConnectedJudge& judge, const std::optional<JudgeBatteryStatus>& battery,
                           const QList<EventType>& events, const QString& codeClaim = {}, bool pairedAnew = false,
                           const std::optional<JudgeDeviceLook::Place>& place = std::nullopt);
    QString lookKey() const { return lookKey_; }
    // The event menu or the secondary-click menu is open.
    bool hasOpenMenu() const;
    // The card's "…" menu: the events (while the device is online), then
    // "Rename Judge" and "Remove Judge".
    QMenu* eventMenu() const { return eventMenu_; }
    // The secondary-click menu (the caller owns it).
    QMenu* makeContextMenu();

Q_SIGNALS:
    // An open menu of the card has closed.
    void menuClosed();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // "Rename Judge" and "Remove Judge" at the end of `menu`.
    void addDeviceActions(QMenu* menu);

    ConnectedJudge judge_;
    Actions actions_;
    std::optional<QColor> border_;
    QMenu* eventMenu_ = nullptr;
    QPointer<QMenu> contextMenu_;
    QString lookKey_;
};

} // namespace corvexa
