// The meet document that the Save Project command writes: the meet's setup
// and everything scored so far, as the host holds it at this moment; and its
// writing as a project file (what it leaves unsaved is SavedProject's).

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
    // One remembered device per judge device with a code and an event (for
    // an older build); a device on several events is remembered with the
    // first in event order. The devices whole, as the snapshot keeps them.
    for (const ConnectedJudge& judge : connectedJudges_) {
        if (!judge.deviceCode || judge.assignedEvents.isEmpty())
            continue;
        document.rememberedJudgeDevices.push_back({*judge.deviceCode, sortedEvents(judge.assignedEvents).first()});
    }
    document.judgeDevices = keptJudgeDevices(document.lastModified);
    // What the link is in the middle of, as the snapshot keeps it.
    static_cast<MeetLinkRecord&>(document) = linkRecord();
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
                savedProject_.markSaved(document);
            isSavingProject_ = false;
            Q_EMIT isSavingProjectChanged();
            Q_EMIT projectFileSaved(document, error);
        });
    return true;
}

} // namespace corvexa
