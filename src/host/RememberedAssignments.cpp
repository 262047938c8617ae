/*
 * Stores assignments in the settings as a map from text key to event raw text, and reads them back
 * all or nothing. A write replaces the whole stored map, so the caller passes every assignment
 * that is to be kept.
 */
#include "host/RememberedAssignments.h"

#include <QVariantMap>

#include "model/Log.h"
#include "model/Settings.h"

namespace corvexa::RememberedAssignments {

QHash<QString, EventType> read()
{
    const QVariant stored = Settings::value(kKey);
    // Nothing stored yet is a normal state and isn't logged.
    if (!stored.isValid())
        return {};
    if (stored.typeId() != QMetaType::QVariantMap) {
        logLine(QStringLiteral("❌ Remembered judge assignments unreadable — ignored"));
        return {};
    }
    const QVariantMap map = stored.toMap();
    QHash<QString, EventType> result;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const std::optional<EventType> event =
            it.value().typeId() == QMetaType::QString ? fromRaw<EventType>(it.value().toString()) : std::nullopt;
        // One bad entry drops the whole map: of three entries with one unknown event, none is
        // returned.
        if (it.key().isEmpty() || !event) {
            logLine(QStringLiteral("❌ Remembered judge assignments unreadable — ignored"));
            return {};
        }
        result.insert(it.key(), *event);
    }
    return result;
}

void write(const QHash<QString, EventType>& assignments)
{
    QVariantMap map;
    for (auto it = assignments.cbegin(); it != assignments.cend(); ++it)
        map.insert(it.key(), rawValue(it.value()));
    Settings::setValue(kKey, map);
}

} // namespace corvexa::RememberedAssignments
