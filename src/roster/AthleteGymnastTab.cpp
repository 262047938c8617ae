/*
 * Builds a column of text fields over an Athlete that the caller owns, and writes the user's edits
 * straight into it. The constructor adds the fields through addField, filled from the athlete, and
 * connects them to its members. Nothing reads the athlete again later, so a change made to it
 * elsewhere doesn't show. The birth date stands apart: it is masked text, exchanged through its
 * getter and setter. The athlete must outlive the tab, which holds a reference to it.
 */
#include "roster/AthleteGymnastTab.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "model/Texts.h"
#include "roster/RosterInput.h"
#include "roster/RosterTexts.h"
#include "roster/FieldCaption.h"

namespace corvexa {

namespace {

// No value gives an empty field and 0 gives "0", so the two stay distinct on screen.
QString numberText(const std::optional<int>& value)
{
    return value ? QString::number(*value) : QString();
}

// The text isn't trimmed: a single space counts as filled and is stored.
std::optional<QString> optionalText(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

AthleteGymnastTab::AthleteGymnastTab(Athlete& athlete, std::optional<FederationType> meetFederation, QWidget* parent)
    : QWidget(parent)
    , athlete_(athlete)
    , column_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("editor-gymnast-tab"));
    column_->setContentsMargins(0, 8, 0, 0);
    column_->setSpacing(10);

    // The binders take a pointer to member, so one lambda serves several fields; it is captured by
    // value because the connection outlives the binder's call. textEdited doesn't fire for text
    // set by code, so opening the tab changes nothing in the athlete.
    auto bindText = [this](QLineEdit* field, QString Athlete::*member) {
        connect(field, &QLineEdit::textEdited, this, [this, member](const QString& text) { athlete_.*member = text; });
    };
    auto bindNumber = [this](QLineEdit* field, std::optional<int> Athlete::*member) {
        connect(field, &QLineEdit::textEdited, this,
                [this, member](const QString& text) { athlete_.*member = readRecordNumber(text); });
    };
    auto bindOptional = [this](QLineEdit* field, std::optional<QString> Athlete::*member) {
        connect(field, &QLineEdit::textEdited, this,
                [this, member](const QString& text) { athlete_.*member = optionalText(text); });
    };

    bindText(addField(QStringLiteral("editor-first-name"), localizedText(QStringLiteral("first_name")), athlete_.firstName),
             &Athlete::firstName);
    bindText(addField(QStringLiteral("editor-last-name"), localizedText(QStringLiteral("last_name")), athlete_.lastName),
             &Athlete::lastName);
    bindText(addField(QStringLiteral("editor-club"), localizedText(QStringLiteral("club")), athlete_.club), &Athlete::club);
    bindText(addField(QStringLiteral("editor-level"), localizedText(QStringLiteral("level")), athlete_.level),
             &Athlete::level);
    birthDate_ = addField(QStringLiteral("editor-birth-date"), localizedText(QStringLiteral("birth_date")), QString());
    // Unlike textEdited, textChanged also fires for setText, so a date put in by setBirthDateText
    // is masked too. A mask that alters the text fires it again, so it must leave text already in
    // shape alone.
    connect(birthDate_, &QLineEdit::textChanged, this, [this] { applyBirthDateMask(birthDate_); });
    bindNumber(addField(QStringLiteral("editor-age"), localizedText(QStringLiteral("age_optional")), numberText(athlete_.age)),
               &Athlete::age);
    bindNumber(addField(QStringLiteral("editor-bib"), localizedText(QStringLiteral("bib_optional")),
                        numberText(athlete_.bibNumber)),
               &Athlete::bibNumber);
    // The federation is fixed when the tab is built. Its type is written along with the ID, at an
    // edit: clearing the field stores no ID but still sets the type. Without a meet federation
    // there is no field, and what the athlete holds stays as it is.
    if (meetFederation) {
        QLineEdit* membership = addField(QStringLiteral("editor-federation-id"), membershipIDLabel(*meetFederation),
                                         athlete_.federationID.value_or(QString()));
        const FederationType federation = *meetFederation;
        connect(membership, &QLineEdit::textEdited, this, [this, federation](const QString& text) {
            athlete_.federationType = federation;
            athlete_.federationID = optionalText(text);
        });
    }
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column_->addWidget(divider);
    bindOptional(addField(QStringLiteral("editor-group"), localizedText(QStringLiteral("group_optional")),
                          athlete_.group.value_or(QString())),
                 &Athlete::group);
    bindOptional(addField(QStringLiteral("editor-heat"), localizedText(QStringLiteral("heat_optional")),
                          athlete_.heat.value_or(QString())),
                 &Athlete::heat);
    bindOptional(addField(QStringLiteral("editor-age-category"), localizedText(QStringLiteral("age_category_optional")),
                          athlete_.ageCategory.value_or(QString())),
                 &Athlete::ageCategory);
    bindOptional(addField(QStringLiteral("editor-notes"), localizedText(QStringLiteral("notes_optional")),
                          athlete_.notes.value_or(QString())),
                 &Athlete::notes);
    column_->addStretch(1);
}

// The order of calls gives the order on screen and in fields_, so a field inserted between others
// moves in both.
QLineEdit* AthleteGymnastTab::addField(const QString& objectName, const QString& labelText, const QString& shown)
{
    auto* field = new QLineEdit(shown);
    field->setObjectName(objectName);
    field->setPlaceholderText(labelText);
    field->setToolTip(labelText);
    // A filled field keeps its name above it (the placeholder goes with the first letter).
    column_->addLayout(captionedField(labelText, field));
    fields_.push_back(field);
    return field;
}

QString AthleteGymnastTab::birthDateText() const
{
    return birthDate_->text();
}

// This passes through the mask, so birthDateText may give back something other than the text set
// here.
void AthleteGymnastTab::setBirthDateText(const QString& text)
{
    birthDate_->setText(text);
}

} // namespace corvexa
