/*
 * Builds the settings sheet in one constructor and keeps it in step with the shared state. A
 * user's change goes from a control into ctx_.settings or ctx_.host, whose change signals lead
 * back to refresh(), which sets the appearance, program and log controls from that state. The
 * connection group has its own path: showEvent() makes a ConnectivityMonitor the first time the
 * sheet shows, and its signals run refreshConnection(). The handlers listen to click signals,
 * which programmatic updates do not raise, so the way back does not write the state again. Both
 * pickers use a button's position as its id.
 */
#include "app/HostSettingsView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "display/ResultsServiceSettings.h"
#include "host/HostController.h"
#include "link/ConnectivityMonitor.h"
#include "link/HostMCManager.h"
#include "model/Texts.h"
#include "ui/Dialogs.h"
#include "ui/MeetDayTexts.h"
#include "ui/SymbolIcon.h"
#include "ui/TextContrast.h"

namespace corvexa {

namespace {

// The last rule is for the program picker, which is disabled while the meet is live: the checked
// segment keeps a paler violet, so the current program can still be told apart.
const char* kSegmentStyle =
    "QToolButton { border: 1px solid rgba(0,0,0,45); padding: 3px 2px; background: rgba(255,255,255,170); }"
    "QToolButton:checked { background: #5856d6; color: white; border-color: #5856d6; }"
    "QToolButton:disabled { color: rgba(0,0,0,90); }"
    "QToolButton:checked:disabled { background: rgba(88,86,214,110); }";

// A segmented picker: one checkable button per option, exactly one checked;
// `width` fixes the row's width, 0 leaves it to the layout.
QWidget* segmented(QButtonGroup* group, const QStringList& labels, const QString& namePrefix, int width)
{
    // The row and its buttons start without a parent. The row's layout takes the buttons, and the
    // row itself belongs to the caller until a layout adopts it.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = new QToolButton;
        button->setText(labels.at(i));
        button->setObjectName(namePrefix + QString::number(i));
        button->setCheckable(true);
        button->setStyleSheet(QString::fromLatin1(kSegmentStyle));
        // Expanding lets the segments share the width of the row, whether that is fixed here or
        // given by the surrounding layout.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumWidth(0);
        // The id is the index in `labels`. The click handlers and refresh() turn ids back into
        // options, so the order of the labels is part of the contract: with the style labels, id 2
        // is the third option.
        group->addButton(button, i);
        layout->addWidget(button);
    }
    // In an exclusive group a click on the checked segment leaves it checked, so the user cannot
    // empty the choice.
    group->setExclusive(true);
    if (width > 0)
        row->setFixedWidth(width);
    return row;
}

QLabel* caption(const QString& text = {})
{
    auto* label = new QLabel(text);
    QFont small = label->font();
    // Scales the default font instead of naming a size, so captions follow the platform: 10 points
    // become 8.5.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    label->setFont(small);
    return label;
}

QLabel* headline(const QString& text)
{
    auto* label = new QLabel(text);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

// The position in this list is the id of the style's button, so reordering entries moves buttons
// and styles together. The titles are untranslated and are localized where the picker is built.
// They do not follow the enumerator names: "Solid" sets gray, while "Gray" sets dark.
QList<QPair<QString, BackgroundStyle>> HostSettingsView::styleOptions()
{
    return {
        {QStringLiteral("Glass"), BackgroundStyle::glass},   {QStringLiteral("Solid"), BackgroundStyle::gray},
        {QStringLiteral("Yellow"), BackgroundStyle::yellow}, {QStringLiteral("Gray"), BackgroundStyle::dark},
        {QStringLiteral("Violet"), BackgroundStyle::violet},
    };
}

// Widgets come first, then the connections, then the first refresh() and refreshConnection(),
// since both write to widgets without checking that they exist. Widgets made without a parent get
// one when their layout is installed or they are added to it.
HostSettingsView::HostSettingsView(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , ctx_(context)
    , styles_(new QButtonGroup(this))
    , programs_(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("host-settings-view"));
    // Only the width is fixed. The height follows the content, which is why event() reports layout
    // changes. With margins of 24 on each side, 372 of the 420 remain for the groups.
    setFixedWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);

    // Header.
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(localizedText(QStringLiteral("Settings")));
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    title->setFont(big);
    auto* done = new QPushButton(localizedText(QStringLiteral("Done")));
    done->setObjectName(QStringLiteral("settings-done"));
    done->setDefault(true);
    // The view does not close itself; whoever shows it has to react to the signal.
    connect(done, &QPushButton::clicked, this, &HostSettingsView::doneRequested);
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(done);
    column->addLayout(header);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);

