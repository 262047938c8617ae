/*
 * Builds and paints the card for one judge device. Free functions turn the device's record,
 * battery report and place into texts, symbols and colours, and the constructor lays these out
 * once in labels and a menu. Nothing here updates those labels later, so a changed look needs a
 * new card; lookKey condenses the look into a string that tells whether two records would draw
 * alike. Choices in either menu leave through the callbacks in Actions, and the card itself
 * changes nothing in the device's record. An open menu is reported by hasOpenMenu and its closing
 * by menuClosed.
 */
#include "roster/JudgeDeviceCard.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "model/Texts.h"
#include "roster/RosterTexts.h"
#include "ui/SymbolIcon.h"
#include "ui/TextContrast.h"
#include "ui/Tints.h"

namespace corvexa {

namespace {

const QColor kOrange(255, 149, 0);
const QColor kRed(255, 59, 48);
const QColor kGrey(142, 142, 147);
// The card's own fill over the panel.
const QColor kCardWash(255, 255, 255, 150);

// The base font must be sized in points: pointSizeF() is -1 for a font set in pixels, which would
// scale to an invalid size. A 10-point base at 0.85 gives 8.5 points. Bold is set either way, so a
// bold base comes out regular unless bold is asked for.
QFont scaled(const QFont& base, double factor, bool bold = false)
{
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * factor);
    font.setBold(bold);
    return font;
}

// HexArgb keeps the alpha in the style sheet, where plain name() would drop it: opaque black
// becomes "color: #ff000000;".
QString colorStyle(const QColor& color)
{
    return QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb));
}

} // namespace

namespace JudgeDeviceLook {

QString deviceLine(const ConnectedJudge& judge)
{
    // A device restored or loaded without a code holds an empty one.
    if (judge.deviceCode && !judge.deviceCode->isEmpty())
        return *judge.deviceCode;
    // Reached with no code or an empty one; the peer's name is there only while the record has a
    // peer.
    if (judge.peerID)
        return judge.peerID->displayName;
    return localizedText(QStringLiteral("Offline Judge"));
}

std::optional<JudgeBatteryStatus> batteryReport(const ConnectedJudge& judge,
                                                const QHash<QString, JudgeBatteryStatus>& batteries)
{
    // Reports are filed by device code, so a record without one can't be matched, even when its
    // peer is known.
    if (!judge.deviceCode)
        return std::nullopt;
    const auto it = batteries.constFind(*judge.deviceCode);
    if (it == batteries.cend())
        return std::nullopt;
    return *it;
}

QString batterySymbol(const JudgeBatteryStatus& report)
{
    // Charging is tested before the level, so a device charging at 5 % shows the bolt and not the
    // empty battery. The text and border colours go by the level alone and still warn.
    if (report.state == BatteryState::charging)
        return QStringLiteral("battery.100.bolt");
    // Each symbol stands for a band and not for the nearest quarter: 24 still gives "battery.25",
    // while 25 already gives "battery.50".
    const int level = report.level;
    if (level >= 0 && level <= 9)
        return QStringLiteral("battery.0");
    if (level >= 10 && level <= 24)
        return QStringLiteral("battery.25");
    if (level >= 25 && level <= 49)
        return QStringLiteral("battery.50");
    if (level >= 50 && level <= 74)
        return QStringLiteral("battery.75");
    return QStringLiteral("battery.100");
}

namespace {

// What lies under the card's text and marks: its white wash over every
// panel of every background style.
QList<QColor> underCard()
{
    // The card's wash is translucent, so the colour behind the text depends on the panel below.
    // One entry is made for each backdrop, from the application's palette as it is at the time of
    // the call.
    QList<QColor> under;
    for (const QColor& panel : allPanelBackdrops(QApplication::palette().color(QPalette::Window)))
        under.push_back(composite(kCardWash, panel));
    return under;
}

} // namespace

QColor cardTextColor(Tint tint)
{
    // The tint is only the starting colour; readableOn gets every possible backdrop, because the
    // card isn't told which background style it lies on.
    return readableOn(tintMark(tint), underCard(), kPaintedTextContrast);
}

QColor cardMarkColor(Tint tint)
{
    // Differs from cardTextColor only in the contrast asked for: that of an icon in place of that
    // of text.
    return readableOn(tintMark(tint), underCard(), kPaintedIconContrast);
}

QColor batteryTextColor(int level)
{
    if (level >= 0 && level <= 9)
        return cardTextColor(Tint::error);
    // The upper bound has to stay in step with batteryBorderColor: 19 gives the attention colour
    // and an orange border, 20 gives neither.
    if (level >= 10 && level <= 19)
        return cardTextColor(Tint::attention);
    return cardTextColor(Tint::secondary);
}

std::optional<QColor> batteryBorderColor(const std::optional<JudgeBatteryStatus>& report)
{
    if (report && report->level < 20)
        return kOrange;
    return std::nullopt;
}

QList<EventType> tagEvents(const ConnectedJudge& judge)
{
    // A device whose only entry is "unassigned" yields an empty list, which the constructor takes
    // as the sign to show "Assign".
    QList<EventType> events;
    for (EventType event : judge.assignedEvents)
        if (event != EventType::unassigned)
            events.push_back(event);
    // Sorting makes the tags keep their places whatever order assignedEvents yields them in.
    std::sort(events.begin(), events.end());
    return events;
}

// A held place wins over lacksPlace, and holders matter only when the device has no place and
// can't get one. The tint is more than a colour: the constructor reads Tint::error as the sign to
// put the text on a wrapping line of its own. A held place keeps the default Tint::secondary,
// which the constructor draws in black.
Place placeLook(std::optional<JudgeSlot> held, bool lacksPlace, const QStringList& holders)
{
    Place place;
    if (held) {
        place.text = localizedText(*held == JudgeSlot::A ? QStringLiteral("Place A") : QStringLiteral("Place B"));
        place.toolTip = localizedText(QStringLiteral("judge_place_held_tip"));
        return place;
    }
    // Empty names are dropped so that the join leaves no stray "&": "Tablet 1", "" and "Tablet 2"
    // become "Tablet 1 & Tablet 2".
    QStringList named;
    for (const QString& holder : holders)
        if (!holder.isEmpty())
            named.push_back(holder);
    if (lacksPlace) {
        place.text = localizedText(QStringLiteral("No place: held by %1")).arg(named.join(QStringLiteral(" & ")));
        place.tint = Tint::error;
        place.toolTip = localizedText(QStringLiteral("judge_place_none_tip"));
        return place;
    }
    place.text = localizedText(QStringLiteral("No place yet"));
    place.tint = Tint::attention;
    place.toolTip = localizedText(QStringLiteral("judge_place_free_tip"));
    return place;
}

} // namespace JudgeDeviceLook

