/*
 * Lays out six contact fields in two columns above a medical notes editor and writes each edit
 * straight into the athlete it was given. Edits go through one accessor that creates the family
 * record on demand, while reads test for the record first and so leave an athlete without one
 * unchanged. The tab holds a reference, so the athlete must outlive it.
 */
#include "roster/AthleteFamilyTab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "model/Texts.h"
#include "roster/FieldCaption.h"
#include "ui/ExternalUrls.h"
#include "ui/SymbolIcon.h"

namespace corvexa {

AthleteFamilyTab::AthleteFamilyTab(Athlete& athlete, QWidget* parent)
    : QWidget(parent)
    , athlete_(athlete)
{
    setObjectName(QStringLiteral("editor-family-tab"));

    QLineEdit* parentName = addField(QStringLiteral("family-parent-name"), QStringLiteral("parent_guardian_name"),
                                     &FamilyInfo::parentName);
    QLineEdit* phone = addField(QStringLiteral("family-phone"), QStringLiteral("phone"), &FamilyInfo::parentPhone);
    QLineEdit* email = addField(QStringLiteral("family-email"), QStringLiteral("email"), &FamilyInfo::parentEmail);
    QLineEdit* emergencyContact = addField(QStringLiteral("family-emergency-contact"), QStringLiteral("emergency_contact"),
                                           &FamilyInfo::emergencyContact);
    QLineEdit* address = addField(QStringLiteral("family-address"), QStringLiteral("address"), &FamilyInfo::address);
    QLineEdit* emergencyPhone = addField(QStringLiteral("family-emergency-phone"), QStringLiteral("emergency_phone"),
                                         &FamilyInfo::emergencyPhone);

    auto* mail = new QToolButton;
    mail->setObjectName(QStringLiteral("family-send-email"));
    mail->setIcon(symbolIcon(QStringLiteral("envelope.fill")));
    mail->setToolTip(localizedText(QStringLiteral("Send Email")));
    connect(mail, &QToolButton::clicked, this, &AthleteFamilyTab::sendEmail);
    auto* emailRow = new QHBoxLayout;
    emailRow->setSpacing(8);
    // The stretch gives spare width to the text field, and the envelope button keeps its own size.
    emailRow->addWidget(email, 1);
    emailRow->addWidget(mail);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(12);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Each field under its name, which stays when the field is filled.
    grid->addLayout(captionedField(parentName->placeholderText(), parentName), 0, 0);
    grid->addLayout(captionedField(phone->placeholderText(), phone), 0, 1);
    grid->addLayout(captionedField(email->placeholderText(), email, emailRow), 1, 0);
    grid->addLayout(captionedField(emergencyContact->placeholderText(), emergencyContact), 1, 1);
    grid->addLayout(captionedField(address->placeholderText(), address), 2, 0);
    grid->addLayout(captionedField(emergencyPhone->placeholderText(), emergencyPhone), 2, 1);

    auto* caption = new QLabel(localizedText(QStringLiteral("medical_notes")));
    QFont medium = caption->font();
    medium.setWeight(QFont::Medium);
    caption->setFont(medium);
    auto* notes = new QPlainTextEdit;
    notes->setObjectName(QStringLiteral("family-medical-notes"));
    notes->setMinimumHeight(220);
    notes->setPlainText(athlete_.familyInfo ? athlete_.familyInfo->medicalNotes : QString());
    notes->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid rgba(60, 60, 67, 64); border-radius: 8px;"
                                        " padding: 6px; }"));
    // Unlike `textEdited`, this signal also fires for changes made by code. Once a record exists,
    // clearing the notes is stored as an empty text.
    connect(notes, &QPlainTextEdit::textChanged, this, [this, notes] {
        const QString text = notes->toPlainText();
        // Filling the editor at the start is no edit.
        if (!athlete_.familyInfo && text.isEmpty())
            return;
        family().medicalNotes = text;
    });

    auto* medicalBlock = new QVBoxLayout;
    medicalBlock->setSpacing(6);
    medicalBlock->addWidget(caption);
    medicalBlock->addWidget(notes, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(16);
    column->addLayout(grid);
    column->addLayout(medicalBlock, 1);
}

// The member pointer selects the text that the field shows and edits, so one function serves all
// six fields.
QLineEdit* AthleteFamilyTab::addField(const QString& objectName, const QString& labelKey, QString FamilyInfo::*member)
{
    auto* field = new QLineEdit(athlete_.familyInfo ? (*athlete_.familyInfo).*member : QString());
    field->setObjectName(objectName);
    field->setPlaceholderText(localizedText(labelKey));
    field->setToolTip(field->placeholderText());
    // An explicit small minimum replaces the line edit's wider default, so both columns can shrink
    // with a narrow sheet.
    field->setMinimumWidth(10);
    // `textEdited` fires for the user's typing but not for `setText`. The lambda looks the record
    // up at each edit instead of keeping a pointer into the optional, which would dangle if the
    // record were replaced.
    connect(field, &QLineEdit::textEdited, this, [this, member](const QString& text) { family().*member = text; });
    return field;
}

// Call this only to write, since the call itself creates a missing record. The reference holds
// only as long as the optional keeps its value.
FamilyInfo& AthleteFamilyTab::family()
{
    if (!athlete_.familyInfo)
        athlete_.familyInfo = FamilyInfo{};
    return *athlete_.familyInfo;
}

std::optional<QUrl> AthleteFamilyTab::mailURL(const Athlete& athlete)
{
    if (!athlete.familyInfo || athlete.familyInfo->parentEmail.isEmpty())
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // `DecodedMode` takes the text literally, so characters with a meaning in a URL are encoded:
    // "kim?cc=lee" becomes the path "kim%3Fcc=lee" with no query part, and a typed "%" becomes
    // "%25".
    url.setPath(athlete.familyInfo->parentEmail, QUrl::DecodedMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

void AthleteFamilyTab::sendEmail()
{
    // Uses the address as it stands in the edited athlete, including typing not yet saved. Without
    // a usable address the click does nothing.
    if (const std::optional<QUrl> url = mailURL(athlete_))
        openExternalUrl(*url);
}

} // namespace corvexa
