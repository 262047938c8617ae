// Meet documents and athlete records: loading a saved meet into the live
// host, and checking and saving one athlete (required fields, unique bib and
// federation id).
//
// Federation ids are compared ignoring letter case and surrounding white
// space, and stored trimmed: " usag-12 " and "USAG-12" are one member.

#include "host/HostController.h"

#include "model/Log.h"
#include "model/MeetDocumentStore.h"

namespace corvexa {

namespace {

// Every athlete and event of the meet whose entries give a score above 0,
// as finalized results at that score.
QList<FinalResult> scoredFinals(const QList<Athlete>& athletes, const QList<EventType>& events, const ScoreBook& book)
{
    QList<FinalResult> finals;
    for (const Athlete& athlete : athletes)
        for (EventType event : events) {
            if (event == EventType::unassigned)
                continue;
            const std::optional<double> score = book.finalScoreOf(athlete.id, event);
            if (!score || !(*score > 0))
                continue;
            FinalResult result;
            result.athleteID = athlete.id;
            result.apparatus = event;
            result.finalScore = *score;
            result.isFinalized = true;
            finals.push_back(result);
        }
    return finals;
}

} // namespace

void HostController::loadDocument(const MeetDocument& document)
{
    noteMeetLoaded();
    logItems(QStringLiteral("📦 DOC judges:"), QString::number(document.judges.size()));
    logLine(QStringLiteral("LOADING DOCUMENT NOW"));
    // The meet header, with its place, dates and federation as saved.
    Meet meet;
    meet.id = document.id;
    meet.name = document.name;
    meet.lifecycle = MeetLifecycle::draft;
    meet.phase = document.phase;
    meet.location = document.location;
    meet.hostGym = document.hostGym;
    meet.startDate = document.createdAt;
    meet.endDate = document.endDate;
    meet.program = document.program;
    meet.events = document.events.isEmpty() ? defaultEvents(document.program) : document.events;
    meet.federation = document.federation;
    // The meet keeps its own judge and coach lists too.
    meet.judges = document.judges;
    meet.coaches = document.coaches;
    setMeet(meet);
    // The event index stays within the meet's events; the document becomes the active one.
    setCurrentEventIndex(meet.events.isEmpty() ? 0 : std::min(currentEventIndex_, int(meet.events.size()) - 1));
    setActiveDocumentID(document.id);
    // Judges, athletes, divisions and sessions as saved.
    setJudges(document.judges);
    setAthletes(document.athletes);
    setAgeDivisions(document.ageDivisions);
    setSessions(document.sessions);
    // The first active session, with its groups when the document holds none;
    // in a meet saved after END MEET no session runs (one still marked active
    // was stopped there, and is deployed again from the sessions list).
    const auto active = std::find_if(document.sessions.cbegin(), document.sessions.cend(),
                                     [](const MeetSession& s) { return s.status == SessionStatus::active; });
    if (active != document.sessions.cend() && meet.phase != MeetPhase::completed && meet.phase != MeetPhase::locked) {
        setActiveSessionID(active->id);
        setPersistentGroups(document.groups.isEmpty() ? active->groups : document.groups);
    } else {
        setActiveSessionID(std::nullopt);
        setPersistentGroups(document.groups);
    }
    // Saved scores count as processed, so a judge resending one does not store
    // it twice; results are rebuilt from them. Nothing of the meet before waits.
    forgetHeldFinalizes();
    setScoreLogs(document.confirmedScores);
    scoreBook_.markLogsProcessed();
    // The finals made in the meet and their changes, as saved, so that a
    // change of one is told as before the project was closed. A document of
    // an older build keeps no mark of them: its results stand on the scores,
    // every athlete and event whose entries give a score above 0 (as that
    // build placed them), and are finals made from then on.
    scoreBook_.setMadeFinals(document.keepsMadeFinals ? document.madeFinals : scoredFinals(roster_.athletes(), meet.events, scoreBook_));
    scoreBook_.setFinalChanges(document.finalChanges);
    // The order the entries reached the host in, the questions still open
    // (what stands counts until the director chooses) and the choices made.
    // A document of an older build keeps none: the entries count as loaded.
    cardChoices_.clear();
    scoreBook_.setOrder(document.scoreOrder);
    setPayments(document.payments);
    rebuildFinalResultsFromLogs();
    // The host's position and the released queues belong to the loaded meet,
    // so judges are never synced with the previous meet's name or queues.
    releasedQueues_.clear();
    seedMissingReleasedQueues();
    const EventType event = hostEventForWorkingGroups();
    CurrentState current;
    current.currentEvent = event;
    current.phase = meet.phase;
    setCurrentState(current);
    BroadcastState board;
    board.meetName = meet.name;
    board.currentEvent = event;
    board.phase = meet.phase;
    setBroadcastState(board);
    // The devices as saved (a document of an older build: the remembered
    // ones), with the online ones taking their records back.
    QList<ConnectedJudge> online;
    QHash<QString, ConnectedJudge> onlineByCode;
    for (const ConnectedJudge& judge : connectedJudges_) {
        if (!judge.isOnline)
            continue;
        online.push_back(judge);
        if (judge.deviceCode && !judge.deviceCode->isEmpty() && !onlineByCode.contains(*judge.deviceCode))
            onlineByCode.insert(*judge.deviceCode, judge);
    }
    QList<ConnectedJudge> judges = judgeDevicesOfRecord(document.judgeDevices, onlineByCode, {});
    for (const RememberedJudgeDevice& device : document.judgeDevices.isEmpty() ? document.rememberedJudgeDevices
                                                                               : QList<RememberedJudgeDevice>{}) {
        ConnectedJudge judge;
        judge.id = QUuid::createUuid();
        judge.deviceName = device.deviceCode;
        judge.deviceCode = device.deviceCode;
        judge.judgeLabel = device.deviceCode;
        judge.meetID = meet.id;
        judge.assignedEvents = {device.apparatus};
        judges.push_back(judge);
    }
    for (const ConnectedJudge& device : online) {
        const auto match = std::find_if(judges.begin(), judges.end(),
                                        [&](const ConnectedJudge& j) { return j.deviceCode == device.deviceCode; });
        if (match == judges.end()) {
            // A device the saved meet had removed is on no event of it: its
            // card says what the host takes from it, nothing.
            ConnectedJudge kept = device;
            if (kept.deviceCode && document.removedDevices.contains(*kept.deviceCode))
                kept.assignedEvents.clear();
            judges.push_back(kept);
            continue;
        }
        match->peerID = device.peerID;
        match->isOnline = true;
        match->deviceName = device.deviceName;
    }
    setConnectedJudges(judges);
    forgetHeldFinalizes();
    refusalsTold_.clear();
    // What the link was in the middle of when the project was saved: the
    // finalizes waiting, the devices' clocks, places and removals (a
    // document of an older build kept none: the places follow the entries).
    scoreBook_.takeLink(document);
    takeLinkRecord(document);
    // The divisions the meet was saved with stay, and so does every
    // athlete's category: the places awarded and published from them hold.
    // Only a document without divisions gets them made, as an import does:
    // the template named by a level, else a Junior and a Senior division.
    if (document.ageDivisions.isEmpty()) {
        autoApplyTemplates();
        makeAutoDivisions();
        recomputeAgeCategories();
    }
    // From here on judges are kept in sync; each one is resynced now.
    logItems(QStringLiteral("📂 Project loaded:"), document.name, QStringLiteral("👥 Athletes:"),
             QString::number(roster_.athletes().size()));
    isReadyToSync_ = true;
    noteReadinessMayHaveChanged();
    resyncAllJudges();
    // The meet is the opened project: nothing of it is unsaved.
    savedProject_.takeCurrent();
}

bool HostController::readProjectFile(const QString& path)
{
    if (isReadingProject_)
        return false;
    isReadingProject_ = true;
    Q_EMIT isReadingProjectChanged();
    background_.run<std::optional<MeetDocument>>([path] { return MeetDocumentStore::shared().load(path); },
                                                 [this, path](std::optional<MeetDocument> document) {
                                                     isReadingProject_ = false;
                                                     Q_EMIT isReadingProjectChanged();
                                                     Q_EMIT projectFileRead(path, document);
                                                 });
    return true;
}

std::optional<HostController::AthleteError> HostController::saveAthlete(const Athlete& edited)
{
    Athlete athlete = edited;
    if (athlete.federationID)
        athlete.federationID = normalizedFederationID(*athlete.federationID);
    // A bib belongs to one athlete only: a new one is refused when another
    // athlete holds it. The bib she already holds never refuses a save of
    // her other fields (a scratch taken back among them), even when an
    // import gave it to another athlete too.
    const Athlete* before = roster_.find(athlete.id);
    const bool bibChanged = !before || before->bibNumber != athlete.bibNumber;
    if (athlete.bibNumber && bibChanged && !roster_.isBibFree(*athlete.bibNumber, athlete.id))
        return AthleteError{AthleteError::duplicateBib,
                            QStringLiteral("This bib number is already assigned to another athlete.")};
    // Under a federation, so does a membership id.
    if (meet_.federation && athlete.federationID && !athlete.federationID->isEmpty()
        && !roster_.isFederationIDFree(*athlete.federationID, athlete.id))
        return AthleteError{AthleteError::duplicateFederationID,
                            rawValue(*meet_.federation) + QStringLiteral(" ID ") + *athlete.federationID
                                + QStringLiteral(" is already assigned to another athlete.")};
    // Only an athlete of the roster is saved; another is ignored.
    const auto it = std::find_if(roster_.athletes().begin(), roster_.athletes().end(), [&](const Athlete& a) { return a.id == athlete.id; });
    if (it == roster_.athletes().end())
        return std::nullopt;
    // A scratch ("Descalificada") takes the scratch's one path, as from the
    // scratch panel: its marker, the journal, her group's rotation.
    const bool scratched = athlete.isScratched;
    athlete.isScratched = it->isScratched;
    *it = athlete;
    Q_EMIT athletesChanged();
    recomputeAgeCategory(athlete.id);
    setScratched(athlete.id, scratched);
    return std::nullopt;
}

void HostController::removeAthletes(const QSet<QUuid>& athleteIDs)
{
    QList<Athlete> kept;
    kept.reserve(roster_.athletes().size());
    for (const Athlete& athlete : std::as_const(roster_.athletes()))
        if (!athleteIDs.contains(athlete.id))
            kept.push_back(athlete);
    if (kept.size() == roster_.athletes().size())
        return;
    setAthletes(kept);
}

std::optional<QString> HostController::validateAthlete(const Athlete& athlete) const
{
    if (athlete.firstName.isEmpty() || athlete.lastName.isEmpty() || athlete.club.isEmpty() || athlete.level.isEmpty())
        return QStringLiteral("Missing required athlete fields.");
    if (!athlete.bibNumber)
        return QStringLiteral("Bib number is required.");
    if (meet_.federation && (!athlete.federationID || athlete.federationID->trimmed().isEmpty()))
        return rawValue(*meet_.federation) + QStringLiteral(" Membership ID is required.");
    return std::nullopt;
}

} // namespace corvexa
