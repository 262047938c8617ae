// The session report rows: SessionReportsView::buildRows and makeRow.

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <map>

#include "model/Texts.h"
#include "printing/sessions/SessionReportsView.h"

namespace corvexa {

namespace {

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// A text prepared for the report order: composed, as scalar values.
QList<uint> orderKey(const QString& text)
{
    // Composing first makes "e" plus a combining acute equal to the single "é". Whole scalar
    // values matter beyond U+FFFF: as UTF-16 such characters begin with a surrogate from 0xD800 up
    // and would sort before U+E000 to U+FFFF.
    return text.normalized(QString::NormalizationForm_C).toUcs4();
}

// Looks for the first position where the keys differ. When one key is the beginning of the other,
// the shorter comes first, so "Red" sorts before "Red A"; equal keys, two empty ones included,
// give 0.
int compareKeys(const QList<uint>& a, const QList<uint>& b)
{
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (ia == a.end())
        return ib == b.end() ? 0 : -1;
    if (ib == b.end())
        return 1;
    return *ia < *ib ? -1 : 1;
}

bool containsId(const QList<QUuid>& ids, const QUuid& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The position in allEventTypes serves as sort rank and, in makeRow, as map key. A type not in
// that list gives -1, which cannot be turned back into an event.
int eventOrder(EventType event)
{
    return int(allEventTypes().indexOf(event));
}

// Sorts `texts` in report order, stably.
void sortTexts(QStringList& texts)
{
    std::stable_sort(texts.begin(), texts.end(),
                     [](const QString& a, const QString& b) { return compareReportText(a, b) < 0; });
}

// Step 2: by bib (none after every number), then by last name followed
// directly by first name.
QList<Athlete> sortedByBib(QList<Athlete> athletes)
{
    // Holds the name key next to the athlete, so each key is built once instead of at every
    // comparison of the sort.
    struct Keyed {
        int bib;
        QList<uint> name;
        Athlete athlete;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(std::size_t(athletes.size()));
    // A missing bib becomes the largest int, so bibs 7, none, 3 come out as 3, 7, none. Braces
    // evaluate from left to right, so the names are read before the athlete is moved; the move has
    // to stay last.
    for (Athlete& a : athletes)
        keyed.push_back({a.bibNumber.value_or(std::numeric_limits<int>::max()), orderKey(a.lastName + a.firstName),
                         std::move(a)});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.bib != b.bib)
            return a.bib < b.bib;
        return compareKeys(a.name, b.name) < 0;
    });
    QList<Athlete> out;
    out.reserve(athletes.size());
    for (Keyed& k : keyed)
        out.push_back(std::move(k.athlete));
    return out;
}

// Step 7a: the level most of the group's athletes share; ties go to the
// first in report order. "Unknown" when none has a level.
QString groupLevel(const QList<Athlete>& groupAthletes)
{
    // `levels` and `counts` run in parallel: counts.at(i) belongs to levels.at(i).
    QStringList levels;
    QList<int> counts;
    for (const Athlete& a : groupAthletes) {
        if (a.level.isEmpty())
            continue;
        const qsizetype at = levels.indexOf(a.level);
        if (at < 0) {
            levels.push_back(a.level);
            counts.push_back(1);
        } else {
            ++counts[at];
        }
    }
    if (levels.isEmpty())
        return QStringLiteral("Unknown");
    qsizetype best = 0;
    for (qsizetype i = 1; i < levels.size(); ++i) {
        // With "Level 3" and "Level 2" met twice each, in that order, the counts tie and "Level 2"
        // takes over because it sorts first. Without the tie rule the result would depend on the
        // order of the athletes.
        if (counts.at(i) > counts.at(best)
            || (counts.at(i) == counts.at(best) && compareReportText(levels.at(i), levels.at(best)) < 0))
            best = i;
    }
    return levels.at(best);
}

} // namespace

int compareReportText(const QString& a, const QString& b)
{
    return compareKeys(orderKey(a), orderKey(b));
}