// Whatever changes the card's look has to go into this key, or two records that should draw
// differently would compare equal. The actions are left out, since they don't show. The
// constructor calls this with its own arguments, so a key made from the same values matches the
// stored one.
QString JudgeDeviceCard::lookKey(const ConnectedJudge& judge, const std::optional<JudgeBatteryStatus>& battery,
                                 const QList<EventType>& events, const QString& codeClaim, bool pairedAnew,
                                 const std::optional<JudgeDeviceLook::Place>& place)
{
    // The control character stands for a missing label, which keeps it apart from a label that is
    // present but empty: the card shows "Judge" for the first and a blank for the second.
    QStringList parts{judge.id.toString(), judge.judgeLabel.value_or(QStringLiteral("\u0001")),
                      JudgeDeviceLook::deviceLine(judge), judge.isOnline ? QStringLiteral("on") : QStringLiteral("off")};
    QStringList assigned;
    for (EventType event : judge.assignedEvents)
        assigned.push_back(rawValue(event));
    // Sorted, because the same events in another order draw the same tags and ticks.
    assigned.sort();
    parts.push_back(assigned.join(u','));
    // Left unsorted on purpose of the menu: it lists the offered events in this order, so a new
    // order is a new look.
    QStringList offered;
    for (EventType event : events)
        offered.push_back(rawValue(event));
    parts.push_back(offered.join(u','));
    parts.push_back(battery ? QStringLiteral("%1/%2").arg(battery->level).arg(rawValue(battery->state))
                            : QStringLiteral("-"));
    parts.push_back(codeClaim);
    parts.push_back(pairedAnew ? QStringLiteral("anew") : QString());
    // The text alone stands for the place: placeLook gives each kind of text its own tint and
    // tooltip, and the holders' names are part of the text.
    parts.push_back(place ? place->text : QString());
    return parts.join(u'|');
}

