/*
 * Builds the editing sheet and carries its edits from the controls to the host. The tabs are built
 * on the panel's own athlete copy, except the finance tab, which gets the panel itself and works
 * through its payment methods. One form record and a flag saying whether it came from the history
 * hold the finance state, and two signals tell a replaced record from an edited one. Saving runs
 * in a fixed order: birth date into the copy, copy to the opener's callback, then the form into
 * the host's payments if the host announced a change.
 */
#include "roster/AthleteEditorPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "host/HostController.h"
#include "model/Texts.h"
#include "roster/AthleteFamilyTab.h"
#include "roster/AthleteFinanceTab.h"
#include "roster/AthleteGymnastTab.h"
#include "roster/PaymentLedger.h"
#include "roster/RosterInput.h"
#include "ui/SymbolIcon.h"
#include "ui/Tints.h"

namespace corvexa {

namespace {

// The scroll area takes ownership of the content. With the horizontal bar off, the content has to
// fit the width it is given and only its height scrolls.
QScrollArea* scrolling(QWidget* content)
{
    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

} // namespace

// The tab pointers start as null because `loadEditorState` and `birthDateText` test `gymnast_`
// before they use it, and the first of them runs before the tabs are built.
AthleteEditorPanel::AthleteEditorPanel(HostController& host, const Athlete& athlete,
                                       std::optional<FederationType> meetFederation, SaveAction onSave,
                                       CancelAction onCancel, QWidget* parent)
    : QWidget(parent)
    , host_(host)
    , athlete_(athlete)
    , meetFederation_(meetFederation)
    , onSave_(std::move(onSave))
    , onCancel_(std::move(onCancel))
    , scratched_(new QCheckBox(localizedText(QStringLiteral("scratched"))))
    , tabs_(new QTabWidget)
    , gymnast_(nullptr)
    , family_(nullptr)
    , finance_(nullptr)
{
    setObjectName(QStringLiteral("athlete-editor"));
    // 760 x 760 where the screen has room (sizeHint); on a laptop's screen
    // the tabs scroll and Cancel and Save stay in view.
    setMinimumWidth(kMinimumWidth);

    scratched_->setObjectName(QStringLiteral("editor-scratched"));
    scratched_->setChecked(athlete_.isScratched);
    // Connected after `setChecked`, so that showing the stored value does not count as a change.
    connect(scratched_, &QCheckBox::toggled, this, [this](bool on) { athlete_.isScratched = on; });

    auto* title = new QLabel(localizedText(QStringLiteral("edit_gymnast")));
    title->setObjectName(QStringLiteral("editor-title"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.35);
    titleFont.setBold(true);
    title->setFont(titleFont);

    // The form record exists before the finance tab reads it.
    loadEditorState();
    // `gymnast_` was still null in the call above, which therefore skipped the birth date; the
    // text is filled in once the tabs exist.
    gymnast_ = new AthleteGymnastTab(athlete_, meetFederation_);
    family_ = new AthleteFamilyTab(athlete_);
    finance_ = new AthleteFinanceTab(*this);
    if (athlete_.birthDate)
        gymnast_->setBirthDateText(corvexa::birthDateText(*athlete_.birthDate));

    tabs_->setObjectName(QStringLiteral("editor-tabs"));
    tabs_->setMinimumHeight(kMinimumTabsHeight);
    tabs_->addTab(scrolling(gymnast_), symbolIcon(QStringLiteral("figure.gymnastics")),
                  localizedText(QStringLiteral("gymnast")));
    tabs_->addTab(scrolling(family_), symbolIcon(QStringLiteral("person.2")), localizedText(QStringLiteral("family")));
    tabs_->addTab(scrolling(finance_), symbolIcon(QStringLiteral("creditcard")), localizedText(QStringLiteral("finance")));
    // The order of the `addTab` calls fixes the indexes that `selectedTab` and `setSelectedTab`
    // use: 0 gymnast, 1 family, 2 finance.
    tabs_->setCurrentIndex(0);

    auto* cancelButton = new QPushButton(localizedText(QStringLiteral("cancel")));
    cancelButton->setObjectName(QStringLiteral("editor-cancel"));
    // In a dialog a focused auto-default button takes over the Return key; with this off, Return
    // stays with Save.
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, &AthleteEditorPanel::cancel);
    auto* saveButton = new QPushButton(localizedText(QStringLiteral("save")));
    saveButton->setObjectName(QStringLiteral("editor-save"));
    saveButton->setAutoDefault(false);
    // Return in a field saves, as the sheet's default button.
    saveButton->setDefault(true);
    saveButton->setStyleSheet(
        filledButtonCss(Tint::action, QStringLiteral("border-radius: 6px; padding: 5px 18px; font-weight: 600;")));
    connect(saveButton, &QPushButton::clicked, this, &AthleteEditorPanel::save);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(0, 8, 0, 0);
    footer->setSpacing(16);
    footer->addWidget(cancelButton);
    footer->addStretch(1);
    footer->addWidget(saveButton);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addWidget(scratched_);
    column->addWidget(title);
    column->addWidget(tabs_, 1);
    column->addLayout(footer);
}

AthleteEditorPanel::~AthleteEditorPanel() = default;

QSize AthleteEditorPanel::sizeHint() const
{
    // Each dimension is enlarged on its own: a layout hint of 640 x 800 gives 760 x 800.
    return QWidget::sizeHint().expandedTo(QSize(kPreferredSide, kPreferredSide));
}

QString AthleteEditorPanel::birthDateText() const
{
    // This is the text as typed, which may not be a date and can differ from the copy's
    // `birthDate` until `save` reads it.
    return gymnast_ ? gymnast_->birthDateText() : QString();
}

int AthleteEditorPanel::selectedTab() const
{
    return tabs_->currentIndex();
}

void AthleteEditorPanel::setSelectedTab(int tab)
{
    tabs_->setCurrentIndex(tab);
}

// ---- Finance form ----------------------------------------------------------------

QList<PaymentRecord> AthleteEditorPanel::paymentHistory() const
{
    return PaymentLedger::history(host_.payments(), athlete_.id);
}

// Both members are set before the signal goes out, so a slot that reads the panel sees the record
// and its flag together.
void AthleteEditorPanel::setPayment(const PaymentRecord& record, bool loaded)
{
    payment_ = record;
    paymentLoaded_ = loaded;
    Q_EMIT paymentReplaced();
}

// Leaves `paymentLoaded_` alone, so a history record stays marked as loaded while its amounts are
// edited. Without a form record it starts one with a new id and today's date.
void AthleteEditorPanel::updatePayment(double amount, double paid)
{
    PaymentRecord record;
    if (payment_) {
        record = *payment_;
    } else {
        record.id = QUuid::createUuid();
        record.date = Clock::nowDate();
    }
    record.athleteID = athlete_.id;
    record.amount = amount;
    record.paid = paid;
    payment_ = record;
    Q_EMIT paymentEdited();
}

void AthleteEditorPanel::addPayment()
{
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // amounts.
    if (!payment_ || !(payment_->paid > 0))
        return;
    const Date now = Clock::nowDate();
    QList<PaymentRecord> payments = host_.payments();
    payments.push_back(PaymentLedger::paymentFromForm(*payment_, athlete_.id, now));
    // The fee carries over and only the paid amount starts again: a form with fee 120 and paid 50
    // becomes 120 and 0, under a new id so that it is a separate record.
    PaymentRecord reset;
    reset.id = QUuid::createUuid();
    reset.athleteID = athlete_.id;
    reset.amount = payment_->amount;
    reset.paid = 0;
    reset.date = now;
    reset.note = QString();
    host_.setPayments(payments);
    setPayment(reset, false);
}

void AthleteEditorPanel::loadPaymentIntoEditor(const PaymentRecord& record)
{
    setPayment(record, true);
}

void AthleteEditorPanel::deletePayment(const PaymentRecord& record)
{
    QList<PaymentRecord> payments = host_.payments();
    // Records are matched by id alone, so a copy whose amounts differ still finds its original. If
    // nothing matches, the host's list is not written.
    const qsizetype removed = payments.removeIf([&](const PaymentRecord& r) { return r.id == record.id; });
    if (removed > 0)
        host_.setPayments(payments);
}

// ---- Actions -----------------------------------------------------------------------

void AthleteEditorPanel::loadEditorState()
{
    if (athlete_.birthDate && gymnast_)
        gymnast_->setBirthDateText(corvexa::birthDateText(*athlete_.birthDate));
    // An existing form record is kept, so hiding and showing the panel does not discard typed
    // amounts.
    if (!payment_)
        setPayment(PaymentLedger::freshForm(host_.payments(), athlete_.id, Clock::nowDate()), false);
}

void AthleteEditorPanel::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; reloading then would overwrite a birth date still being typed.
    if (!event->spontaneous())
        loadEditorState();
    QWidget::showEvent(event);
}

void AthleteEditorPanel::save()
{
    // The birth date and the age, when the text reads as a date.
    if (const std::optional<QDate> day = readBirthDate(birthDateText())) {
        athlete_.birthDate = startOfDay(*day);
        athlete_.age = wholeYearsBetween(*day, Clock::now().toLocalTime().date());
    }
    // The form is written only once the host has taken the athlete: the
    // opener may close (and delete) this panel while it stores, so take what
    // the write needs now.
    HostController& host = host_;
    const std::optional<PaymentRecord> form = payment_;
    const bool loaded = paymentLoaded_;
    const QUuid athleteID = athlete_.id;
    const QString openingNote = localizedText(QStringLiteral("opening_balance"));
    const SaveAction onSave = onSave_;
    bool stored = false;
    // The callback returns nothing, so the host's signal during the call is the sign of success.
    // The host is also the context object, which keeps the connection alive if the panel is
    // deleted meanwhile.
    const QMetaObject::Connection watch =
        connect(&host, &HostController::athletesChanged, &host, [&stored] { stored = true; });
    const Athlete edited = athlete_;
    if (onSave)
        onSave(edited);
    // From here on `this` may be gone, so only locals are used. The connection must end before the
    // function returns, because its lambda refers to the local `stored`.
    QObject::disconnect(watch);
    if (!stored)
        return;
    const QList<PaymentRecord> written =
        PaymentLedger::afterSave(host.payments(), form, loaded, athleteID, Clock::nowDate(), openingNote);
    // An unchanged list is not written back, which spares the host a needless update.
    if (written != host.payments())
        host.setPayments(written);
}

void AthleteEditorPanel::cancel()
{
    // Runs a local copy, because the callback may delete the panel and `onCancel_` with it.
    const CancelAction onCancel = onCancel_;
    if (onCancel)
        onCancel();
}

} // namespace corvexa