QString sessionStartText(Date startTime)
{
    const QLocale locale;
    // Works on the locale's pattern, not on finished text, so the order of day, month and year
    // stays the locale's own. "dddd, MMMM d, yyyy" becomes "MMM d, yyyy".
    QString dateFormat = locale.dateFormat(QLocale::LongFormat);
    // The abbreviated style: the long style without the weekday, with the
    // month's short name.
    dateFormat.remove(QRegularExpression(QStringLiteral("d{4}[,.]?\\s*")));
    dateFormat.replace(QRegularExpression(QStringLiteral("M{4}")), QStringLiteral("MMM"));
    // The short time style, without seconds where the locale shows them.
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    // "HH:mm:ss" becomes "HH:mm"; the separator goes with the seconds so that none is left
    // dangling.
    timeFormat.remove(QRegularExpression(QStringLiteral("[:.]ss?")));
    // Shown in the time zone of the machine, so the same session reads differently on a computer
    // set to another zone.
    const QDateTime local = dateTimeFromDate(startTime).toLocalTime();
    return locale.toString(local.date(), dateFormat.trimmed()) + QStringLiteral(", ")
        + locale.toString(local.time(), timeFormat.trimmed());
}

// Builds one row per session, then orders the rows by start time. Sessions without a start go
// last, and equal or missing starts keep the order of the input.
QList<SessionReportRow> SessionReportsView::buildRows(const QList<MeetSession>& sessions,
                                                      const QList<Athlete>& athletes)
{
    QList<SessionReportRow> rows;
    rows.reserve(sessions.size());
    for (const MeetSession& session : sessions)
        rows.push_back(makeRow(session, athletes));
    std::stable_sort(rows.begin(), rows.end(), [](const SessionReportRow& a, const SessionReportRow& b) {
        // The test of `a` has to come first: for two rows without a start it gives false both
        // ways, as the sort demands. Tested the other way round, each would count as before the
        // other.
        if (!a.startTime)
            return false;
        if (!b.startTime)
            return true;
        return *a.startTime < *b.startTime;
    });
    return rows;
}

