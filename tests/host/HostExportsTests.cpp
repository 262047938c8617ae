// The athlete and score-audit CSV texts, byte for byte, with the audit's
// integrity line checked against a digest computed here.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QSysInfo>

#include "HostTestSupport.h"
#include "host/CsvExports.h"

using namespace corvexa;
using namespace corvexa::testing;
using namespace Qt::StringLiterals;

namespace {

QUuid uuid(int n)
{
    return QUuid::fromString(u"00000000-0000-0000-0000-%1"_s.arg(n, 12, 10, QLatin1Char('0')));
}

Date utc(int year, int month, int day, int hour, int minute, int second = 0)
{
    return dateFromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc()));
}

Athlete rosterAthlete(int n, const QString& first, const QString& last)
{
    Athlete a;
    a.id = uuid(n);
    a.firstName = first;
    a.lastName = last;
    return a;
}

// Ada with every column filled, a comma in her club and a line break in her
// notes; Bea scratched, with a quote in her name and only a negative bib.
QList<Athlete> exportRoster()
{
    Athlete ada = rosterAthlete(1, u"Ada"_s, u"Lind"_s);
    ada.club = u"North, Side"_s;
    ada.level = u"Level 4"_s;
    ada.age = 9;
    ada.bibNumber = 101;
    ada.federationID = u"US-77"_s;
    ada.group = u"G1"_s;
    ada.heat = u"H2"_s;
    ada.ageCategory = u"4 Junior"_s;
    ada.notes = u"likes beam\nallergic"_s;
    Athlete bea = rosterAthlete(2, u"Bea"_s, u"O\"Neil"_s);
    bea.level = u"XCEL Gold"_s;
    bea.bibNumber = -5;
    bea.isScratched = true;
    return {ada, bea};
}

