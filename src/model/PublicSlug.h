#pragma once
// The slug that names a meet's published results, locally and online.

#include <QString>
#include <QUuid>

namespace corvexa {

// The name lower-cased, each space (U+0020) turned into "-", every character
// other than a-z, 0-9 and "-" removed; then "-" and the first four hex digits
// of the id, lower-cased. Not trimmed; hyphen runs stay.
QString publicSlug(const QString& meetName, const QUuid& meetID);

} // namespace corvexa
