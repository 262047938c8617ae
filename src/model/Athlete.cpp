/*
 * Holds the athlete's JSON form, the merging of an edit into the current roster record, and a
 * small per-thread store of repeated texts. Decoding passes club, level and age category through
 * that store, so athletes with equal values can share one copy of the characters.
 */
#include "model/Athlete.h"

#include <QHash>

#include <algorithm>

namespace corvexa {

bool Athlete::hasMedicalNotes() const
{
    return familyInfo && !familyInfo->medicalNotes.trimmed().isEmpty();
}

// Sharing works because copies of a QString refer to the same characters until one is changed. The
// store is per thread, so it needs no lock. Nothing is ever removed: once it is full, texts
// already kept are still found and new ones are returned unshared.
QString sharedRosterText(const QString& text)
{
    constexpr qsizetype maxKept = 1024;
    constexpr qsizetype maxLength = 64;
    thread_local QHash<QString, QString> kept;
    if (text.size() > maxLength)
        return text;
    if (const auto found = kept.constFind(text); found != kept.cend())
        return *found;
    if (kept.size() < maxKept)
        kept.insert(text, text);
    return text;
}

// A three-way merge, field by field. If the group was A when opened, is still A in the edit and is
// B in the roster by now, B stays; had the editor chosen C, C would win. The id always comes from
// `stored`. A field added to Athlete must be listed here too, or edits to it are silently dropped.
Athlete withEdits(const Athlete& stored, const Athlete& opened, const Athlete& edited)
{
    Athlete merged = stored;
    const auto take = [&](auto Athlete::*field) {
        if (!(edited.*field == opened.*field))
            merged.*field = edited.*field;
    };
    take(&Athlete::firstName);
    take(&Athlete::lastName);
    take(&Athlete::club);
    take(&Athlete::level);
    take(&Athlete::birthDate);
    take(&Athlete::age);
    take(&Athlete::bibNumber);
    take(&Athlete::federationType);
    take(&Athlete::federationID);
    take(&Athlete::group);
    take(&Athlete::heat);
    take(&Athlete::ageCategory);
    take(&Athlete::notes);
    take(&Athlete::familyInfo);
    take(&Athlete::isScratched);
    // The set is taken as a whole: if the editor changed any event, the edited set replaces the
    // stored one, including events added elsewhere meanwhile.
    take(&Athlete::events);
    take(&Athlete::sessionID);
    return merged;
}

Json JsonCodec<Athlete>::encode(const Athlete& v)
{
    // A QSet has no fixed order, so the events are copied to a list and sorted before writing.
    QList<EventType> events(v.events.cbegin(), v.events.cend());
    std::sort(events.begin(), events.end());
    return ObjectWriter()
        .add("id", v.id)
        .add("firstName", v.firstName)
        .add("lastName", v.lastName)
        .add("club", v.club)
        .add("level", v.level)
        .add("birthDate", v.birthDate)
        .add("age", v.age)
        .add("bibNumber", v.bibNumber)
        .add("federationType", v.federationType)
        .add("federationID", v.federationID)
        .add("group", v.group)
        .add("heat", v.heat)
        .add("ageCategory", v.ageCategory)
        .add("notes", v.notes)
        .add("familyInfo", v.familyInfo)
        .add("isScratched", v.isScratched)
        .add("events", events)
        .add("sessionID", v.sessionID)
        .take();
}

Athlete JsonCodec<Athlete>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    Athlete v;
    v.id = r.required<QUuid>("id");
    v.firstName = r.required<QString>("firstName");
    v.lastName = r.required<QString>("lastName");
    v.club = sharedRosterText(r.required<QString>("club"));
    v.level = sharedRosterText(r.required<QString>("level"));
    v.birthDate = r.optional<Date>("birthDate");
    v.age = r.optional<int>("age");
    v.bibNumber = r.optional<int>("bibNumber");
    v.federationType = r.optional<FederationType>("federationType");
    v.federationID = r.optional<QString>("federationID");
    v.group = r.optional<QString>("group");
    v.heat = r.optional<QString>("heat");
    if (std::optional<QString> category = r.optional<QString>("ageCategory"))
        v.ageCategory = sharedRosterText(*category);
    v.notes = r.optional<QString>("notes");
    v.familyInfo = r.optional<FamilyInfo>("familyInfo");
    v.isScratched = r.required<bool>("isScratched");
    v.events = r.required<QSet<EventType>>("events");
    v.sessionID = r.optional<QUuid>("sessionID");
    return v;
}

} // namespace corvexa
