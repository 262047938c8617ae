#include "app/EntryPanel.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "host/HostController.h"
#include "link/LinkNotifications.h"
#include "model/Clock.h"
#include "model/NotificationCenter.h"
#include "model/Texts.h"
#include "ui/SymbolIcon.h"
#include "ui/TextContrast.h"
#include "ui/Tints.h"
#include "ui/WindowRegistry.h"

namespace corvexa {

namespace {

// The width the meet information needs when it stands beside the athlete row.
constexpr int kInfoWidth = 380;

QLabel* caption(const QString& text)
{
    auto* label = new QLabel(text);
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    label->setFont(small);
    // A grey that still reads at 4.5:1 as drawn on the panel in every
    // background style; captions are smaller than the rest, so deeper still.
    label->setStyleSheet(
        QStringLiteral("color: %1;").arg(readableOnPanels(QColor(110, 110, 118), kPaintedTextContrast + 1).name()));
    return label;
}

QLineEdit* plainField(const QString& objectName, const QString& placeholder)
{
    auto* field = new QLineEdit;
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    field->setFrame(false);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; padding: 2px 0; }"));
    // The field lies on the panel itself: its hint must read there too.
    QPalette palette = field->palette();
    palette.setColor(QPalette::PlaceholderText, readableOnPanels(QColor(0, 0, 0, 110)));
    field->setPalette(palette);
    // A long name shows from its start whenever the field is not being typed in.
    QObject::connect(field, &QLineEdit::editingFinished, field, [field] { field->setCursorPosition(0); });
    return field;
}

QWidget* captioned(const QString& title, QWidget* field, int spacing)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addWidget(caption(title));
    column->addWidget(field);
    return box;
}

std::optional<QString> noneWhenEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

