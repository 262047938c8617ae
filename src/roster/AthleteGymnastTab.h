#pragma once
// The athlete editor's gymnast tab: names, club, level, birth date, age,
// bib, the membership ID (only when the meet has a federation), group, heat,
// age category and notes. Every edit goes straight into the editor's working
// copy: names as typed, age and bib by the whole-number rule (anything else
// stores none), the optional texts none when empty, and the membership ID
// with the meet's federation. The birth date stays text until Save.

#include <QWidget>

#include <optional>

#include "model/Athlete.h"
#include "model/MeetEnums.h"

class QLineEdit;
class QVBoxLayout;

namespace corvexa {

class AthleteGymnastTab : public QWidget {
    Q_OBJECT
public:
    AthleteGymnastTab(Athlete& athlete, std::optional<FederationType> meetFederation, QWidget* parent = nullptr);

    QString birthDateText() const;
    void setBirthDateText(const QString& text);
    // The text fields, top to bottom.
    QList<QLineEdit*> fields() const { return fields_; }

private:
    QLineEdit* addField(const QString& objectName, const QString& labelText, const QString& shown);

    Athlete& athlete_;
    QVBoxLayout* column_;
    QLineEdit* birthDate_ = nullptr;
    QList<QLineEdit*> fields_;
};

} // namespace corvexa
