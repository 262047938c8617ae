/*
 * Words the questions asked before a meet starts or ends, reading the host's state without
 * changing it. Quoted names, waiting finals and events short of judges each become a phrase, and
 * the two question functions build paragraphs around those phrases. An empty phrase for the finals
 * or the judges tells the question to leave that paragraph out. Wordings are looked up first and
 * their numbered places filled afterwards, so the names of athletes, groups and sessions are never
 * part of a lookup key.
 */
#include "ui/MeetDayTexts.h"

#include "host/HostController.h"
#include "model/EventType.h"
#include "model/Texts.h"

namespace corvexa {

QString quotedNames(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted.push_back(QStringLiteral("“") + name + QStringLiteral("”"));
    // No name gives an empty string and one name stands alone; from two on, the last is taken off
    // to follow the "and".
    if (quoted.size() < 2)
        return quoted.join(QString());
    const QString last = quoted.takeLast();
    return quoted.join(QStringLiteral(", ")) + localizedText(QStringLiteral(" and ")) + last;
}

QString quotedGroupNames(const QList<PersistentGroup>& groups)
{
    QStringList names;
    for (const PersistentGroup& group : groups)
        names.push_back(group.name);
    return quotedNames(names);
}

QString waitingFinalsText(const HostController& host, int most)
{
    const QList<AthleteEventKey> waiting = host.waitingFinalizes();
    QStringList items;
    for (const AthleteEventKey& key : waiting) {
        // Stops at the limit, while the full list is kept for counting the rest below.
        if (items.size() == most)
            break;
        // A final can outlast its athlete's place on the roster; it is still listed, under a
        // general wording, so the count stays right.
        const Athlete* athlete = host.roster().find(key.athleteID);
        const QString name = athlete ? athlete->firstName + QLatin1Char(' ') + athlete->lastName
                                     : localizedText(QStringLiteral("an athlete no longer on the roster"));
        // Both values go into one arg call, which fills the places in a single pass, so a "%2"
        // inside a name stays as typed.
        items.push_back(localizedText(QStringLiteral("%1 on %2")).arg(name, localizedText(displayName(key.event))));
    }
    QString text = items.join(QStringLiteral(", "));
    // With 10 finals waiting and a limit of 8, this adds " and 2 more".
    if (waiting.size() > items.size())
        text += localizedText(QStringLiteral(" and %1 more")).arg(waiting.size() - items.size());
    return text;
}

QString shortOfJudgesText(const HostController& host)
{
    QStringList events;
    for (EventType event : host.eventsShortOfJudges()) {
        const int devices = host.judgeDevicesInPlace(event, false);
        const QString name = localizedText(displayName(event));
        // Every count but 0 is worded as one, which relies on the list holding just events with
        // fewer than two devices.
        events.push_back(devices == 0 ? localizedText(QStringLiteral("%1 (none)")).arg(name)
                                      : localizedText(QStringLiteral("%1 (one)")).arg(name));
    }
    // The caller tests for this empty text; it also keeps takeLast below from running on an empty
    // list.
    if (events.isEmpty())
        return {};
    const QString last = events.takeLast();
    const QString named =
        events.isEmpty() ? last : events.join(QStringLiteral(", ")) + localizedText(QStringLiteral(" and ")) + last;
    return localizedText(QStringLiteral("Fewer than two judge devices on %1: every final waits for a second judge's "
                                        "score, so none is made there until a second device judges the event."))
        .arg(named);
}

QString startMeetQuestionText(const HostController& host)
{
    const MeetDay day = host.meetDay();
    QString text;
    // A session to take up again comes before a confirmed one, and is described by its remaining
    // groups, not by all it has.
    if (const std::optional<MeetSession> resumed = day.resumedByStart()) {
        text = localizedText(QStringLiteral("“%1” goes on where END MEET stopped it: %2 still to compete. Judges will "
                                            "start scoring its released groups. Start the meet now?"))
                   .arg(resumed->name, quotedGroupNames(day.remainderOf(resumed->id).groups));
    } else if (const std::optional<MeetSession> confirmed = day.deployedByStart()) {
        text = localizedText(QStringLiteral("“%1” is confirmed but not deployed. START MEET deploys it, and judges "
                                            "start scoring its groups %2. Deploy it and start the meet now?"))
                   .arg(confirmed->name, quotedGroupNames(confirmed->groups));
    } else {
        text = localizedText(QStringLiteral("confirm_start_meet_message"));
    }
    // An event short of a second judge device makes no final: said before
    // the meet, not at its first finalize.
    if (const QString short_ = shortOfJudgesText(host); !short_.isEmpty())
        text = short_ + QStringLiteral("\n\n") + text;
    return text;
}

QString startMeetButtonText(const HostController& host)
{
    return localizedText(host.meetDay().deployedByStart() ? QStringLiteral("Deploy and Start") : QStringLiteral("Start"));
}

// Gathers paragraphs in a fixed order: groups left, finals waiting, open questions, then the
// closing question. The first three appear only when they have something to tell.
QString endMeetQuestionText(const HostController& host)
{
    QStringList paragraphs;
    if (const std::optional<MeetSession> running = host.meetDay().runningSession()) {
        // The number of groups left also picks the verb: one group "has", two or more "have" not
        // competed.
        const SessionRemainder rest = host.remainderOfSession(running->id);
        if (!rest.isEmpty())
            paragraphs.push_back(
                localizedText(QStringLiteral("%1 of “%2” %3 not competed on every event. The rest of the session can "
                                             "still be run: START MEET takes it up again, or its athletes who have "
                                             "not competed can be put into a new session."))
                    .arg(quotedGroupNames(rest.groups), running->name,
                         localizedText(rest.groups.size() == 1 ? QStringLiteral("has") : QStringLiteral("have"))));
    }
    if (const QString waiting = waitingFinalsText(host); !waiting.isEmpty())
        paragraphs.push_back(localizedText(QStringLiteral("These finals wait for a second judge's score and are not "
                                                          "made if the meet ends now: %1."))
                                 .arg(waiting));
    // The questions of which entry counts still open, by device and event.
    const ScoreQuestionStore& open = host.scoreBook().openQuestions();
    if (!open.isEmpty()) {
        QStringList cards;
        // One entry for each device and event, with its number of open questions, such as "3 from"
        // a device "on" an event. The count is made a string because the arg call with several
        // values takes strings only.
        for (const auto& [device, event] : open.groups())
            cards.push_back(localizedText(QStringLiteral("%1 from %2 on %3"))
                                .arg(QString::number(open.countOf({device, event})), device, displayName(event)));
        paragraphs.push_back(localizedText(QStringLiteral("These questions of which entry counts are still open: %1. "
                                                          "What stands counts until you choose, also after the meet "
                                                          "ends."))
                                 .arg(cards.join(QStringLiteral(", "))));
    }
    // Added whatever came before, so the list is never empty and the text ends with the question
    // itself.
    paragraphs.push_back(localizedText(QStringLiteral("confirm_end_meet_message")));
    return paragraphs.join(QStringLiteral("\n\n"));
}

} // namespace corvexa