EntryPanel::EntryPanel(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , ctx_(context)
    , binding_(new AthleteFormBinding(this))
    , lock_(new QToolButton)
    , name_(plainField(QStringLiteral("meet-name"), localizedText(QStringLiteral("Meet name"))))
    , location_(plainField(QStringLiteral("meet-location"), localizedText(QStringLiteral("Gym / Venue / City"))))
    , hostGym_(plainField(QStringLiteral("meet-host-gym"), localizedText(QStringLiteral("Gym hosting the meet"))))
    , date_(new QDateTimeEdit)
    , federation_(new QComboBox)
    , federationButtons_(new QWidget)
    , judges_(new QPushButton(symbolIcon(QStringLiteral("coat")), localizedText(QStringLiteral("Judges"))))
    , coaches_(new QPushButton(symbolIcon(QStringLiteral("person.3")), localizedText(QStringLiteral("Coaches"))))
    , error_(new QLabel)
{
    setObjectName(QStringLiteral("entry-panel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll_ = scroll;
    scroll->setObjectName(QStringLiteral("entry-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Never sideways: the content fits the panel's width (see arrangeAthleteRow).
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel's own background shows through.
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("entry-content"));
    content->setStyleSheet(QStringLiteral("#entry-content { background: transparent; }"));
    scroll->setWidget(content);
    outer->addWidget(scroll);
    // Two parts: the meet information and the athlete row, one above the
    // other, or side by side when the panel is wide enough for both, so the
    // whole form shows on a large screen.
    auto* parts = new QBoxLayout(QBoxLayout::TopToBottom, content);
    parts->setContentsMargins(12, 12, 12, 12);
    parts->setSpacing(16);
    auto* column = new QVBoxLayout;
    column->setSpacing(16);
    parts->addLayout(column);

    // Header with the lock.
    auto* header = new QHBoxLayout;
    auto* heading = new QLabel(localizedText(QStringLiteral("Meet information")));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    lock_->setObjectName(QStringLiteral("meet-lock"));
    lock_->setAutoRaise(true);
    connect(lock_, &QToolButton::clicked, this, [this] { setMeetInfoLocked(!isMeetInfoLocked_); });
    header->addWidget(heading);
    header->addStretch(1);
    header->addWidget(lock_);
    column->addLayout(header);

    // The name, stored trimmed at every edit.
    QFont title = name_->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.45);
    name_->setFont(title);
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { editMeet([&](Meet& m) { m.name = text.trimmed(); }); });
    column->addWidget(name_);

    // Location and host gym: empty stores none, anything else as typed.
    connect(location_, &QLineEdit::textEdited, this,
            [this](const QString& text) { editMeet([&](Meet& m) { m.location = noneWhenEmpty(text); }); });
    connect(hostGym_, &QLineEdit::textEdited, this,
            [this](const QString& text) { editMeet([&](Meet& m) { m.hostGym = noneWhenEmpty(text); }); });
    QWidget* location = captioned(localizedText(QStringLiteral("Location")), location_, 4);
    QWidget* hostGym = captioned(localizedText(QStringLiteral("Host Gym")), hostGym_, 4);
    column->addWidget(location);
    column->addWidget(hostGym);

    // Date and time.
    date_->setObjectName(QStringLiteral("meet-date"));
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat) + QStringLiteral(" HH:mm"));
    date_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(date_, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& chosen) {
        if (!writing_)
            editMeet([&](Meet& m) { m.startDate = dateFromDateTime(chosen); });
    });
    QWidget* date = captioned(localizedText(QStringLiteral("Event date & time")), date_, 6);
    column->addWidget(date);

    // Federation, and the judges and coaches windows once there is one.
    auto* federationRow = new QHBoxLayout;
    auto* section = new QGroupBox(localizedText(QStringLiteral("Federation")));
    auto* sectionRow = new QHBoxLayout(section);
    sectionRow->addWidget(new QLabel(localizedText(QStringLiteral("Type"))));
    federation_->setObjectName(QStringLiteral("federation-picker"));
    federation_->addItem(localizedText(QStringLiteral("Internal / None")));
    for (FederationType type : allRawCases<FederationType>())
        federation_->addItem(rawValue(type), rawValue(type));
    connect(federation_, &QComboBox::activated, this, [this](int index) {
        const auto chosen = fromRaw<FederationType>(federation_->itemData(index).toString());
        editMeet([&](Meet& m) {
            m.federation = chosen;
            if (!chosen)
                m.judges.clear();
        });
    });
    sectionRow->addWidget(federation_);
    federationRow->addWidget(section);
    auto* buttons = new QHBoxLayout(federationButtons_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    judges_->setObjectName(QStringLiteral("open-judges"));
    coaches_->setObjectName(QStringLiteral("open-coaches"));
    connect(judges_, &QPushButton::clicked, this, [this] { ctx_.windows.open(QStringLiteral("judges-panel")); });
    connect(coaches_, &QPushButton::clicked, this, [this] { ctx_.windows.open(QStringLiteral("coaches-panel")); });
    buttons->addWidget(judges_);
    buttons->addWidget(coaches_);
    federationRow->addWidget(federationButtons_, 0, Qt::AlignBottom);
    federationRow->addStretch(1);
    column->addLayout(federationRow);
    column->addStretch(1);

    // The athlete row.
    auto* athleteRow = new QHBoxLayout;
    athleteRow->setSpacing(16);
    QPointer<HostController> host(&ctx_.host);
    AthleteFormRequest request;
    request.binding = binding_;
    request.onAdd = [host](const Athlete& athlete) {
        if (host)
            host->addAthleteAndSync(athlete);
    };
    request.isBibAvailable = [host](int bib) { return host && host->roster().isBibFree(bib); };
    formView_ = ctx_.windows.makeView(ViewSlot::athleteManualEntry, request);
    if (formView_) {
        formView_->setMaximumWidth(420);
        athleteRow->addWidget(formView_, 1, Qt::AlignTop);
        // Return in any field of the form adds the athlete, as the add button does.
        for (QLineEdit* field : formView_->findChildren<QLineEdit*>())
            connect(field, &QLineEdit::returnPressed, this, &EntryPanel::onAdd);
    }
    auto* actions = new QVBoxLayout;
    actions->setContentsMargins(0, 96, 0, 0);
    actions->setSpacing(12);
    auto* add = new QToolButton;
    add->setObjectName(QStringLiteral("entry-add"));
    add->setToolTip(localizedText(QStringLiteral("Add athlete")));
    add->setIcon(symbolIcon(QStringLiteral("arrow.right"), Qt::white, 20));
    add->setIconSize(QSize(20, 20));
    add->setFixedSize(44, 44);
    add->setStyleSheet(QStringLiteral("QToolButton { background: #5856d6; border-radius: 22px; }"
                                      "QToolButton:pressed { background: #4644b0; }")
                       + focusRingCss(QStringLiteral("QToolButton"), 22, true));
    connect(add, &QToolButton::clicked, this, &EntryPanel::onAdd);
    auto* clear = new QToolButton;
    clear->setObjectName(QStringLiteral("entry-clear"));
    clear->setToolTip(localizedText(QStringLiteral("Clear form")));
    clear->setIcon(symbolIcon(QStringLiteral("eraser.line.dashed"), Qt::white, 18));
    clear->setIconSize(QSize(18, 18));
    clear->setFixedSize(50, 25);
    // A grey deep enough for the white eraser on it to stand out.
    clear->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 12px; }"
                                        "QToolButton:pressed { background: %2; }")
                             .arg(tintFill(Tint::secondary).name(), tintFillPressed(Tint::secondary).name()));
    connect(clear, &QToolButton::clicked, this, &EntryPanel::onClear);
    error_->setObjectName(QStringLiteral("entry-error"));
    error_->setWordWrap(true);
    error_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    error_->setFixedWidth(180);
    error_->setMinimumHeight(42);
    QFont small = error_->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    error_->setFont(small);
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(tintTextOnPanels(Tint::error).name()));
    actions->addWidget(add, 0, Qt::AlignHCenter);
    actions->addWidget(clear, 0, Qt::AlignHCenter);
    actions->addWidget(error_);
    actions->addStretch(1);
    athleteRow->addLayout(actions);
    athleteRow->addStretch(0); // the form takes its full width first
    parts->addLayout(athleteRow);
    parts_ = parts;
    athleteRow_ = athleteRow;
    actions_ = actions;
    // The panel never gets narrower than its content stacked in one column,
    // so the split view cannot squeeze it until text is cut.
    athleteRow_->setDirection(QBoxLayout::TopToBottom);
    actions_->setContentsMargins(0, 0, 0, 0);
    scroll->setMinimumWidth(content->minimumSizeHint().width()
                            + scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
    parts->addStretch(1);

    lockable_ = {name_, location, hostGym, date, section, federationButtons_};
    // Locked, the information stays readable: it shows in the panel's
    // secondary grey instead of the platform's faint disabled text.
    // Every piece of it is coloured, not only the outer widget: a field
    // inside a date edit or a combo box takes its own palette.
    const QColor locked = tintTextOnPanels(Tint::secondary);
    for (QWidget* lockable : lockable_) {
        QList<QWidget*> pieces = lockable->findChildren<QWidget*>();
        pieces.prepend(lockable);
        for (QWidget* w : pieces) {
            QPalette palette = w->palette();
            for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
                palette.setColor(QPalette::Disabled, role, locked);
            w->setPalette(palette);
        }
    }

    connect(binding_, &AthleteFormBinding::athleteFormErrorChanged, this, &EntryPanel::refreshError);
    connect(&ctx_.host, &HostController::meetChanged, this, [this] {
        if (!writing_)
            refreshFromMeet();
    });
    refreshFromMeet();
    refreshLock();
    refreshError();
}

