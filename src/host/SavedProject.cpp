// The meet's project as last saved, opened or made, and what follows from it
// for the meet's restore files.

#include "host/SavedProject.h"

#include "host/SnapshotAutosaver.h"
#include "model/Json.h"
#include "model/Log.h"

#include <algorithm>

namespace corvexa {

SavedProject::SavedProject(const Meet& meet, SnapshotAutosaver& autosaver, std::function<MeetDocument()> current,
                           std::function<bool()> isDemo)
    : meet_(meet)
    , autosaver_(autosaver)
    , current_(std::move(current))
    , isDemo_(std::move(isDemo))
{
}

void SavedProject::takeCurrent()
{
    saved_ = current_();
}

bool SavedProject::hasUnsavedChanges() const
{
    return !isDemo_() && !holdSameMeet(current_(), saved_);
}

bool SavedProject::endedMeetIsUnsaved() const
{
    if (meet_.phase != MeetPhase::completed || isDemo_())
        return false;
    const MeetDocument now = current_();
    return !now.athletes.isEmpty() && !holdSameMeet(now, saved_);
}

bool SavedProject::setupMeetIsUnsaved() const
{
    if (meet_.phase != MeetPhase::setup || isDemo_())
        return false;
    const MeetDocument now = current_();
    return !now.athletes.isEmpty() && !holdSameMeet(now, saved_);
}

bool SavedProject::snapshotIsThisMeets() const
{
    return autosaver_.snapshotIsOwn() || autosaver_.probeSnapshot().meetID == meet_.id;
}

void SavedProject::markSaved(const MeetDocument& document)
{
    // A late save of a meet that is no longer the host's marks nothing.
    if (document.id != meet_.id)
        return;
    saved_ = document;
    if (meet_.phase == MeetPhase::completed && !endedMeetIsUnsaved() && snapshotIsThisMeets()) {
        autosaver_.clearSnapshot();
        logLine(QStringLiteral("🗑️ Ended meet saved as a project: its restore snapshot removed"));
    } else if (meet_.phase == MeetPhase::setup && !isDemo_() && !setupMeetIsUnsaved() && snapshotIsThisMeets()) {
        autosaver_.clearSnapshot();
        logLine(QStringLiteral("🗑️ Meet in setup saved as a project: its restore snapshot removed"));
    }
}

void SavedProject::replacedBy(const MeetDocument& document)
{
    saved_ = document.id == meet_.id ? document : MeetDocument{};
}

void SavedProject::letUnsavedMeetGo()
{
    if ((meet_.phase != MeetPhase::completed && meet_.phase != MeetPhase::setup) || !snapshotIsThisMeets())
        return;
    autosaver_.clearSnapshot();
    logLine(meet_.phase == MeetPhase::setup
                ? QStringLiteral("🗑️ Meet in setup let go unsaved: its restore snapshot removed")
                : QStringLiteral("🗑️ Ended meet let go unsaved: its restore snapshot removed"));
}

qsizetype SavedProject::savedScoreCount() const
{
    return saved_.id == meet_.id ? scoreCount(saved_.confirmedScores) : 0;
}

qsizetype SavedProject::scoreCount(const QList<ScoreLog>& logs)
{
    return std::count_if(logs.cbegin(), logs.cend(),
                         [](const ScoreLog& log) { return log.kind != ScoreEntryKind::scratch; });
}

namespace {

// Lists of records that do not define equality: compared by their stored
// form. (Lists of records that do compare with ==, which returns at once for
// lists sharing their data.) A list that
// still shares its data with the saved one is unchanged and costs nothing.
template <class T>
bool sameStoredForm(const QList<T>& a, const QList<T>& b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || encodeText(a) == encodeText(b));
}

// The same finals made: athlete, event and value (a result's id and time
// are new each time the results are made again).
bool sameMadeFinals(const QList<FinalResult>& a, const QList<FinalResult>& b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const FinalResult& x, const FinalResult& y) {
        return x.athleteID == y.athleteID && x.apparatus == y.apparatus && x.finalScore == y.finalScore;
    });
}

} // namespace

bool SavedProject::holdSameMeet(const MeetDocument& a, const MeetDocument& b)
{
    return a.id == b.id && a.name == b.name && a.createdAt == b.createdAt && a.phase == b.phase
        && a.program == b.program && a.events == b.events && a.documentVersion == b.documentVersion
        && a.location == b.location && a.hostGym == b.hostGym && a.endDate == b.endDate
        && a.federation == b.federation && a.ageDivisions == b.ageDivisions
        && a.judges == b.judges && a.coaches == b.coaches && a.groups == b.groups && a.payments == b.payments
        && sameStoredForm(a.athletes, b.athletes)
        && sameStoredForm(a.sessions, b.sessions) && sameStoredForm(a.confirmedScores, b.confirmedScores)
        && sameMadeFinals(a.madeFinals, b.madeFinals) && a.finalChanges == b.finalChanges
        && a.waitingFinalizes == b.waitingFinalizes
        // Of the order of arrival, the questions and the choices: the rest
        // follows the entries and the devices heard.
        && sameStoredForm(a.scoreOrder.questions, b.scoreOrder.questions)
        && sameStoredForm(a.scoreOrder.choices, b.scoreOrder.choices);
}

} // namespace corvexa
