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
// The question before START MEET: what it starts, and, after END MEET, the
// session it takes up again with its groups still to compete.
QString startMeetQuestionText(const HostController& host);
// The question before END MEET: what it does, the running session's groups
// that have not competed (and how the rest can still be run), and the
// finals that wait for a second score.
QString endMeetQuestionText(const HostController& host);

} // namespace corvexa
