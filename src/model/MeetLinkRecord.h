#pragma once
// What the judges' link is in the middle of, as the restore snapshot and the
// saved project both keep it: the finalizes that wait for a partner's score,
// the judge places each device holds, what the host knows of the devices'
// clocks and the devices the director removed. One codec writes and reads
// these keys for both files, so a Resume and a reopened project bring back
// the same link.
//
// Each key is written only when it holds anything, and reads as empty when
// absent or null: a file of an older build reads as before, and an older
// build reads past the keys.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "model/Json.h"
#include "model/JudgeClocks.h"
#include "model/ResultRow.h"
#include "model/ScoreChange.h" // the JSON form of AthleteEventKey

namespace corvexa {

struct MeetLinkRecord {
    // The athletes and events whose finalize waits for a partner's score.
    QList<AthleteEventKey> waitingFinalizes;
    // Per event raw value, the device codes holding its judge places, slot
    // A's then slot B's (an empty text for a free place).
    QMap<QString, QStringList> judgePlaces;
    // The readings of each judge device's clock.
    JudgeClocks judgeClocks;
    // The codes of the devices the director removed and has not assigned
    // since, in text order: they may change nothing.
    QStringList removedDevices;
};

// Writes the keys "waitingFinalizes", "judgePlaces", "judgeClocks" and
// "removedDevices", in that order, each only when not empty.
void writeLinkRecord(ObjectWriter& writer, const MeetLinkRecord& record);
// Reads them; an absent or null key is empty.
void readLinkRecord(const ObjectReader& reader, MeetLinkRecord& record);

} // namespace corvexa