bool JudgeDeviceCard::hasOpenMenu() const
{
    // contextMenu_ is a QPointer and turns null once the closed menu is deleted, so this can be
    // asked at any time.
    return (eventMenu_ && eventMenu_->isVisible()) || (contextMenu_ && contextMenu_->isVisible());
}

JudgeDeviceCard::JudgeDeviceCard(const ConnectedJudge& judge, const std::optional<JudgeBatteryStatus>& battery,
                                 const QList<EventType>& events, Actions actions, const QString& codeClaim,
                                 bool pairedAnew, const std::optional<JudgeDeviceLook::Place>& place,
                                 QWidget* parent)
    : QFrame(parent)
    , judge_(judge)
    , actions_(std::move(actions))
    , border_(JudgeDeviceLook::batteryBorderColor(battery))
    , lookKey_(lookKey(judge, battery, events, codeClaim, pairedAnew, place))
{
    setObjectName(QStringLiteral("judge-device-card"));
    setProperty("judgeID", judge.id);
    // The border is painted by hand in paintEvent, so this property is how it can be read from
    // outside; "clear" means no battery warning.
    setProperty("border", border_ ? border_->name() : QStringLiteral("clear"));

    auto* dot = new QLabel;
    dot->setObjectName(QStringLiteral("judge-status-dot"));
    dot->setFixedSize(8, 8);
    dot->setProperty("online", judge.isOnline);
    // Online, the dot alone says so; offline, the word "Offline" does.
    dot->setProperty("statusMark", judge.isOnline);
    // The green deep enough to stand out on the card as a mark must.
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                           .arg((judge.isOnline ? JudgeDeviceLook::cardMarkColor(Tint::done) : kGrey).name()));

    // Only a missing label falls back to "Judge"; an empty one stays empty.
    auto* label = new QLabel(judge.judgeLabel.value_or(localizedText(QStringLiteral("Judge"))));
    label->setObjectName(QStringLiteral("judge-label"));
    // A long label wraps inside the card; the whole label is its tooltip.
    label->setWordWrap(true);
    label->setToolTip(label->text());
    label->setFont(scaled(label->font(), 1.0, true));
    auto* deviceLine = new QLabel(JudgeDeviceLook::deviceLine(judge));
    deviceLine->setObjectName(QStringLiteral("judge-device-line"));
    deviceLine->setFont(scaled(deviceLine->font(), 0.85));
    deviceLine->setStyleSheet(colorStyle(Qt::black));

    auto* tags = new QHBoxLayout;
    tags->setSpacing(6);
    const QList<EventType> tagged = JudgeDeviceLook::tagEvents(judge);
    if (tagged.isEmpty()) {
        auto* assign = new QLabel(localizedText(QStringLiteral("Assign")));
        assign->setObjectName(QStringLiteral("judge-assign-hint"));
        assign->setFont(scaled(assign->font(), 0.85));
        assign->setStyleSheet(colorStyle(Qt::black));
        tags->addWidget(assign);
    }
    for (EventType event : tagged) {
        auto* tag = new QLabel(localizedEventName(event).toUpper());
        tag->setObjectName(QStringLiteral("judge-event-tag"));
        tag->setFont(scaled(tag->font(), 0.75));
        tag->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 25); border-radius: 8px; padding: 2px 8px;"));
        tags->addWidget(tag);
    }
    // The place held, beside its event; without one, a line of its own
    // that says why.
    QLabel* held = nullptr;
    // The label has no parent yet. It gets one through the layout it joins: the tag row here, or
    // the column further down for the wrapping "No place" text.
    if (place) {
        held = new QLabel(place->text);
        held->setObjectName(QStringLiteral("judge-place"));
        held->setToolTip(place->toolTip);
        // In bold: at this size thin strokes never show their colour whole.
        held->setFont(scaled(held->font(), 0.8, true));
        held->setStyleSheet(colorStyle(place->tint == Tint::secondary ? QColor(Qt::black)
                                                                      : JudgeDeviceLook::cardTextColor(place->tint)));
        held->setProperty("tint", int(place->tint));
        if (place->tint == Tint::error)
            held->setWordWrap(true);
        else
            tags->addWidget(held);
    }
    // Takes up the spare width, so the tags stay at the left at their own size.
    tags->addStretch(1);

    auto* batteryBox = new QWidget;
    batteryBox->setObjectName(QStringLiteral("judge-battery"));
    auto* batteryRow = new QHBoxLayout(batteryBox);
    batteryRow->setContentsMargins(0, 0, 0, 0);
    batteryRow->setSpacing(6);
    if (!battery) {
        auto* none = new QLabel(localizedText(QStringLiteral("Battery —")));
        none->setObjectName(QStringLiteral("judge-battery-text"));
        none->setFont(scaled(none->font(), 0.75));
        none->setStyleSheet(colorStyle(Qt::black));
        batteryRow->addWidget(none);
        batteryBox->setProperty("symbol", QString());
    } else {
        const QString symbol = JudgeDeviceLook::batterySymbol(*battery);
        const QColor color = JudgeDeviceLook::batteryTextColor(battery->level);
        auto* icon = new QLabel;
        icon->setObjectName(QStringLiteral("judge-battery-symbol"));
        icon->setPixmap(symbolIcon(symbol, color, 16).pixmap(16, 16));
        // The text uses "%lld", which QString::arg doesn't know as a placeholder, so the number is
        // put in by replace: level 85 turns "%lld%" into "85%".
        auto* percent = new QLabel(localizedText(QStringLiteral("%lld%")).replace(QStringLiteral("%lld"),
                                                                                  QString::number(battery->level)));
        percent->setObjectName(QStringLiteral("judge-battery-text"));
        // In bold: at this size thin strokes never show their colour whole.
        percent->setFont(scaled(percent->font(), 0.85, true));
        percent->setStyleSheet(colorStyle(color));
        batteryRow->addWidget(icon);
        batteryRow->addWidget(percent);
        batteryBox->setProperty("symbol", symbol);
        batteryBox->setProperty("textColor", color.name(QColor::HexArgb));
    }

    // The "…" menu: the events while the device is online, and what the
    // director may do with the device, online or not.
    auto* menuButton = new QToolButton;
    menuButton->setObjectName(QStringLiteral("judge-event-menu"));
    menuButton->setIcon(symbolIcon(QStringLiteral("ellipsis.circle"), QColor(30, 30, 30), 22));
    menuButton->setIconSize(QSize(22, 22));
    menuButton->setAutoRaise(true);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setToolTip(localizedText(QStringLiteral("Judge device actions")));
    menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    eventMenu_ = new QMenu(menuButton);
    // The separator is added inside this branch too, so an offline device's menu starts straight
    // with "Rename Judge". The tags above still show the events of an offline device.
    if (judge.isOnline) {
        for (EventType event : events) {
            const bool ticked = judge.assignedEvents.contains(event);
            QAction* item = eventMenu_->addAction(
                symbolIcon(ticked ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                           ticked ? QColor(10, 132, 255) : QColor(120, 120, 128)),
                localizedEventName(event).toUpper());
            item->setObjectName(QStringLiteral("judge-assign-") + rawValue(event));
            item->setProperty("symbol", ticked ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"));
            // The event is captured by value, as the loop variable is gone by the time of the
            // click. An unset callback is skipped, because calling an empty std::function throws.
            // The tick isn't changed here; it shows the record the card was built from.
            connect(item, &QAction::triggered, this, [this, event] {
                if (actions_.assign)
                    actions_.assign(event);
            });
        }
        eventMenu_->addSeparator();
    }
    addDeviceActions(eventMenu_);
    connect(eventMenu_, &QMenu::aboutToHide, this, &JudgeDeviceCard::menuClosed);
    menuButton->setMenu(eventMenu_);

    // The label with the status dot; the device line with the battery and,
    // while it is, "Offline"; the events and the place; then what the
    // director should know; the menu beside them all.
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(dot, 0, Qt::AlignVCenter);
    top->addWidget(label, 1);
    auto* device = new QHBoxLayout;
    device->setSpacing(8);
    device->addWidget(deviceLine, 1);
    device->addWidget(batteryBox);
    if (!judge.isOnline) {
        auto* offline = new QLabel(localizedText(QStringLiteral("Offline")));
        offline->setObjectName(QStringLiteral("judge-offline"));
        offline->setFont(scaled(offline->font(), 0.85));
        offline->setStyleSheet(colorStyle(Qt::black));
        device->addWidget(offline);
    }
    // Installing this layout on the card is what gives the labels made above their parent, as the
    // inner layouts are added to it.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 6, 8);
    row->setSpacing(4);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    row->addLayout(column, 1);
    row->addWidget(menuButton, 0, Qt::AlignVCenter);
    column->addLayout(top);
    column->addLayout(device);
    column->addLayout(tags);
    // Word wrap was set only for the "No place" text, so it tells here whether the label still
    // needs a spot; the other place texts already sit in the tag row.
    if (held && held->wordWrap())
        column->addWidget(held);
    // The warning itself is fixed; the caller's text with the details goes into the tooltip only.
    if (!codeClaim.isEmpty()) {
        auto* claim = new QLabel(localizedText(QStringLiteral("Another device tried to use this device's code")));
        claim->setObjectName(QStringLiteral("judge-code-claim"));
        claim->setWordWrap(true);
        claim->setToolTip(codeClaim);
        claim->setFont(scaled(claim->font(), 0.8, true));
        claim->setStyleSheet(colorStyle(QColor(178, 34, 34)));
        column->addWidget(claim);
    }
    if (pairedAnew) {
        auto* anew = new QLabel(localizedText(QStringLiteral("Paired anew")));
        anew->setObjectName(QStringLiteral("judge-paired-anew"));
        anew->setWordWrap(true);
        anew->setToolTip(localizedText(QStringLiteral("The host's judge device pairings could not be read, so this "
                                                      "device paired as for the first time. Check that it is the "
                                                      "tablet you expect.")));
        anew->setFont(scaled(anew->font(), 0.8, true));
        anew->setStyleSheet(colorStyle(JudgeDeviceLook::cardTextColor(Tint::attention)));
        column->addWidget(anew);
    }
}

