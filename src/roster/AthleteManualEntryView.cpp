/*
 * Builds the form for entering one athlete by hand, checks what was typed and hands a finished
 * athlete to a callback. The owner starts a submit through setSubmitTrigger(), which runs submit()
 * at once; the outcome comes back as an error message, or as a call of the callback followed by an
 * empty form. The membership field follows the meet's federation, and submit() asks the host for
 * that federation again when it runs. The checks read the fields directly, so the fields hold the
 * only copy of what was typed.
 */
#include "roster/AthleteManualEntryView.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "host/HostController.h"
#include "link/LinkNotifications.h"
#include "model/NotificationCenter.h"
#include "model/Texts.h"
#include "roster/RosterInput.h"
#include "roster/RosterTexts.h"

namespace corvexa {

namespace {

constexpr int kColumnSpacing = 12;
constexpr int kRowSpacing = 12;

// Only a truly empty text becomes none; a single space is kept as a value.
std::optional<QString> optionalText(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// A field never narrower than its whole placeholder, so no hint is cut.
void keepPlaceholderWhole(QLineEdit* field)
{
    // A hint 180 pixels wide gives a minimum of 196, one of 60 gives 120. The result depends on
    // the current hint, so this must run again whenever the hint changes.
    field->setMinimumWidth(std::max(120, field->fontMetrics().horizontalAdvance(field->placeholderText()) + 16));
}

// The grid has no parent yet; it and its fields come to belong to the form when the constructor
// adds it to the column. Equal stretch lets both columns grow alike.
QGridLayout* makeGrid()
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(kColumnSpacing);
    grid->setVerticalSpacing(kRowSpacing);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

} // namespace

// The two default callbacks and host_ refer to the host without owning it, so the host must
// outlive the form.
AthleteManualEntryView::AthleteManualEntryView(HostController& host, QWidget* parent)
    : QWidget(parent)
    , host_(host)
    , onAdd_([&host](const Athlete& athlete) { host.addAthleteAndSync(athlete); })
    , isBibAvailable_([&host](int bib) { return host.roster().isBibFree(bib); })
{
    setObjectName(QStringLiteral("athlete-manual-entry"));

    auto* title = new QLabel(localizedText(QStringLiteral("Add Gymnast")));
    title->setObjectName(QStringLiteral("entry-title"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.35);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);

    firstName_ = makeField(QStringLiteral("entry-first-name"), QStringLiteral("First Name"));
    lastName_ = makeField(QStringLiteral("entry-last-name"), QStringLiteral("Last Name"));
    club_ = makeField(QStringLiteral("entry-club"), QStringLiteral("Club"));
    level_ = makeField(QStringLiteral("entry-level"), QStringLiteral("Level"));
    birthDateText_ = makeField(QStringLiteral("entry-birth-date"), QStringLiteral("Birth date (MM/DD/YYYY)"));
    bibNumber_ = makeField(QStringLiteral("entry-bib"), QStringLiteral("Bib #"));
    // Starts without a hint, because its text depends on the federation; refreshFederation() fills
    // it in.
    federationID_ = makeField(QStringLiteral("entry-federation-id"), QString());
    group_ = makeField(QStringLiteral("entry-group"), QStringLiteral("Group"));
    heat_ = makeField(QStringLiteral("entry-heat"), QStringLiteral("Heat"));
    ageCategory_ = makeField(QStringLiteral("entry-age-category"), QStringLiteral("Age Category"));
    notes_ = makeField(QStringLiteral("entry-notes"), QStringLiteral("Notes"));

    connect(birthDateText_, &QLineEdit::textChanged, this, [this] { applyBirthDateMask(birthDateText_); });

    auto* identity = makeGrid();
    identity->addWidget(firstName_, 0, 0);
    identity->addWidget(lastName_, 0, 1);
    identity->addWidget(club_, 1, 0);
    identity->addWidget(level_, 1, 1);
    identity->addWidget(birthDateText_, 2, 0);
    identity->addWidget(bibNumber_, 2, 1);
    identity->addWidget(federationID_, 3, 0);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);

    auto* extras = makeGrid();
    extras->addWidget(group_, 0, 0);
    extras->addWidget(heat_, 0, 1);
    extras->addWidget(ageCategory_, 1, 0);
    extras->addWidget(notes_, 1, 1);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(20);
    column->addWidget(title);
    column->addLayout(identity);
    column->addWidget(divider);
    column->addLayout(extras);
    column->addStretch(1);

