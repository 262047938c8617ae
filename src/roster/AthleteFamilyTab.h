#pragma once
// The athlete editor's family tab: guardian, contact and medical details in
// the athlete's family record, and a button that opens a new mail to the
// guardian. The first keystroke in any field creates the record (all twelve
// texts empty); the tab never sets it back to none, and it never touches the
// five details it has no control for.

#include <QUrl>
#include <QWidget>

#include <optional>

#include "model/Athlete.h"

class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace corvexa {

class AthleteFamilyTab : public QWidget {
    Q_OBJECT
public:
    explicit AthleteFamilyTab(Athlete& athlete, QWidget* parent = nullptr);

    // The mail link to the guardian: "mailto:" with the stored address as its
    // path (percent-encoded, so the address cannot add recipients or a
    // subject); none without an address.
    static std::optional<QUrl> mailURL(const Athlete& athlete);
    // The envelope button.
    void sendEmail();

private:
    QLineEdit* addField(const QString& objectName, const QString& labelKey, QString FamilyInfo::*member);
    FamilyInfo& family();

    Athlete& athlete_;
};

} // namespace corvexa
