#pragma once
// One gymnast entered in the meet. Scores, results, groups, sessions and
// payments refer to an athlete by `id`; the record has no equality of its own.

#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

#include "model/Clock.h"
#include "model/EventType.h"
#include "model/FamilyInfo.h"
#include "model/Json.h"
#include "model/MeetEnums.h"

namespace corvexa {

struct Athlete {
    QUuid id;
    QString firstName;
    QString lastName;
    QString club;
    QString level;
    std::optional<Date> birthDate;
    std::optional<int> age;
    std::optional<int> bibNumber;
    std::optional<FederationType> federationType;
    std::optional<QString> federationID;
    std::optional<QString> group;
    std::optional<QString> heat;
    // The name of the age division the host assigned.
    std::optional<QString> ageCategory;
    std::optional<QString> notes;
    std::optional<FamilyInfo> familyInfo;
    // Withdrawn from the meet; scratched athletes stay in the roster.
    bool isScratched = false;
    // The apparatus the athlete competes on.
    QSet<EventType> events;
    std::optional<QUuid> sessionID;

    // True when the family details hold medical notes other than white space.
    bool hasMedicalNotes() const;
};

// An edit of `opened` made while the roster may have moved on: the athlete as
// `stored` now, with every field that `edited` holds differently from
// `opened` taken from `edited`. What changed elsewhere meanwhile (a session,
// events, a judge device's edit) stays unless the editor changed that field too.
Athlete withEdits(const Athlete& stored, const Athlete& opened, const Athlete& edited);

// A text equal to `text` that shares its characters with the equal texts
// handed out before on this thread. A roster's clubs, levels and categories
// repeat: read or imported through this, the lists of a big meet that look
// at them reach a few texts rather than one per athlete. Up to 1,024
// distinct texts of up to 64 characters are kept a thread; any other text
// is handed back as it is.
QString sharedRosterText(const QString& text);

// Events are written in event order so that equal athletes give equal text;
// readers must not rely on any order.
template <>
struct JsonCodec<Athlete> {
    static Json encode(const Athlete& v);
    static Athlete decode(const Json& j, const std::string& path);
};

} // namespace corvexa
