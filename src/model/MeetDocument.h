#pragma once
// The meet document: one project file (".cvx") with the meet's setup and
// everything scored so far. Fields added after the first format version are
// optional on read, so older files still load.

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "model/AgeDivision.h"
#include "model/Athlete.h"
#include "model/Clock.h"
#include "model/Coach.h"
#include "model/ConnectedJudgeSnapshot.h"
#include "model/EventType.h"
#include "model/FinalResult.h"
#include "model/Json.h"
#include "model/Judge.h"
#include "model/MeetEnums.h"
#include "model/MeetLinkRecord.h"
#include "model/MeetSession.h"
#include "model/PaymentRecord.h"
#include "model/PersistentGroup.h"
#include "model/RememberedJudgeDevice.h"
#include "model/ScoreChange.h"
#include "model/ScoreLog.h"
#include "model/ScoreQuestion.h"

namespace corvexa {

// With what the judges' link is in the middle of (MeetLinkRecord: the
// finalizes waiting, the judge places, the devices' clocks, the devices
// removed), kept as the restore snapshot keeps it, so that a project saved
// while the meet is live opens as it stood.
struct MeetDocument : MeetLinkRecord {
    // The format version of documents this system builds.
    static constexpr int kCurrentVersion = 3;

    QUuid id;
    QString name;
    Date createdAt = 0;
    Date lastModified = 0;
    MeetPhase phase = MeetPhase::setup;
    GymnasticsProgram program = GymnasticsProgram::wag;
    QList<EventType> events = defaultEvents(GymnasticsProgram::wag);
    QList<AgeDivision> ageDivisions;
    QList<Athlete> athletes;
    QList<Judge> judges;
    QList<RememberedJudgeDevice> rememberedJudgeDevices;
    QList<Coach> coaches;
    QList<PersistentGroup> groups;
    QList<MeetSession> sessions;
    QList<ScoreLog> confirmedScores;
    QList<PaymentRecord> payments;
    // The finals made (finalized) so far, each with its value as made, and
    // every later change of one: a reopened meet tells a change of a final
    // made on an earlier day as it told it then.
    QList<FinalResult> madeFinals;
    QList<FinalChange> finalChanges;
    // False for a document of an older build, which wrote no "madeFinals"
    // (not written: read only).
    bool keepsMadeFinals = true;
    // The host's record of the order in which entries reached it, with the
    // questions still open for the director and the choices made: a
    // reopened meet asks what it asked and keeps what was chosen.
    ScoreOrder scoreOrder;
    // The judge devices as the host held them (identity, label, events), as
    // the restore snapshot keeps them; "rememberedJudgeDevices" goes on
    // holding one event per device for an older build.
    QList<ConnectedJudgeSnapshot> judgeDevices;
    int documentVersion = kCurrentVersion;
    // Written only when the meet has them; absent or null reads as none.
    std::optional<QString> location;
    std::optional<QString> hostGym;
    std::optional<Date> endDate;
    std::optional<FederationType> federation;
};

// Every field is written, lists also when empty, but "scoreOrder", the
// link's keys (MeetLinkRecord) and "judgeDevices", written only when they
// hold anything (a meet without them writes what an older build wrote; an
// older build reads past them). On read: no or null "scoreOrder" is an
// empty order; no or null link keys and "judgeDevices" are empty (the
// devices come from "rememberedJudgeDevices" then); no or null
// "program" is wag; no, null or empty "events" is the program's default
// events (a non-empty list is kept as stored); no or null
// "rememberedJudgeDevices", "coaches", "payments", "madeFinals" and
// "finalChanges" are empty (a document of an older build kept no finals); no or null
// "documentVersion" is 1; no or null "location", "hostGym", "endDate" and
// "federation" are none. Everything else is required.
template <>
struct JsonCodec<MeetDocument> {
    static Json encode(const MeetDocument& v);
    static MeetDocument decode(const Json& j, const std::string& path);
};

} // namespace corvexa