template <class Apply>
void EntryPanel::editMeet(Apply apply)
{
    if (isMeetInfoLocked_)
        return;
    Meet meet = ctx_.host.meet();
    apply(meet);
    writing_ = true;
    ctx_.host.setMeet(meet);
    writing_ = false;
    federationButtons_->setVisible(meet.federation.has_value());
}

void EntryPanel::refreshFromMeet()
{
    const Meet& meet = ctx_.host.meet();
    writing_ = true;
    // Only what no longer matches is filled again, so typed spaces survive.
    if (name_->text().trimmed() != meet.name)
        name_->setText(meet.name);
    if (noneWhenEmpty(location_->text()) != meet.location)
        location_->setText(meet.location.value_or(QString()));
    if (noneWhenEmpty(hostGym_->text()) != meet.hostGym)
        hostGym_->setText(meet.hostGym.value_or(QString()));
    for (QLineEdit* field : {name_, location_, hostGym_})
        if (!field->hasFocus())
            field->setCursorPosition(0);
    const QDateTime start = dateTimeFromDate(meet.startDate).toLocalTime();
    if (qAbs(date_->dateTime().secsTo(start)) >= 60)
        date_->setDateTime(start);
    const int index = meet.federation ? federation_->findData(rawValue(*meet.federation)) : 0;
    federation_->setCurrentIndex(std::max(0, index));
    federationButtons_->setVisible(meet.federation.has_value());
    writing_ = false;
}

