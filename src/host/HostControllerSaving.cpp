// The meet document that the Save Project command writes: the meet's setup
// and everything scored so far, as the host holds it at this moment; and
// whether the meet holds changes that no saved project has.

#include "host/HostController.h"

#include "model/Log.h"
#include "model/MeetDocumentStore.h"

#include <algorithm>

namespace corvexa {

MeetDocument HostController::makeMeetDocument() const
{
    logItems(QStringLiteral("🧠 CURRENT meet judges:"), QString::fromUtf8(encodeText(meet_.judges)));
    logItems(QStringLiteral("🧠 CURRENT judges COUNT:"), QString::number(meet_.judges.size()));
    if (isDemoMode_)
        logLine(QStringLiteral("⚠️ Demo meet not saved"));
    return buildMeetDocument();
}

MeetDocument HostController::buildMeetDocument() const
{
    MeetDocument document;
    document.id = meet_.id;
    document.name = meet_.name;
    document.createdAt = meet_.startDate;
    document.lastModified = Clock::nowDate();
    document.phase = meet_.phase;
    document.program = meet_.program;
    document.events = scoringEvents();
    document.ageDivisions = ageDivisions_;
    document.athletes = roster_.athletes();
    document.judges = meet_.judges;
    // One remembered device per judge device with a code and an event; a
    // device on several events is remembered with the first in event order.
    for (const ConnectedJudge& judge : connectedJudges_) {
        if (!judge.deviceCode || judge.assignedEvents.isEmpty())
            continue;
        document.rememberedJudgeDevices.push_back({*judge.deviceCode, sortedEvents(judge.assignedEvents).first()});
    }
    document.coaches = meet_.coaches;
    document.groups = plan_.groups();
    document.sessions = plan_.sessions();
    document.confirmedScores = scoreBook_.logs();
    document.payments = payments_;
    // The finals made, with their values as made, in one order whatever the
    // results' (the same meet writes the same file), and their changes.
    for (const FinalResult& result : finals_.list()) {
        const std::optional<double> made = scoreBook_.madeFinal({result.athleteID, result.apparatus});
        if (!result.isFinalized || !made)
            continue;
        FinalResult kept = result;
        kept.finalScore = *made;
        document.madeFinals.push_back(kept);
    }
    std::sort(document.madeFinals.begin(), document.madeFinals.end(), [](const FinalResult& a, const FinalResult& b) {
        if (a.athleteID != b.athleteID)
            return a.athleteID < b.athleteID;
        return int(a.apparatus) < int(b.apparatus);
    });
    document.finalChanges = scoreBook_.finalChanges();
    // The order of arrival, with the questions open and the choices made.
    document.scoreOrder = scoreBook_.order();
    document.documentVersion = MeetDocument::kCurrentVersion;
    // The meet's place, dates and federation, so a reopened meet keeps them.
    document.location = meet_.location;
    document.hostGym = meet_.hostGym;
    document.endDate = meet_.endDate;
    document.federation = meet_.federation;
    return document;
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

bool HostController::holdSameMeet(const MeetDocument& a, const MeetDocument& b)
{
    return a.id == b.id && a.name == b.name && a.createdAt == b.createdAt && a.phase == b.phase
        && a.program == b.program && a.events == b.events && a.documentVersion == b.documentVersion
        && a.location == b.location && a.hostGym == b.hostGym && a.endDate == b.endDate
        && a.federation == b.federation && a.ageDivisions == b.ageDivisions
        && a.judges == b.judges && a.coaches == b.coaches && a.groups == b.groups && a.payments == b.payments
        && sameStoredForm(a.athletes, b.athletes)
        && sameStoredForm(a.sessions, b.sessions) && sameStoredForm(a.confirmedScores, b.confirmedScores)
        && sameMadeFinals(a.madeFinals, b.madeFinals) && a.finalChanges == b.finalChanges
        // Of the order of arrival, the questions and the choices: the rest
        // follows the entries and the devices heard.
        && sameStoredForm(a.scoreOrder.questions, b.scoreOrder.questions)
        && sameStoredForm(a.scoreOrder.choices, b.scoreOrder.choices);
}

bool HostController::hasUnsavedChanges() const
{
    if (isDemoMode_)
        return false;
    return !holdSameMeet(buildMeetDocument(), savedDocument_);
}

void HostController::markDocumentSaved(const MeetDocument& document)
{
    // A late save of a meet that is no longer the host's marks nothing.
    if (document.id != meet_.id)
        return;
    savedDocument_ = document;
    // An ended meet saved as it stands needs its restore files no more (the
    // next start offers nothing); one changed while it was written keeps them.
    if (meet_.phase == MeetPhase::completed && !endedMeetIsUnsaved()
        && (autosaver_.snapshotIsOwn() || autosaver_.probeSnapshot().meetID == meet_.id)) {
        autosaver_.clearSnapshot();
        logLine(QStringLiteral("🗑️ Ended meet saved as a project: its restore snapshot removed"));
    }
}

void HostController::projectFileReplaced(const MeetDocument& document)
{
    savedDocument_ = document.id == meet_.id ? document : MeetDocument{};
}

qsizetype HostController::scoreCount(const QList<ScoreLog>& logs)
{
    return std::count_if(logs.cbegin(), logs.cend(),
                         [](const ScoreLog& log) { return log.kind != ScoreEntryKind::scratch; });
}

qsizetype HostController::savedProjectScoreCount() const
{
    return savedDocument_.id == meet_.id ? scoreCount(savedDocument_.confirmedScores) : 0;
}

bool HostController::saveProjectFile(const MeetDocument& document, const QString& path)
{
    if (isSavingProject_)
        return false;
    isSavingProject_ = true;
    Q_EMIT isSavingProjectChanged();
    // The document holds the meet as it stood when it was taken: what the
    // director changes while it is written stays unsaved.
    background_.run<std::optional<QString>>(
        [document, path] { return MeetDocumentStore::shared().save(document, path); },
        [this, document](std::optional<QString> error) {
            if (!error)
                markDocumentSaved(document);
            isSavingProject_ = false;
            Q_EMIT isSavingProjectChanged();
            Q_EMIT projectFileSaved(document, error);
        });
    return true;
}

} // namespace corvexa
