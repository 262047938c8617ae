#pragma once
// What the public results document is made of, and how it is made.

#include <QList>

#include "model/Athlete.h"
#include "model/Clock.h"
#include "model/FinalResult.h"
#include "model/Meet.h"
#include "model/MeetPublicPayload.h"
#include "model/MeetSession.h"
#include "model/ScoreLog.h"

namespace corvexa {

// What the public results document is made of, taken from the host as it
// stands (implicitly shared lists: a cheap copy).
struct PublicDocumentSources {
    Meet meet;
    QList<Athlete> athletes;
    QList<MeetSession> sessions;
    QList<ScoreLog> scoreLogs;
    Date generatedAt = 0;
    QList<FinalResult> finalResults; // the finals the results place (model/AwardRankings.h)
};
// The public results document: the all-around block first, then one block
// per event of the meet (but unassigned) that has rows. Touches nothing but
// its sources, so a worker thread may make it.
MeetPublicPayload makePublicPayload(const PublicDocumentSources& sources);

} // namespace corvexa