// Shared by the "…" menu and the secondary-click menu, so both offer the same two actions. The
// callbacks are looked up in actions_ at the click, and an unset one is skipped.
void JudgeDeviceCard::addDeviceActions(QMenu* menu)
{
    QAction* rename = menu->addAction(localizedText(QStringLiteral("Rename Judge")));
    rename->setObjectName(QStringLiteral("judge-rename"));
    connect(rename, &QAction::triggered, this, [this] {
        if (actions_.rename)
            actions_.rename();
    });
    // Online or not: a device that holds the place a spare should take is
    // removed from its own card, whatever its link says.
    QAction* remove = menu->addAction(symbolIcon(QStringLiteral("trash"), kRed),
                                      localizedText(QStringLiteral("Remove Judge")));
    remove->setObjectName(QStringLiteral("judge-remove"));
    connect(remove, &QAction::triggered, this, [this] {
        if (actions_.remove)
            actions_.remove();
    });
}

// Each call makes a new menu. The card is its parent, so it is deleted with the card at the
// latest, but a caller who wants it gone sooner must see to that.
QMenu* JudgeDeviceCard::makeContextMenu()
{
    auto* menu = new QMenu(this);
    addDeviceActions(menu);
    return menu;
}

void JudgeDeviceCard::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeContextMenu();
    // Without this, every secondary click would leave another hidden menu on the card until the
    // card goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    contextMenu_ = menu;
    connect(menu, &QMenu::aboutToHide, this, &JudgeDeviceCard::menuClosed);
    // popup() returns at once, unlike exec(), so the menu has to outlive this call; its closing is
    // heard through menuClosed.
    menu->popup(event->globalPos());
}

void JudgeDeviceCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline, so a 2-pixel border reaches 1 pixel outward. On a card
    // 190 wide the shape spans 1 to 189 and the border 0 to 190, so nothing is cut off.
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(card, 16, 16);
    painter.fillPath(shape, kCardWash);
    // The painter has no brush set, so drawPath adds the outline only and doesn't fill over the
    // wash. Without a battery warning a faint hairline marks the edge.
    painter.setPen(border_ ? QPen(*border_, 2) : QPen(QColor(0, 0, 0, 18), 1));
    painter.drawPath(shape);
}

} // namespace corvexa