// Works in passes that build on each other: the session's athletes in bib order, id counts per
// group, each group's athletes taken from that sorted list, and from those the start assignments
// and the coach start lines.
SessionReportRow SessionReportsView::makeRow(const MeetSession& session, const QList<Athlete>& athletes)
{
    SessionReportRow row;
    row.id = session.id;
    row.name = session.name;
    row.startTime = session.startTime;

    // The session's athletes, each once, by bib then name.
    QList<Athlete> members;
    // Walking the athletes instead of the ids keeps an athlete single when the session lists an id
    // twice, and drops ids that match no athlete.
    for (const Athlete& a : athletes)
        if (containsId(session.athleteIDs, a.id))
            members.push_back(a);
    row.athletes = sortedByBib(std::move(members));
    row.totalAthletes = int(row.athletes.size());

    // Ids counted per group: every entry that is also the session's.
    QList<int> sessionCounts;
    std::map<int, int> eventTotals; // by event order
    for (const PersistentGroup& group : session.groups) {
        // Counts id entries, not athletes: a group listing A, A and B in a session that holds only
        // A counts 2. The start assignments and coach lines below count matched athletes instead.
        int count = 0;
        for (const QUuid& id : group.athleteIDs)
            if (containsId(session.athleteIDs, id))
                ++count;
        sessionCounts.push_back(count);
        // Groups on all-around or unassigned stay out of the event totals but still get their line
        // in the group breakdown. Two groups of 5 and 3 on one event add up to 8.
        if (count > 0 && group.currentEvent != EventType::allAround && group.currentEvent != EventType::unassigned)
            eventTotals[eventOrder(group.currentEvent)] += count;
        if (count > 0)
            row.groupBreakdown.push_back({group.name, count});
    }
    // The map iterates by key, so the events come out in the order of allEventTypes without a
    // sort.
    for (const auto& [order, total] : eventTotals)
        row.eventBreakdown.push_back({QUuid::createUuid(), allEventTypes().at(order), total});

    // Each group's athletes among the sorted session athletes.
    QList<QList<Athlete>> groupAthletes;
    // One list per group, empty ones included, so index g means the same group here and in
    // session.groups. An athlete listed in two groups appears in both lists.
    for (const PersistentGroup& group : session.groups) {
        QList<Athlete> inGroup;
        for (const Athlete& a : row.athletes)
            if (containsId(group.athleteIDs, a.id))
                inGroup.push_back(a);
        groupAthletes.push_back(inGroup);
    }

    // Start assignments, one per group level, in the order first met.
    struct Started {
        QString level;
        EventType event;
        QStringList groupNames;
        QStringList clubs;
        int athleteCount = 0;
    };
    QList<Started> started;
    for (qsizetype g = 0; g < session.groups.size(); ++g) {
        const QList<Athlete>& inGroup = groupAthletes.at(g);
        if (inGroup.isEmpty())
            continue;
        const PersistentGroup& group = session.groups.at(g);
        const QString level = groupLevel(inGroup);
        QStringList clubs;
        for (const Athlete& a : inGroup)
            if (!isBlank(a.club))
                clubs.push_back(a.club);
        auto existing = std::find_if(started.begin(), started.end(),
                                     [&](const Started& s) { return compareReportText(s.level, level) == 0; });
        // A further group of the same level adds its name, clubs and athletes, while the event
        // stays that of the first group. Groups of 5 and 4 at one level give a single entry with 9
        // athletes.
        if (existing != started.end()) {
            existing->groupNames.push_back(group.name);
            existing->clubs += clubs;
            existing->athleteCount += int(inGroup.size());
        } else {
            started.push_back({level, group.currentEvent, {group.name}, clubs, int(inGroup.size())});
        }
    }
    for (Started& s : started) {
        SessionReportRow::StartAssignment assignment;
        assignment.id = QUuid::createUuid();
        assignment.level = s.level;
        assignment.event = s.event;
        assignment.groupNames = s.groupNames;
        sortTexts(assignment.groupNames);
        // Clubs are compared in report order's sense of equality, so two canonically equal
        // spellings count as one club and the first one met is kept.
        for (const QString& club : s.clubs) {
            const bool seen = std::any_of(assignment.clubNames.begin(), assignment.clubNames.end(),
                                          [&](const QString& c) { return compareReportText(c, club) == 0; });
            if (!seen)
                assignment.clubNames.push_back(club);
        }
        sortTexts(assignment.clubNames);
        assignment.athleteCount = s.athleteCount;
        row.startAssignments.push_back(assignment);
    }
    // The levels are already distinct under compareReportText, so no second sort key is needed.
    std::stable_sort(row.startAssignments.begin(), row.startAssignments.end(),
                     [](const SessionReportRow::StartAssignment& a, const SessionReportRow::StartAssignment& b) {
                         return compareReportText(a.level, b.level) < 0;
                     });

    // Coach start lines: athletes per club, level and start event.
    for (qsizetype g = 0; g < session.groups.size(); ++g) {
        // Takes every group's event as it stands, all-around and unassigned included, unlike the
        // event totals above.
        const EventType event = session.groups.at(g).currentEvent;
        for (const Athlete& a : groupAthletes.at(g)) {
            const QString club = isBlank(a.club) ? QStringLiteral("Unknown Club") : a.club;
            const QString level = isBlank(a.level) ? QStringLiteral("Unknown Level") : a.level;
            // Club, level and event together identify a line: three athletes of one club and level
            // on one event and a fourth on another give two lines, with 3 and 1. An athlete in two
            // groups is counted once for each.
            auto line = std::find_if(row.coachStartLines.begin(), row.coachStartLines.end(),
                                     [&](const SessionReportRow::CoachStartLine& l) {
                                         return l.event == event && compareReportText(l.club, club) == 0
                                             && compareReportText(l.level, level) == 0;
                                     });
            if (line != row.coachStartLines.end())
                ++line->athleteCount;
            else
                row.coachStartLines.push_back({QUuid::createUuid(), club, level, event, 1});
        }
    }
    // By club, then level, then the event's place in allEventTypes. The lines reach the screen
    // table and the printed text in this order.
    std::stable_sort(row.coachStartLines.begin(), row.coachStartLines.end(),
                     [](const SessionReportRow::CoachStartLine& a, const SessionReportRow::CoachStartLine& b) {
                         if (const int c = compareReportText(a.club, b.club); c != 0)
                             return c < 0;
                         if (const int c = compareReportText(a.level, b.level); c != 0)
                             return c < 0;
                         return eventOrder(a.event) < eventOrder(b.event);
                     });
    return row;
}

} // namespace corvexa
