#pragma once
// What the questions about the meet's day say, shared by the dashboard, the
// sessions list and the groups editor: the names of groups and sessions, the
// finals still waiting for a second score, and the texts of START MEET and
// END MEET.

#include <QList>
#include <QString>
#include <QStringList>

#include "model/PersistentGroup.h"

namespace corvexa {

class HostController;

// “A”, “A” and “B”, “A”, “B” and “C”.
QString quotedNames(const QStringList& names);
// The groups' names so.
QString quotedGroupNames(const QList<PersistentGroup>& groups);
// The finals waiting for a second score, "Ada Lind on Vault, …", the first
// `most` of them and how many more; empty when none waits.
QString waitingFinalsText(const HostController& host, int most = 8);
// The question before START MEET: what it starts (after END MEET, the
// session it takes up again with its groups still to compete; a session
// confirmed and never deployed, which it deploys first), and the events
// short of a second judge device.
QString startMeetQuestionText(const HostController& host);
// Its Start button: "Deploy and Start" when it deploys a confirmed session first.
QString startMeetButtonText(const HostController& host);
// The events with fewer than two judge devices, named with how many they
// have, and why that matters; empty when every event has two.
QString shortOfJudgesText(const HostController& host);
// The question before END MEET: what it does, the running session's groups
// that have not competed (and how the rest can still be run), the finals
// that wait for a second score, and the questions of which entry counts
// still open (how many of each device on each event).
QString endMeetQuestionText(const HostController& host);

} // namespace corvexa