    // Appearance.
    QStringList styleLabels;
    for (const auto& [label, style] : styleOptions())
        styleLabels.push_back(localizedText(label));
    // The label over the five segments, so every segment has room for its title.
    auto* appearance = new QWidget;
    auto* appearanceRow = new QVBoxLayout(appearance);
    appearanceRow->setContentsMargins(0, 6, 0, 6);
    appearanceRow->setSpacing(6);
    auto* styleLabel = new QLabel(localizedText(QStringLiteral("Background style")));
    appearanceRow->addWidget(styleLabel);
    appearanceRow->addWidget(segmented(styles_, styleLabels, QStringLiteral("style-"), 0));
    column->addWidget(makeGroup(localizedText(QStringLiteral("Appearance")), appearance));
    // idClicked comes from a user's click only. The setChecked() calls in refresh() do not raise
    // it, so showing a style does not set it again.
    connect(styles_, &QButtonGroup::idClicked, this, [this](int id) {
        const BackgroundStyle style = styleOptions().at(id).second;
        // The change waits for the next turn of the event loop. The lambda holds the settings
        // pointer and the style but not the view, so the sheet may be gone by then; with the
        // settings as context object, the call is dropped if they are destroyed first.
        QTimer::singleShot(0, &ctx_.settings, [settings = &ctx_.settings, style] { settings->setBackgroundStyle(style); });
    });

    // Meet program.
    auto* program = new QWidget;
    auto* programRow = new QHBoxLayout(program);
    programRow->setContentsMargins(0, 6, 0, 6);
    programRow->addWidget(new QLabel(localizedText(QStringLiteral("Program"))));
    programRow->addStretch(1);
    // The order fixes the ids: WAG is 0 and MAG is 1, as the handler below and refresh() assume.
    programPicker_ = segmented(programs_, {localizedText(QStringLiteral("WAG")), localizedText(QStringLiteral("MAG"))},
                               QStringLiteral("program-"), 180);
    programRow->addWidget(programPicker_);
    column->addWidget(makeGroup(localizedText(QStringLiteral("Meet Program")), program));
    connect(programs_, &QButtonGroup::idClicked, this, [this](int id) {
        const GymnasticsProgram chosen = id == 0 ? GymnasticsProgram::wag : GymnasticsProgram::mag;
        // Only a real change can raise the question. A click on the program the meet already has
        // goes straight to the call at the end.
        if (chosen != ctx_.host.meet().program) {
            // The question runs the event loop: the sheet may close meanwhile.
            const QPointer<HostSettingsView> self(this);
            const bool confirmed = confirmProgramSwitch(chosen);
            // This test must come before any use of a member, because after the dialog `this` may
            // point to a deleted view.
            if (!self)
                return;
            // The click has already moved the check to the other segment, and a refusal changes
            // nothing in the host that would send a signal, so the picker has to be set back by
            // hand.
            if (!confirmed) {
                refresh(); // the picker shows the program the meet keeps
                return;
            }
        }
        // Deferred like the style, with the host as context object and no reference to the view.
        QTimer::singleShot(0, &ctx_.host, [host = &ctx_.host, chosen] { host->scheduleProgramChange(chosen); });
    });