    connect(&host_, &HostController::meetChanged, this, &AthleteManualEntryView::refreshFederation);
    NotificationCenter::instance().observe(LinkNotification::clearAthleteForm, this,
                                           [this](const Notification&) { clearForm(); });
    // The signal tells of later changes only, so the state at the start is read here.
    refreshFederation();
}

QLineEdit* AthleteManualEntryView::makeField(const QString& objectName, const QString& placeholderKey)
{
    auto* field = new QLineEdit;
    field->setObjectName(objectName);
    if (!placeholderKey.isEmpty())
        field->setPlaceholderText(localizedText(placeholderKey));
    field->setClearButtonEnabled(false);
    keepPlaceholderWhole(field);
    return field;
}

// Runs at the start and after each change of the meet. The hint is renewed only with a federation,
// as the field is hidden otherwise.
void AthleteManualEntryView::refreshFederation()
{
    const std::optional<FederationType> federation = host_.meet().federation;
    // Hidden without a federation; what was typed stays until a clear.
    federationID_->setVisible(federation.has_value());
    if (federation) {
        federationID_->setPlaceholderText(membershipIDLabel(*federation));
        keepPlaceholderWhole(federationID_);
    }
}

// A raise sends true, runs the whole submit and then sends false, all before it returns. The value
// is not compared with the old one, so raising it again submits again.
void AthleteManualEntryView::setSubmitTrigger(bool value)
{
    submitTrigger_ = value;
    Q_EMIT submitTriggerChanged(value);
    if (!value)
        return;
    submit();
    submitTrigger_ = false;
    Q_EMIT submitTriggerChanged(false);
}

// Sends the signal even when the message is the same, so a second failure of the same kind is
// reported too.
void AthleteManualEntryView::setExternalErrorMessage(const std::optional<QString>& message)
{
    externalErrorMessage_ = message;
    Q_EMIT externalErrorMessageChanged();
}

// Stops at the first failure, before the callback, so a refused athlete never reaches it and the
// fields keep their text.
void AthleteManualEntryView::submit()
{
    // Required fields, as typed.
    for (const QLineEdit* field : {firstName_, lastName_, club_, level_, birthDateText_, bibNumber_}) {
        // A field holding just a space passes here; for the bib the number check comes next.
        if (field->text().isEmpty()) {
            setExternalErrorMessage(localizedText(QStringLiteral("manual_entry_required_fields")));
            return;
        }
    }
    // The bib as a whole number.
    const std::optional<int> bib = readRecordNumber(bibNumber_->text());
    if (!bib) {
        setExternalErrorMessage(localizedText(QStringLiteral("manual_entry_bib_invalid")));
        return;
    }
    // The bib free.
    if (!isBibAvailable_(*bib)) {
        // The text marks the place of the number with %lld, which QString::arg() does not know, so
        // it is replaced by hand: bib 12 puts "12" there.
        setExternalErrorMessage(
            localizedText(QStringLiteral("manual_entry_bib_taken")).replace(QStringLiteral("%lld"), QString::number(*bib)));
        return;
    }
    // Every check passed: the error line clears.
    setExternalErrorMessage(std::nullopt);
    // Birth date and age; an unreadable date is no failure.
    birthDate_ = readBirthDate(birthDateText_->text());
    // The new athlete, as typed.
    Athlete athlete;
    // A fresh id for each athlete keeps two gymnasts of the same name apart.
    athlete.id = QUuid::createUuid();
    athlete.firstName = firstName_->text();
    athlete.lastName = lastName_->text();
    athlete.club = club_->text();
    athlete.level = level_->text();
    // Without a readable date, birth date and age both keep the defaults of a new Athlete.
    if (birthDate_) {
        athlete.birthDate = startOfDay(*birthDate_);
        // Today is taken in local time, so the age goes by the calendar day where the meet is run.
        athlete.age = wholeYearsBetween(*birthDate_, Clock::now().toLocalTime().date());
    }
    athlete.bibNumber = *bib;
    // The membership ID: checked and stored without the white space
    // around it, letter case ignored by the check.
    if (const std::optional<FederationType> federation = host_.meet().federation) {
        // By now the old message is gone and birthDate_ is set. A failure in this block therefore
        // sends two message signals, first none and then the error, and leaves the new birthDate_
        // in place.
        const QString code = rawValue(*federation);
        const QString membershipID = federationID_->text().trimmed();
        // Tested after trimming, so spaces alone count as missing, and " 123 " is checked and
        // stored as "123".
        if (membershipID.isEmpty()) {
            setExternalErrorMessage(code + QStringLiteral(" Membership ID is required."));
            return;
        }
        if (!host_.roster().isFederationIDFree(membershipID)) {
            setExternalErrorMessage(code + QStringLiteral(" ID already assigned."));
            return;
        }
        // Set only when the meet has a federation; text left in the hidden field from before is
        // not used.
        athlete.federationType = *federation;
        athlete.federationID = membershipID;
    }
    // Optional texts, as typed.
    athlete.group = optionalText(group_->text());
    athlete.heat = optionalText(heat_->text());
    athlete.ageCategory = optionalText(ageCategory_->text());
    athlete.notes = optionalText(notes_->text());
    // The host takes the athlete; the form starts empty again, and a
    // director typing goes on with the next gymnast's first name.
    const QWidget* focus = window()->focusWidget();
    // Asked before the callback and the clearing, as either could move the focus. It is true when
    // one of the form's fields has the focus, and false when it sits on a button outside the form;
    // then the focus is left alone.
    const bool typing = focus && isAncestorOf(focus);
    onAdd_(athlete);
    clearForm();
    if (typing)
        firstName_->setFocus(Qt::OtherFocusReason);
}

// Also forgets the parsed date, so birthDate() gives none after a submit that passed. The
// membership field is emptied even while hidden, or its old text would return with the next
// federation.
void AthleteManualEntryView::clearForm()
{
    firstName_->clear();
    lastName_->clear();
    club_->clear();
    level_->clear();
    birthDate_.reset();
    birthDateText_->clear();
    bibNumber_->clear();
    group_->clear();
    heat_->clear();
    ageCategory_->clear();
    notes_->clear();
    setExternalErrorMessage(std::nullopt);
    federationID_->clear();
}

} // namespace corvexa
