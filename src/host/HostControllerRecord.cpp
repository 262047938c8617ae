// The meet's one record as the restore snapshot and the saved project both
// keep it, read from the host and given back to it by one path: what the
// judges' link is in the middle of (the finalizes waiting, each device's
// place, the devices removed) and the judge devices. A Resume and an opened
// project both take it here, so neither changes what the director or a
// tablet sees.

#include "host/HostController.h"

namespace corvexa {

MeetLinkRecord HostController::linkRecord() const
{
    MeetLinkRecord record;
    scoreBook_.exportLinkTo(record);
    record.judgePlaces = judgePlaces_.forSnapshot();
    record.removedDevices = QStringList(removedDevices_.cbegin(), removedDevices_.cend());
    record.removedDevices.sort();
    return record;
}

void HostController::takeLinkRecord(const MeetLinkRecord& record)
{
    // The score book holds the finalizes waiting and the clocks already
    // (taken with its logs); the devices removed may change nothing still.
    removedDevices_ = QSet<QString>(record.removedDevices.cbegin(), record.removedDevices.cend());
    // The judge ids and places the devices held go on being theirs (a file
    // that kept no places shows them in the entries).
    grantFromMeetState();
    if (record.judgePlaces.isEmpty()) {
        placesFromMeetState();
    } else {
        judgePlaces_.restore(record.judgePlaces);
        placesOfEntriesWhereFree();
    }
    // A finalize that waits across the restart or the reopening has waited
    // long enough: the director hears of it at once, as of every condition
    // the meet holds.
    for (const AthleteEventKey& key : scoreBook_.waiting())
        finalsTold_.insert(key);
    noteLastingNoticesMayHaveChanged();
}

QList<ConnectedJudgeSnapshot> HostController::keptJudgeDevices(Date now) const
{
    QList<ConnectedJudgeSnapshot> kept;
    kept.reserve(connectedJudges_.size());
    for (const ConnectedJudge& judge : connectedJudges_)
        kept.push_back(ConnectedJudgeSnapshot::of(judge, now));
    return kept;
}

QList<ConnectedJudge> HostController::judgeDevicesOfRecord(const QList<ConnectedJudgeSnapshot>& kept,
                                                           const QHash<QString, ConnectedJudge>& liveByCode,
                                                           const QHash<QString, QList<EventType>>& remembered) const
{
    QList<ConnectedJudge> judges;
    judges.reserve(kept.size());
    for (const ConnectedJudgeSnapshot& judge : kept)
        judges.push_back(restoredConnectedJudge(judge, liveByCode, remembered));
    return judges;
}

} // namespace corvexa
