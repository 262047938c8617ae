/*
 * Holds the host's preferences and announces each assignment through a change signal. Some values
 * live only in members; the background style and the judge assignments are also written to the
 * stored settings, and the two addresses have no member at all and are read through
 * ResultsPublishing. Construction loads the style and the assignments and passes them through
 * their ordinary setters, so what was read is written back in a valid form.
 */
#include "ui/HostSettings.h"

#include <QVariantMap>

#include <algorithm>

#include "host/RememberedAssignments.h"
#include "host/ResultsPublishing.h"
#include "model/Settings.h"

namespace corvexa {

HostSettings::HostSettings(QObject* parent)
    : QObject(parent)
{
    // A stored text that names no style becomes glass, and the setter then overwrites that text
    // with "glass".
    setBackgroundStyle(fromRaw<BackgroundStyle>(storedBackgroundStyle()).value_or(BackgroundStyle::glass));
    loadRememberedJudgeAssignments();
}

void HostSettings::setShowAllLogs(bool value)
{
    showAllLogs_ = value;
    Q_EMIT showAllLogsChanged();
}

void HostSettings::setRememberJudgeDevices(bool value)
{
    rememberJudgeDevices_ = value;
    Q_EMIT rememberJudgeDevicesChanged();
}

void HostSettings::setRememberedAssignments(const QHash<QString, RememberedDeviceAssignment>& value)
{
    rememberedAssignments_ = value;
    Q_EMIT rememberedAssignmentsChanged();
}

void HostSettings::setAllowHostToEditScores(bool value)
{
    allowHostToEditScores_ = value;
    Q_EMIT allowHostToEditScoresChanged();
}

void HostSettings::setPlayConnectionSounds(bool value)
{
    playConnectionSounds_ = value;
    Q_EMIT playConnectionSoundsChanged();
}

QString HostSettings::resultsServiceBaseURL() const
{
    return ResultsPublishing::serviceBaseURL();
}

void HostSettings::setResultsServiceBaseURL(const QString& value)
{
    // Stored before the signal: the getter has no member to read, so a slot that asks for the
    // address must find it already written. Surrounding spaces are cut off first.
    Settings::setValue(ResultsPublishing::kServiceBaseURLKey, value.trimmed());
    Q_EMIT resultsServiceBaseURLChanged();
}

QString HostSettings::publicResultsSiteURL() const
{
    return ResultsPublishing::siteURL();
}

void HostSettings::setPublicResultsSiteURL(const QString& value)
{
    Settings::setValue(ResultsPublishing::kSiteURLKey, value.trimmed());
    Q_EMIT publicResultsSiteURLChanged();
}

QString HostSettings::storedBackgroundStyle() const
{
    const QVariant stored = Settings::value(kBackgroundStyleKey);
    if (!stored.isValid())
        return QStringLiteral("glass");
    // A stored value of another type is not converted to text, so the number 3 does not come back
    // as "3".
    return stored.typeId() == QMetaType::QString ? stored.toString() : QString();
}

void HostSettings::setBackgroundStyle(BackgroundStyle style)
{
    // During the signal backgroundStyle() already gives the new style while
    // storedBackgroundStyle() still gives the old one, since storing comes last.
    backgroundStyle_ = style;
    Q_EMIT backgroundStyleChanged();
    Settings::setValue(kBackgroundStyleKey, rawValue(style));
}

void HostSettings::setRememberedJudgeAssignments(const QHash<QString, EventType>& value)
{
    rememberedJudgeAssignments_ = value;
    Q_EMIT rememberedJudgeAssignmentsChanged();
    saveRememberedJudgeAssignments();
}

void HostSettings::loadRememberedJudgeAssignments()
{
    QHash<QString, EventType> loaded;
    const QVariant stored = Settings::value(kRememberedAssignmentsKey);
    // With nothing stored, or something other than a map, the result stays empty, and the setter
    // at the end saves that empty map.
    if (stored.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = stored.toMap();
        // One number among ten texts is enough to reject the whole map; an empty map passes.
        const bool allTexts = std::all_of(map.cbegin(), map.cend(),
                                          [](const QVariant& v) { return v.typeId() == QMetaType::QString; });
        if (allTexts) {
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                if (const auto event = fromRaw<EventType>(it.value().toString()))
                    loaded.insert(it.key(), *event);
        }
    }
    // Through the setter, so the entries dropped above also leave the stored map. This emits the
    // change signal too, on every load.
    setRememberedJudgeAssignments(loaded);
}

void HostSettings::saveRememberedJudgeAssignments()
{
    RememberedAssignments::write(rememberedJudgeAssignments_);
}

} // namespace corvexa
