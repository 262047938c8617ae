// The meet document that the Save Project command writes: the meet's setup
// and everything scored so far, as the host holds it at this moment; and
// whether the meet holds changes that no saved project has.

#include "host/HostController.h"

#include <QCryptographicHash>

#include "model/Log.h"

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
    document.athletes = athletes_;
    document.judges = meet_.judges;
    // One remembered device per judge device with a code and an event; a
    // device on several events is remembered with the first in event order.
    for (const ConnectedJudge& judge : connectedJudges_) {
        if (!judge.deviceCode || judge.assignedEvents.isEmpty())
            continue;
        document.rememberedJudgeDevices.push_back({*judge.deviceCode, sortedEvents(judge.assignedEvents).first()});
    }
    document.coaches = meet_.coaches;
    document.groups = persistentGroups_;
    document.sessions = sessions_;
    document.confirmedScores = scoreLogs();
    document.payments = payments_;
    document.documentVersion = MeetDocument::kCurrentVersion;
    // The meet's place, dates and federation, so a reopened meet keeps them.
    document.location = meet_.location;
    document.hostGym = meet_.hostGym;
    document.endDate = meet_.endDate;
    document.federation = meet_.federation;
    return document;
}

QByteArray HostController::savedStateDigest(MeetDocument document)
{
    document.lastModified = 0;
    document.rememberedJudgeDevices.clear();
    return QCryptographicHash::hash(encodeText(document), QCryptographicHash::Sha256);
}

bool HostController::hasUnsavedChanges() const
{
    if (isDemoMode_)
        return false;
    return savedStateDigest(buildMeetDocument()) != savedStateDigest_;
}

void HostController::markDocumentSaved(const MeetDocument& document)
{
    savedStateDigest_ = savedStateDigest(document);
}

} // namespace corvexa
