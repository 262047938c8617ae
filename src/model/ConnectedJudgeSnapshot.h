#pragma once
// A judge device as the restore snapshot keeps it.

#include <QList>
#include <QString>
#include <QUuid>

#include "model/Clock.h"
#include "model/ConnectedJudge.h"
#include "model/EventType.h"
#include "model/Json.h"

namespace corvexa {

struct ConnectedJudgeSnapshot {
    QUuid id;
    QString deviceCode; // empty when the device had none
    QString judgeLabel; // empty when the device had none
    QList<EventType> assignedEvents; // in the order the set yields them
    bool isAssigned = false;
    Date lastSeenAt = 0;

    // The snapshot of a live record taken at `lastSeenAt`. The peer, device
    // name, meet, online flag, athlete, slot and battery are not kept.
    static ConnectedJudgeSnapshot of(const ConnectedJudge& judge, Date lastSeenAt);
};

template <>
struct JsonCodec<ConnectedJudgeSnapshot> {
    static Json encode(const ConnectedJudgeSnapshot& v);
    static ConnectedJudgeSnapshot decode(const Json& j, const std::string& path);
};

} // namespace corvexa
