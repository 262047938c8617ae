/*
 * Builds a meet's slug from its filtered name and the start of its id: "Spring Cup!" with an id
 * starting 3F2A gives "spring-cup-3f2a".
 */
#include "model/PublicSlug.h"

#include "model/Json.h"

namespace corvexa {

QString publicSlug(const QString& meetName, const QUuid& meetID)
{
    // Lower-casing comes first because the filter below would drop capitals.
    const QString lowered = meetName.toLower();
    QString slug;
    slug.reserve(lowered.size() + 5);
    for (const QChar c : lowered) {
        if (c == u' ')
            slug += u'-';
        else if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-')
            slug += c;
    }
    return slug + u'-' + uuidText(meetID).left(4).toLower();
}

} // namespace corvexa