    // Score logs.
    auto* logs = new QWidget;
    auto* logsRow = new QHBoxLayout(logs);
    logsRow->setContentsMargins(0, 6, 0, 6);
    showAllLogs_ = new QCheckBox;
    showAllLogs_->setObjectName(QStringLiteral("show-all-logs"));
    auto* logsText = new QVBoxLayout;
    logsText->setSpacing(4);
    logsText->addWidget(headline(localizedText(QStringLiteral("Show Audit Logs"))));
    auto* logsState = new QHBoxLayout;
    logsState->setSpacing(4);
    logsIcon_ = new QLabel;
    logsIcon_->setObjectName(QStringLiteral("logs-icon"));
    logsCaption_ = caption();
    logsCaption_->setObjectName(QStringLiteral("logs-caption"));
    QFont bold = logsCaption_->font();
    bold.setBold(true);
    logsCaption_->setFont(bold);
    logsState->addWidget(logsIcon_);
    logsState->addWidget(logsCaption_);
    logsState->addStretch(1);
    logsText->addLayout(logsState);
    logsRow->addLayout(logsText, 1);
    logsRow->addWidget(showAllLogs_);
    column->addWidget(
        makeGroup(localizedText(QStringLiteral("Score Logs")), logs, QStringLiteral("list.bullet.rectangle.portrait")));
    // Listens to clicked and not toggled: refresh() calls setChecked(), which would raise toggled
    // and write the value back. Unlike the two pickers, this applies at once.
    connect(showAllLogs_, &QCheckBox::clicked, this, [this](bool on) { ctx_.settings.setShowAllLogs(on); });

    // Connection.
    auto* connection = new QWidget;
    auto* connectionRow = new QHBoxLayout(connection);
    connectionRow->setContentsMargins(0, 6, 0, 6);
    connectionRow->setSpacing(10);
    statusDot_ = new QLabel;
    statusDot_->setObjectName(QStringLiteral("connection-dot"));
    statusDot_->setFixedSize(12, 12);
    auto* connectionText = new QVBoxLayout;
    connectionText->setSpacing(2);
    // Starts empty, as do the address, join code and port lines; refreshConnection() fills them at
    // the end of the constructor.
    statusTitle_ = headline(QString());
    statusTitle_->setObjectName(QStringLiteral("connection-title"));
    // Read once, when the sheet is built. refreshConnection() leaves this line alone.
    hostName_ = caption(localizedText(QStringLiteral("Host: ")) + QHostInfo::localHostName());
    hostName_->setObjectName(QStringLiteral("connection-host"));
    localAddress_ = caption();
    localAddress_->setObjectName(QStringLiteral("connection-address"));
    joinCode_ = caption();
    joinCode_->setObjectName(QStringLiteral("connection-join-code"));
    // Lets the user mark and copy the code with the mouse; a label's text is not selectable by
    // default.
    joinCode_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    port_ = caption();
    port_->setObjectName(QStringLiteral("connection-port"));
    // Secondary text that still reads at 4.5:1 on the sheet.
    const QColor secondary = textColorOn(TextRole::secondary, palette().color(QPalette::Window));
    for (QLabel* line : {hostName_, localAddress_, joinCode_, port_})
        line->setStyleSheet(QStringLiteral("color: %1;").arg(secondary.name()));
    connectionText->addWidget(statusTitle_);
    connectionText->addWidget(hostName_);
    connectionText->addWidget(localAddress_);
    connectionText->addWidget(joinCode_);
    connectionText->addWidget(port_);
    // Aligned to the top so that the dot stays beside the title and not in the middle of the lines
    // below it.
    connectionRow->addWidget(statusDot_, 0, Qt::AlignTop);
    connectionRow->addLayout(connectionText, 1);
    column->addWidget(makeGroup(localizedText(QStringLiteral("Connection")), connection));
    // Results service: where published results go; its key stays in the keychain.
    column->addWidget(makeGroup(localizedText(QStringLiteral("Results service")), new ResultsServiceSettings(ctx_)));
    column->addStretch(1);