QString digestOf(const QString& body)
{
    return QString::fromLatin1(QCryptographicHash::hash(body.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The text before the last integrity suffix, and the digest after it.
std::pair<QString, QString> splitAudit(const QString& csv)
{
    const QString suffix = u"\n\n# Integrity SHA256: "_s;
    const qsizetype at = csv.lastIndexOf(suffix);
    return {csv.left(at), csv.mid(at + suffix.size())};
}

} // namespace

TEST(AthletesCsv, GoldenTexts)
{
    struct Case {
        const char* name;
        QList<Athlete> athletes;
        bool withFederationID;
        QString expected;
    } cases[] = {
        {"empty roster", {}, false, u"firstName,lastName,club,level,age,bibNumber,group,heat,ageCategory,notes"_s},
        {"empty roster, federation meet", {}, true,
         u"firstName,lastName,club,level,age,bibNumber,federationID,group,heat,ageCategory,notes"_s},
        {"no federation", exportRoster(), false,
         u"firstName,lastName,club,level,age,bibNumber,group,heat,ageCategory,notes\n"
         u"Ada,Lind,\"North, Side\",Level 4,9,101,G1,H2,4 Junior,\"likes beam\nallergic\"\n"
         u"Bea,\"O\"\"Neil\",,XCEL Gold,,-5,,,,"_s},
        {"federation meet", exportRoster(), true,
         u"firstName,lastName,club,level,age,bibNumber,federationID,group,heat,ageCategory,notes\n"
         u"Ada,Lind,\"North, Side\",Level 4,9,101,US-77,G1,H2,4 Junior,\"likes beam\nallergic\"\n"
         u"Bea,\"O\"\"Neil\",,XCEL Gold,,-5,,,,,"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(athletesCSV(c.athletes, c.withFederationID), c.expected) << c.name;
}

TEST(AthletesCsv, ValuesQuotedOnlyWhenTheyMustBe)
{
    struct Case {
        QString value;
        QString written;
    } cases[] = {
        {u"plain text"_s, u"plain text"_s},
        {u" spaced "_s, u" spaced "_s},
        {u"tab\there"_s, u"tab\there"_s},
        {u""_s, u""_s},
        {u"a,b"_s, u"\"a,b\""_s},
        {u"say \"hi\""_s, u"\"say \"\"hi\"\"\""_s},
        {u"one\r\ntwo"_s, u"\"one\r\ntwo\""_s},
        {u"one\rtwo"_s, u"\"one\rtwo\""_s},
        // Every line-break character, not only CR and LF, is quoted.
        {u"one\vtwo"_s, u"\"one\vtwo\""_s},
        {u"one\ftwo"_s, u"\"one\ftwo\""_s},
        {u"one\u0085two"_s, u"\"one\u0085two\""_s},
        {u"one\u2028two"_s, u"\"one\u2028two\""_s},
        {u"one\u2029two"_s, u"\"one\u2029two\""_s},
        // Text a spreadsheet would run as a formula gets a leading apostrophe.
        {u"=1+1"_s, u"'=1+1"_s},
        {u"+1+1"_s, u"'+1+1"_s},
        {u"-2+3"_s, u"'-2+3"_s},
        {u"@SUM(A1)"_s, u"'@SUM(A1)"_s},
        {u"\tcmd"_s, u"'\tcmd"_s},
        {u"\rcmd"_s, u"\"'\rcmd\""_s},
        {u"=HYPERLINK(\"http://x\",\"y\")"_s, u"\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""_s},
        // Apostrophes before such a start get one more, so reading takes one away.
        {u"'=1"_s, u"''=1"_s},
        {u"'quoted"_s, u"'quoted"_s},
        {u"a=b"_s, u"a=b"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(csvValue(c.value), c.written) << c.value.toStdString();
}

// Names, clubs and notes that would run as formulas are written as text in
// every cell; numbers stay numbers (a negative bib or age too).
TEST(AthletesCsv, TextCellsAreFormulaSafeAndNumbersStayNumbers)
{
    Athlete a = rosterAthlete(3, u"=HYPERLINK(\"http://x\",\"y\")"_s, u"+1+1"_s);
    a.club = u"-2+3"_s;
    a.level = u"@SUM(A1)"_s;
    a.age = -4;
    a.bibNumber = -7;
    a.federationID = u"=ID"_s;
    a.group = u"+G"_s;
    a.heat = u"-H"_s;
    a.ageCategory = u"@C"_s;
    a.notes = u"=cmd|' /C calc'!A0"_s;
    EXPECT_EQ(athletesCSV({a}, true).split(u'\n').value(1),
              u"\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",'+1+1,'-2+3,'@SUM(A1),-4,-7,'=ID,'+G,'-H,'@C,'=cmd|' /C calc'!A0"_s);
}

TEST(AthletesCsv, HostExportFollowsTheMeetFederation)
{
    resetHostEnvironment();
    auto host = makeHost();
    host->setAthletes(exportRoster());
    EXPECT_EQ(host->makeAthletesCSV(), athletesCSV(exportRoster(), false));
    Meet meet = host->meet();
    meet.federation = FederationType::usag;
    host->setMeet(meet);
    EXPECT_EQ(host->makeAthletesCSV(), athletesCSV(exportRoster(), true));
}

TEST(ScoreAuditCsv, GoldenText)
{
    Judge unnamed{uuid(11), QString(), {}, {}, EventType::beam, JudgeSlot::A};
    Judge maria{uuid(12), u"Maria Lopez"_s, {}, {}, EventType::beam, JudgeSlot::A};
    Judge tom{uuid(13), u"Tom, Jr"_s, {}, {}, EventType::vault, JudgeSlot::B};
    Judge vaultA{uuid(14), u"Vera"_s, {}, {}, EventType::vault, JudgeSlot::A};

    const Date t0 = utc(2025, 3, 8, 1, 0);
    ScoreLog ada; // taken first by the host, a minute after its tablet's stamp
    ada.athleteID = uuid(1);
    ada.apparatus = EventType::beam;
    ada.value = 9.25;
    ada.submittedAt = t0 + 100;
    ada.judgeSlot = JudgeSlot::A;
    ada.deviceID = u"JUDGE-1"_s;
    ada.receivedAt = t0 + 160;
    ScoreLog bea; // stamped earliest by its tablet, taken after Ada's; corrected
    bea.athleteID = uuid(2);
    bea.apparatus = EventType::vault;
    bea.value = 8.9;
    bea.submittedAt = t0 + 50;
    bea.isCorrected = true;
    bea.correctedValue = 9.1;
    bea.correctedAt = t0 + 200;
    bea.correctionReason = u"wrong \"key\", fixed"_s;
    bea.judgeSlot = JudgeSlot::B;
    bea.deviceID = u"dev,2"_s;
    ScoreLog removed; // athlete gone, no seat
    removed.athleteID = uuid(99);
    removed.apparatus = EventType::beam;
    removed.value = 0.05;
    removed.kind = ScoreEntryKind::neutralDeduction;
    removed.submittedAt = t0 + 100;
    ScoreLog scratch; // a seat nobody sits on; a corrected value without the mark
    scratch.athleteID = uuid(1);
    scratch.apparatus = EventType::parallelBars;
    scratch.kind = ScoreEntryKind::scratch;
    scratch.submittedAt = utc(2025, 3, 8, 18, 40); // past midnight at +05:30
    scratch.correctedValue = 0.5;
    scratch.judgeSlot = JudgeSlot::B;
    scratch.deviceID = u"HOST-PC"_s;

    ScoreAuditSources sources;
    sources.meetName = u"Spring Open"_s;
    sources.judges = {unnamed, maria, tom, vaultA};
    Athlete again = exportRoster().first(); // a later record with Ada's id: the first one names her
    again.firstName = u"Other"_s;
    sources.athletes = exportRoster() + QList<Athlete>{again};
    sources.logs = {ada, bea, removed, scratch};
    sources.generatedAt = QDateTime(QDate(2025, 3, 8), QTime(14, 5, 9), QTimeZone::utc());
    sources.hostName = u"judge-hall-pc"_s;
    sources.timeZone = QTimeZone(5 * 3600 + 30 * 60);

    const QString body = u"# Corvexa Score Audit\n"
                         u"# Meet: Spring Open\n"
                         u"# Location: N/A\n"
                         u"# Generated at (UTC): 2025-03-08 14:05:09\n"
                         u"# Generated by: Corvexa Host\n"
                         u"# Host Machine: judge-hall-pc\n"
                         u"\n"
                         u"Athlete,Judge,JudgeDevice,Kind,Event,Original,Corrected,Edited,Reason,Time,TabletTime\n"
                         u"Ada Lind,Maria Lopez,JUDGE-1,normal,BEAM,9.250,,NO,\"\",06:32 AM,06:31 AM\n"
                         u"\"Bea O\"\"Neil\",\"Tom, Jr\",\"dev,2\",normal,VAULT,8.900,9.100,YES,\"wrong \"\"key\"\", fixed\",06:33 AM,06:33 AM\n"
                         u"Unknown,?,,neutralDeduction,BEAM,0.050,,NO,\"\",06:31 AM,06:31 AM\n"
                         u"Ada Lind,B,HOST-PC,scratch,PARALLELBARS,0.000,0.500,NO,\"\",12:10 AM,12:10 AM"_s;
    const QString csv = scoreAuditCSV(sources);
    EXPECT_EQ(csv, body + u"\n\n# Integrity SHA256: "_s + digestOf(body));

    // The digest covers exactly the text above the integrity line: any change
    // to it, a line ending included, gives another digest.
    const auto [covered, digest] = splitAudit(csv);
    EXPECT_EQ(covered, body);
    EXPECT_EQ(digest.size(), 64);
    EXPECT_NE(digestOf(covered + u'\n'), digest);
    EXPECT_NE(digestOf(QString(covered).replace(u"9.250"_s, u"9.251"_s)), digest);
}

TEST(ScoreAuditCsv, HeaderOnlyAndLocations)
{
    struct Case {
        std::optional<QString> location;
        QString shown;
        QString line = {}; // the whole line, when not "# Location: " and what is shown
    } cases[] = {
        {std::nullopt, u"N/A"_s},
        {u""_s, u"N/A"_s},
        {u"  "_s, u"  "_s},
        // A comma would start a cell of its own: the line is one quoted cell.
        {u"Hall 2, Springfield"_s, u"Hall 2, Springfield"_s, u"\"# Location: Hall 2, Springfield\""_s},
    };
    for (const Case& c : cases) {
        ScoreAuditSources sources;
        sources.meetName = u"Meet"_s;
        sources.location = c.location;
        sources.generatedAt = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), QTimeZone::utc());
        sources.hostName = u"pc"_s;
        sources.timeZone = QTimeZone::utc();
        const QString body = u"# Corvexa Score Audit\n# Meet: Meet\n"_s
            + (c.line.isEmpty() ? u"# Location: "_s + c.shown : c.line)
            + u"\n# Generated at (UTC): 2024-12-31 23:59:59\n# Generated by: Corvexa Host\n# Host Machine: pc\n\n"
              u"Athlete,Judge,JudgeDevice,Kind,Event,Original,Corrected,Edited,Reason,Time,TabletTime"_s;
        EXPECT_EQ(scoreAuditCSV(sources), body + u"\n\n# Integrity SHA256: "_s + digestOf(body)) << c.shown.toStdString();
    }
}

// A meet, place or machine name with a comma stays one cell of the comment
// line that starts with "#"; athletes, judges, devices and reasons that would
// run as formulas are written as text; values stay numbers.
TEST(ScoreAuditCsv, NoCellRunsAsAFormula)
{
    ScoreLog log;
    log.athleteID = uuid(4);
    log.apparatus = EventType::floor;
    log.value = -0.3;
    log.kind = ScoreEntryKind::neutralDeduction;
    log.submittedAt = utc(2025, 3, 8, 1, 0);
    log.correctionReason = u"=1+1"_s;
    log.judgeSlot = JudgeSlot::A;
    log.deviceID = u"@dev"_s;
    ScoreAuditSources sources;
    sources.meetName = u"Spring Open,=1+1"_s;
    sources.location = u"Hall \"2\",+3"_s;
    sources.judges = {Judge{uuid(12), u"-Maria"_s, {}, {}, EventType::floor, JudgeSlot::A}};
    sources.athletes = {rosterAthlete(4, u"=Ada"_s, u"Lind"_s)};
    sources.logs = {log};
    sources.generatedAt = QDateTime(QDate(2025, 3, 8), QTime(14, 5, 9), QTimeZone::utc());
    sources.hostName = u"pc,=2"_s;
    sources.timeZone = QTimeZone::utc();
    const QStringList lines = splitAudit(scoreAuditCSV(sources)).first.split(u'\n');
    EXPECT_EQ(lines.value(1), u"\"# Meet: Spring Open,=1+1\""_s);
    EXPECT_EQ(lines.value(2), u"\"# Location: Hall \"\"2\"\",+3\""_s);
    EXPECT_EQ(lines.value(5), u"\"# Host Machine: pc,=2\""_s);
    EXPECT_EQ(lines.value(8), u"'=Ada Lind,'-Maria,'@dev,neutralDeduction,FLOOR,-0.300,,NO,\"'=1+1\",01:00 AM,01:00 AM"_s);
}

TEST(ScoreAuditCsv, HostExportStampsNowAndThisMachine)
{
    resetHostEnvironment();
    auto host = makeHost();
    Clock::setNowForTesting([] { return QDateTime(QDate(2025, 6, 1), QTime(10, 0, 0), QTimeZone(7200)); });
    const QString csv = host->makeScoreAuditCSV();
    Clock::setNowForTesting({});

    const QStringList lines = csv.split(u'\n');
    EXPECT_EQ(lines.value(1), u"# Meet: Spring Open"_s);
    EXPECT_EQ(lines.value(3), u"# Generated at (UTC): 2025-06-01 08:00:00"_s);
    EXPECT_EQ(lines.value(5), u"# Host Machine: "_s + QSysInfo::machineHostName());
    const auto [covered, digest] = splitAudit(csv);
    EXPECT_EQ(digest, digestOf(covered));
}

// Every question of which entry counts leaves a row: the director's choices
// (a changed one says so) with when each entry reached the host to the
// second, a question a later entry settled, and one still open. An entry a
// choice put in its place is listed at the time of the choice, so the Time
// column follows the host's order.
TEST(ScoreAuditCsv, EveryQuestionLeavesARowWithArrivalsToTheSecond)
{
    const Date t0 = utc(2025, 3, 8, 10, 0);
    const auto entry = [&](int id, int athlete, const QString& device, double value, Date received) {
        ScoreLog e;
        e.id = uuid(id);
        e.athleteID = uuid(athlete);
        e.apparatus = EventType::beam;
        e.value = value;
        e.submittedAt = received - 5;
        e.receivedAt = received;
        e.judgeSlot = JudgeSlot::B;
        e.deviceID = device;
        return e;
    };
    const ScoreLog spare = entry(20, 1, u"SPARE"_s, 8.4, t0 + 13);      // stood, 10:00:13
    const ScoreLog asked = entry(21, 1, u"BEAM2"_s, 9.0, t0 + 47);      // asked, 10:00:47
    const ScoreLog other = entry(22, 2, u"SPARE"_s, 8.8, t0 + 60);      // counts, Bea
    const ScoreLog settledOne = entry(23, 2, u"BEAM2"_s, 9.3, t0 + 61); // settled by `later`
    const ScoreLog later = entry(24, 2, u"SPARE"_s, 8.9, t0 + 120);
    const ScoreLog open = entry(25, 3, u"BEAM2"_s, 9.6, t0 + 62);
    const ScoreLog openStanding = entry(26, 3, u"SPARE"_s, 8.1, t0 + 30);

    ScoreChoice counted{asked, spare, true, t0 + 600};        // 10:10:00
    ScoreChoice kept{asked, spare, false, t0 + 660};          // changed at 10:11:00
    ScoreChoice countedAgain{asked, spare, true, t0 + 720};   // changed again at 10:12:00
    ScoreChoice settled{settledOne, other, false, t0 + 120, later.id};
    ScoreQuestion stillOpen{open, openStanding.id};

    ScoreAuditSources sources;
    sources.athletes = {rosterAthlete(1, u"Ada"_s, u"Lind"_s), rosterAthlete(2, u"Bea"_s, u"Moss"_s),
                        rosterAthlete(3, u"Cy"_s, u"Park"_s)};
    // In the host's order: the entry chosen last came in at the last choice.
    sources.logs = {openStanding, later, asked};
    sources.choices = {counted, kept, countedAgain};
    sources.settled = {settled};
    sources.open = {stillOpen};
    sources.generatedAt = QDateTime(QDate(2025, 3, 8), QTime(14, 5, 9), QTimeZone::utc());
    sources.timeZone = QTimeZone::utc();
    const QString csv = scoreAuditCSV(sources);
    const QStringList lines = splitAudit(csv).first.split(u'\n');
    const auto rowsOf = [&](const QString& kind) {
        QStringList rows;
        for (const QString& line : lines)
            if (line.section(u',', 3, 3) == kind)
                rows.push_back(line);
        return rows;
    };
    // The logs' rows: the chosen entry at the time of the last choice.
    const QStringList normal = rowsOf(u"normal"_s);
    ASSERT_EQ(normal.size(), 3) << csv.toStdString();
    EXPECT_TRUE(normal.at(0).endsWith(u",10:00 AM,10:00 AM"_s)) << normal.at(0).toStdString();
    EXPECT_TRUE(normal.at(1).endsWith(u",10:02 AM,10:01 AM"_s)) << normal.at(1).toStdString();
    EXPECT_TRUE(normal.at(2).startsWith(u"Ada Lind,"_s) && normal.at(2).endsWith(u",10:12 AM,10:00 AM"_s))
        << normal.at(2).toStdString();

    const QStringList choices = rowsOf(u"choice"_s);
    ASSERT_EQ(choices.size(), 3) << csv.toStdString();
    const QString chose = u"director chose 9.000 from BEAM2 (reached the host 10:00:47 AM) over 8.400 from SPARE "
                          u"(reached the host 10:00:13 AM)"_s;
    const QString keptText = u"director kept 8.400 from SPARE (reached the host 10:00:13 AM) over 9.000 from BEAM2 "
                             u"(reached the host 10:00:47 AM)"_s;
    EXPECT_EQ(choices.at(0), u"Ada Lind,HOST,HOST,choice,BEAM,8.400,9.000,YES,\""_s + chose + u"\",10:10 AM,"_s);
    EXPECT_EQ(choices.at(1),
              u"Ada Lind,HOST,HOST,choice,BEAM,8.400,9.000,NO,\"choice changed: "_s + keptText + u"\",10:11 AM,"_s);
    EXPECT_EQ(choices.at(2),
              u"Ada Lind,HOST,HOST,choice,BEAM,8.400,9.000,YES,\"choice changed: "_s + chose + u"\",10:12 AM,"_s);

    const QStringList questions = rowsOf(u"question"_s);
    ASSERT_EQ(questions.size(), 2) << csv.toStdString();
    EXPECT_EQ(questions.at(0),
              u"Bea Moss,BEAM2,BEAM2,question,BEAM,8.800,9.300,NO,\"asked 9.300 from BEAM2 (reached the host "
              u"10:01:01 AM) or 8.800 from SPARE (reached the host 10:01:00 AM), which stood; settled by a later "
              u"entry\",10:02 AM,"_s);
    EXPECT_EQ(questions.at(1),
              u"Cy Park,BEAM2,BEAM2,question,BEAM,8.100,9.600,NO,\"asked 9.600 from BEAM2 (reached the host "
              u"10:01:02 AM) or 8.100 from SPARE (reached the host 10:00:30 AM), which stood; open\",10:01 AM,"_s);
}
