#pragma once
// The host's live record of one judge device. It lives only in memory.

#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

#include "model/EventType.h"
#include "model/MeetEnums.h"
#include "model/Peer.h"
#include "model/ScoreLog.h"

namespace corvexa {

struct ConnectedJudge {
    QUuid id; // sent to the device as the judgeID of its assignment
    std::optional<Peer> peerID; // the device's link peer while one is known
    QString deviceName; // the peer's display name
    std::optional<QString> deviceCode;
    QUuid meetID;
    QSet<EventType> assignedEvents;
    std::optional<QString> judgeLabel;
    bool isOnline = false;
    std::optional<QUuid> currentAthleteID;
    std::optional<JudgeSlot> selectedJudgeSlot;
    std::optional<BatteryState> batteryState;
};

} // namespace corvexa