void EntryPanel::setMeetInfoLocked(bool locked)
{
    isMeetInfoLocked_ = locked;
    refreshLock();
}

void EntryPanel::refreshLock()
{
    // The lock's thin lines never show their colour whole: painted as deep
    // as small text.
    lock_->setIcon(isMeetInfoLocked_
                       ? symbolIcon(QStringLiteral("lock.fill"), readableOnPanels(QColor(120, 120, 128)), 16)
                       : symbolIcon(QStringLiteral("lock.open"), readableOnPanels(QColor(88, 86, 214)), 16));
    lock_->setToolTip(localizedText(isMeetInfoLocked_ ? QStringLiteral("Unlock meet information")
                                                      : QStringLiteral("Lock meet information")));
    for (QWidget* w : lockable_)
        w->setEnabled(!isMeetInfoLocked_);
}

void EntryPanel::refreshError()
{
    // A single space keeps the line's height, so the buttons never move.
    error_->setText(binding_->athleteFormError().value_or(QStringLiteral(" ")));
    // A refusal is seen where it is told: the panel scrolls (once the label
    // has taken the height of its new text) to the field being typed in and
    // then, whatever that leaves, to the refusal.
    if (binding_->athleteFormError()) {
        QTimer::singleShot(0, this, [this] {
            if (!binding_->athleteFormError())
                return;
            if (QWidget* focus = window()->focusWidget(); focus && isAncestorOf(focus))
                scroll_->ensureWidgetVisible(focus, 8, 8);
            scroll_->ensureWidgetVisible(error_, 8, 8);
        });
    }
}

void EntryPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrangeAthleteRow();
}

void EntryPanel::arrangeAthleteRow()
{
    if (!athleteRow_ || !formView_)
        return;
    // Widths beside one another: the content margins and room for a scroll
    // bar around all of it.
    const int margins = 24 + 16;
    const int form = formView_->minimumSizeHint().width();
    const int buttons = athleteRow_->spacing() + error_->width();
    const int info = kInfoWidth + parts_->spacing();
    // Beside the form the buttons line up with its fields; under it they
    // follow it. The meet information goes beside the athlete row (the
    // buttons under the form, if need be) once both fit, so the whole panel
    // shows without scrolling on a large screen.
    const bool infoBeside = width() >= info + form + margins;
    const bool buttonsBeside = width() >= (infoBeside ? info : 0) + form + buttons + margins;
    const QBoxLayout::Direction wanted = buttonsBeside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (athleteRow_->direction() != wanted) {
        athleteRow_->setDirection(wanted);
        actions_->setContentsMargins(0, buttonsBeside ? 96 : 0, 0, 0);
    }
    const QBoxLayout::Direction partsWanted = infoBeside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (parts_->direction() != partsWanted)
        parts_->setDirection(partsWanted);
}

void EntryPanel::onAdd()
{
    if (ctx_.host.sessionPlan().activeID())
        ctx_.host.postSystemNotice(localizedText(QStringLiteral("Adding athlete during live session")), NoticeKind::info);
    binding_->setSubmitAthleteForm(true);
}

void EntryPanel::onClear()
{
    NotificationCenter::instance().post(LinkNotification::clearAthleteForm);
}

bool EntryPanel::isBibAvailable(int bib) const
{
    return ctx_.host.roster().isBibFree(bib);
}

} // namespace corvexa