    // Each of these signals runs the whole refresh(). It only copies state into widgets, so extra
    // calls do no harm, and changes made outside this sheet show up as well.
    connect(&ctx_.settings, &HostSettings::backgroundStyleChanged, this, &HostSettingsView::refresh);
    connect(&ctx_.settings, &HostSettings::showAllLogsChanged, this, &HostSettingsView::refresh);
    connect(&ctx_.host, &HostController::meetChanged, this, &HostSettingsView::refresh);
    refresh();
    refreshConnection();
}

// Wraps `content` in a group box, which becomes its parent, and returns the box for the caller to
// place in a layout. Without a symbol the box draws its own title; a QGroupBox title is text only,
// so with a symbol the title becomes a row inside the box.
QWidget* HostSettingsView::makeGroup(const QString& title, QWidget* content, const QString& symbol)
{
    auto* box = new QGroupBox;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 6, 10, 6);
    if (symbol.isEmpty()) {
        box->setTitle(title);
    } else {
        // A label with its symbol, in the secondary colour.
        auto* label = new QHBoxLayout;
        label->setSpacing(6);
        auto* icon = new QLabel;
        const QColor secondary = textColorOn(TextRole::secondary, palette().color(QPalette::Window));
        icon->setPixmap(symbolIcon(symbol, secondary, 14).pixmap(14, 14));
        auto* text = new QLabel(title);
        text->setStyleSheet(QStringLiteral("color: %1;").arg(secondary.name()));
        label->addWidget(icon);
        label->addWidget(text);
        label->addStretch(1);
        layout->addLayout(label);
    }
    layout->addWidget(content);
    return box;
}

// Returns true without a dialog when no event with scores would be left out. Otherwise it blocks
// until the user answers, while other events are handled, so a caller must check that the view
// still exists before it touches a member.
bool HostSettingsView::confirmProgramSwitch(GymnasticsProgram program)
{
    // Events that hold scores and that the program has not leave the
    // results, the awards and the all-around: never without a word.
    const QList<EventType> scored = ctx_.host.scoredEventsOutside(program);
    if (scored.isEmpty())
        return true;
    QStringList names;
    for (EventType event : scored)
        names.push_back(localizedText(displayName(event)));
    const QString programName = localizedText(program == GymnasticsProgram::wag ? QStringLiteral("WAG") : QStringLiteral("MAG"));
    // Buttons are known by their index: Cancel is 0 and Switch is 1, and the closing numbers make
    // 0 the cancel and default button and 1 the destructive one. The verb and noun follow the
    // number of events: one gives "holds" and "event", two give "hold" and "events". The four
    // texts go in with one arg() call, so a percent sign inside a name is not taken for a
    // placeholder.
    const int choice = ctx_.dialogs.ask(
        window(),
        Question{localizedText(QStringLiteral("Switch to %1?")).arg(programName),
                 localizedText(QStringLiteral("%1 %2 scores, and %3 has no such %4. After the switch they leave "
                                              "Official Results, the awards and the all-around rankings; the published "
                                              "results keep them in every total."))
                     .arg(quotedNames(names),
                          localizedText(scored.size() == 1 ? QStringLiteral("holds") : QStringLiteral("hold")),
                          programName,
                          localizedText(scored.size() == 1 ? QStringLiteral("event") : QStringLiteral("events"))),
                 {localizedText(QStringLiteral("Cancel")), localizedText(QStringLiteral("Switch"))}, 0, 0, 1});
    // Only the index of Switch counts as consent; any other answer keeps the program.
    return choice == 1;
}

