#pragma once
// The host's preferences, shared by every window. Two of them outlive the
// run: the panel background style ("backgroundStyle") and the remembered
// judge assignments ("rememberedJudgeAssignments", a map of device code to
// one event raw text). Both are read, cleaned and written back at
// construction, so create the settings before the host controller, which
// reads the same map.

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

#include "model/EventType.h"
#include "model/RawEnum.h"
#include "model/RememberedDeviceAssignment.h"

namespace corvexa {

enum class BackgroundStyle { glass, gray, yellow, dark, violet };

template <>
struct RawEnumTable<BackgroundStyle> {
    static constexpr std::array<std::pair<BackgroundStyle, std::string_view>, 5> entries{{
        {BackgroundStyle::glass, "glass"},
        {BackgroundStyle::gray, "gray"},
        {BackgroundStyle::yellow, "yellow"},
        {BackgroundStyle::dark, "dark"},
        {BackgroundStyle::violet, "violet"},
    }};
};

class HostSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showAllLogs READ showAllLogs WRITE setShowAllLogs NOTIFY showAllLogsChanged)
    Q_PROPERTY(bool rememberJudgeDevices READ rememberJudgeDevices WRITE setRememberJudgeDevices NOTIFY rememberJudgeDevicesChanged)
    Q_PROPERTY(bool allowHostToEditScores READ allowHostToEditScores WRITE setAllowHostToEditScores NOTIFY allowHostToEditScoresChanged)
    Q_PROPERTY(bool playConnectionSounds READ playConnectionSounds WRITE setPlayConnectionSounds NOTIFY playConnectionSoundsChanged)
    Q_PROPERTY(corvexa::BackgroundStyle backgroundStyle READ backgroundStyle WRITE setBackgroundStyle NOTIFY backgroundStyleChanged)
    Q_PROPERTY(QString resultsServiceBaseURL READ resultsServiceBaseURL WRITE setResultsServiceBaseURL NOTIFY resultsServiceBaseURLChanged)
    Q_PROPERTY(QString publicResultsSiteURL READ publicResultsSiteURL WRITE setPublicResultsSiteURL NOTIFY publicResultsSiteURLChanged)

public:
    static inline const QString kBackgroundStyleKey = QStringLiteral("backgroundStyle");
    static inline const QString kRememberedAssignmentsKey = QStringLiteral("rememberedJudgeAssignments");

    // Reads the two stored values and writes them back in clean form.
    explicit HostSettings(QObject* parent = nullptr);

    // Every setter announces the change, also of an equal value, then stores.
    bool showAllLogs() const { return showAllLogs_; }
    void setShowAllLogs(bool value);
    // Held only: unrelated to the host controller's flag of the same name.
    bool rememberJudgeDevices() const { return rememberJudgeDevices_; }
    void setRememberJudgeDevices(bool value);
    const QHash<QString, RememberedDeviceAssignment>& rememberedAssignments() const { return rememberedAssignments_; }
    void setRememberedAssignments(const QHash<QString, RememberedDeviceAssignment>& value);
    bool allowHostToEditScores() const { return allowHostToEditScores_; }
    void setAllowHostToEditScores(bool value);
    bool playConnectionSounds() const { return playConnectionSounds_; }
    void setPlayConnectionSounds(bool value);

    // The stored raw text of the style.
    QString storedBackgroundStyle() const;
    BackgroundStyle backgroundStyle() const { return backgroundStyle_; }
    // Publishes the style, then stores its raw value.
    void setBackgroundStyle(BackgroundStyle style);

    // The results service's base address and the public results site's
    // address (both "https://…" without a trailing slash), kept in the user
    // defaults; assigning stores, then publishes. The service key is not a setting: it is kept
    // in the desktop keychain.
    QString resultsServiceBaseURL() const;
    void setResultsServiceBaseURL(const QString& value);
    QString publicResultsSiteURL() const;
    void setPublicResultsSiteURL(const QString& value);

    // Device code to its remembered event; assigning publishes, then saves.
    const QHash<QString, EventType>& rememberedJudgeAssignments() const { return rememberedJudgeAssignments_; }
    void setRememberedJudgeAssignments(const QHash<QString, EventType>& value);
    // Reads the stored map: a map whose values are not all texts is dropped
    // whole; entries whose text names no event are dropped one by one.
    void loadRememberedJudgeAssignments();
    void saveRememberedJudgeAssignments();

Q_SIGNALS:
    void showAllLogsChanged();
    void rememberJudgeDevicesChanged();
    void rememberedAssignmentsChanged();
    void allowHostToEditScoresChanged();
    void playConnectionSoundsChanged();
    void backgroundStyleChanged();
    void resultsServiceBaseURLChanged();
    void publicResultsSiteURLChanged();
    void rememberedJudgeAssignmentsChanged();

private:
    bool showAllLogs_ = false;
    bool rememberJudgeDevices_ = true;
    QHash<QString, RememberedDeviceAssignment> rememberedAssignments_;
    bool allowHostToEditScores_ = false;
    bool playConnectionSounds_ = true;
    BackgroundStyle backgroundStyle_ = BackgroundStyle::glass;
    QHash<QString, EventType> rememberedJudgeAssignments_;
};

} // namespace corvexa
