/*
 * Looks up localized formats and puts values into their placeholders.
 */
#include "roster/RosterTexts.h"

#include "model/Texts.h"

namespace corvexa {

QString membershipIDLabel(FederationType federation)
{
    return localizedText(QStringLiteral("membership_id_format")).replace(QStringLiteral("%@"), rawValue(federation));
}

QString countText(const QString& key, qint64 count)
{
    return localizedText(key).replace(QStringLiteral("%lld"), QString::number(count));
}

QString fillPlaceholders(const QString& key, const QStringList& arguments)
{
    const QString format = localizedText(key);
    const QString placeholder = QStringLiteral("%@");
    QString out;
    qsizetype from = 0;
    for (const QString& argument : arguments) {
        const qsizetype at = format.indexOf(placeholder, from);
        // Arguments beyond the number of placeholders are dropped.
        if (at < 0)
            break;
        // Searching resumes after the placeholder in the format, not in the output: "%@ vs %@"
        // with "A %@" and "B" gives "A %@ vs B".
        out += format.mid(from, at - from) + argument;
        from = at + placeholder.size();
    }
    // Adds the rest of the format, including placeholders left without an argument.
    out += format.mid(from);
    return out;
}

QString localizedEventName(EventType event)
{
    return localizedText(displayName(event));
}

} // namespace corvexa