// Copies the settings and the meet into the controls, and must be able to run at any time after
// construction. It needs no signal blocking because setChecked() does not raise the click signals
// the handlers use.
void HostSettingsView::refresh()
{
    const BackgroundStyle style = ctx_.settings.backgroundStyle();
    const auto options = styleOptions();
    // Finds the button by the position of the style in the list. A style that is not listed would
    // leave the checked button as it is.
    for (int i = 0; i < options.size(); ++i)
        if (options.at(i).second == style)
            styles_->button(i)->setChecked(true);

    const Meet& meet = ctx_.host.meet();
    programs_->button(meet.program == GymnasticsProgram::wag ? 0 : 1)->setChecked(true);
    // Disables the whole row and with it both segments; the checked one still shows the program.
    programPicker_->setEnabled(meet.phase != MeetPhase::live);

    const bool all = ctx_.settings.showAllLogs();
    showAllLogs_->setChecked(all);
    const QColor tint = all ? QColor(255, 149, 0) : QColor(88, 86, 214);
    // The symbol and its caption in the tint, deepened as far as they need on
    // the sheet (orange alone does not read).
    const QColor ink = readableOn(tint, {palette().color(QPalette::Window)}, kPaintedTextContrast);
    logsIcon_->setPixmap(
        symbolIcon(all ? QStringLiteral("clock.arrow.circlepath") : QStringLiteral("clock.badge.checkmark"), ink, 14)
            .pixmap(14, 14));
    // A pixmap does not tell which symbol it was drawn from, so the name is kept beside it as a
    // property.
    logsIcon_->setProperty("symbol", all ? QStringLiteral("clock.arrow.circlepath") : QStringLiteral("clock.badge.checkmark"));
    logsCaption_->setText(localizedText(all ? QStringLiteral("Showing: All Sessions")
                                            : QStringLiteral("Showing: Current Session Only")));
    logsCaption_->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name()));
    // This is the tint before it was adjusted for contrast; the colour on screen is `ink`, which
    // can differ.
    logsCaption_->setProperty("tint", tint.name());
}

// Until the first show there is no monitor. The host then counts as online and the address reads
// as unavailable, and showEvent() calls this again once the monitor exists.
void HostSettingsView::refreshConnection()
{
    const bool connected = !connectivity_ || connectivity_->isConnected();
    const QString address = connectivity_ ? connectivity_->localAddress() : ConnectivityMonitor::unavailableText();
    // A radius of 6 is half the label's fixed size of 12, which turns the square into a circle.
    statusDot_->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;")
                                  .arg(connected ? QStringLiteral("#34c759") : QStringLiteral("#ff3b30")));
    statusTitle_->setText(localizedText(connected ? QStringLiteral("Host Online") : QStringLiteral("Host Offline")));
    localAddress_->setText(localizedText(QStringLiteral("Local Address: ")) + address);
    // Showing or hiding this line changes the height of the content, which event() passes on as
    // contentHeightChanged.
    localAddress_->setVisible(connected);
    joinCode_->setText(localizedText(QStringLiteral("Join code: ")) + ctx_.host.mcManager().joinCode());
    port_->setText(localizedText(QStringLiteral("Port: ")) + QString::number(ctx_.host.mcManager().port()));
}

bool HostSettingsView::event(QEvent* event)
{
    // The base class handles the event first, so listeners hear of the change only after that, and
    // its result is returned unchanged.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        Q_EMIT contentHeightChanged();
    return handled;
}

void HostSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget can be shown many times. The test keeps it to one monitor and one set of
    // connections.
    if (!connectivity_) {
        connectivity_ = new ConnectivityMonitor(this);
        connect(connectivity_, &ConnectivityMonitor::isConnectedChanged, this, &HostSettingsView::refreshConnection);
        connect(connectivity_, &ConnectivityMonitor::localAddressChanged, this, &HostSettingsView::refreshConnection);
        // The signals report later changes only, so the state the monitor starts with has to be
        // read here.
        refreshConnection();
    }
}

} // namespace corvexa
