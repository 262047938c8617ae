/*
 * Drives an athlete roster import from CSV bytes to the roster, its questions, alerts and
 * refusals, with the whole application in process. The usual path is that bytes go to a numbered
 * temporary file, the dashboard reads it directly or through the menu action and a scripted
 * chooser, and the roster, the recorded dialog requests and the system notice are then compared.
 * Answers have to be queued before the step that asks for them, and a roster that already has
 * athletes draws one more question than an empty one. The last part calls the CSV reading
 * functions directly and checks the record splitter against a plain one-character-at-a-time reader
 * on random texts.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <limits>
#include <QTemporaryDir>

#include "AppTestSupport.h"
#include "app/AthleteCsvImport.h"
#include "app/ScratchFloatingPanel.h"
#include "host/CsvExports.h"
#include "model/Log.h"

using namespace corvexa;
using namespace corvexa::testing;
using namespace Qt::StringLiterals;

namespace {

// Runs the started application for each case and supplies temporary CSV files. dialogs_ and the
// file counter belong to the fixture object, so they start fresh for each test but accumulate
// within one unless cleared.
class CsvImportTest : public AppTest {
protected:
    // The base builds the application on a cleaned environment but does not start it. The helpers
    // below need start(), as dashboard() is null while there is no main window.
    void SetUp() override
    {
        AppTest::SetUp();
        start();
    }
    // Puts the bytes in a new file and returns its path. The file object closes as it leaves
    // scope, so the contents are written out before a caller hands the path to the importer.
    QString write(const QByteArray& bytes)
    {
        // The counter rises before it is used, so a test's first file is roster1.csv, the next
        // roster2.csv. The replace question quotes that name, so an extra write before it would
        // change the expected text.
        const QString path = dir_.filePath(QStringLiteral("roster%1.csv").arg(++files_));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Imports through the dashboard and lets the alerts it queues show.
    void import(const QByteArray& bytes)
    {
        // The event loop is turned several times because the alert is queued and not shown within
        // the import call; a check made straight after it could find no request.
        dashboard()->importAthletesCSV(write(bytes));
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    QList<ScriptedDialogs::Request> alerts() const { return dialogs_.requestsOf(ScriptedDialogs::Kind::inform); }
    void setFederation(std::optional<FederationType> federation)
    {
        // The meet is copied, changed and set back whole, so its other fields keep their values.
        Meet meet = host().meet();
        meet.federation = federation;
        host().setMeet(meet);
    }

    // Outlives the application: TearDown destroys that before the fixture's members go, and the
    // directory with its files is removed last.
    QTemporaryDir dir_;
    int files_ = 0;
};

// One athlete as a file should yield it, with text as UTF-8 literals. An empty string stands for
// an empty text, not for a missing value; age, bib and notes can be missing.
struct Expected {
    const char* first;
    const char* last;
    const char* club;
    const char* level;
    std::optional<int> age, bib;
    const char* notes = nullptr; // none: no notes at all
};

} // namespace

// Each case imports one small file into an empty roster and compares the athletes in file order,
// field by field. No case may leave an import error behind.
TEST_F(CsvImportTest, FilesAsATable)
{
    struct Case {
        const char* what;
        QByteArray file;
        QList<Expected> athletes;
    };
    // Shared by the cases that need the number columns; the others spell out their own header,
    // since the header is what they vary.
    const QByteArray header = "firstName,lastName,club,level,age,bibNumber\n";
    // A few literals are cut in two, as in "\x85" "d", because a hex escape takes in all hex
    // digits that follow and would swallow the letter. For whole numbers, +7 and -3 are read and
    // both ends of the int range fit, while 7.5, 99999999999 and seven leave the value unset
    // without dropping the athlete. A trailing comma, as in "Ana,Lee,", gives an empty notes text;
    // a row that stops before that column gives none.
    const QList<Case> cases{
        {"blank lines, lines of spaces and CRLF", "\r\nfirstName,lastName,club,level\r\n\r\n  \t \r\nAna,Lee,North,L4\r\n\r\n,,,\r\nBo,Kim,South,L5\r\n",
         {{"Ana", "Lee", "North", "L4", {}, {}, {}}, {"Bo", "Kim", "South", "L5", {}, {}, {}}}},
        {"a byte-order mark", "\xEF\xBB\xBF" + header + "Ana,Lee,North,L4,9,12\n", {{"Ana", "Lee", "North", "L4", 9, 12, {}}}},
        {"header names in capitals or padded", " FIRSTNAME , LastName ,CLUB,Level\nAna,Lee,North,L4\n",
         {{"Ana", "Lee", "North", "L4", {}, {}, {}}}},
        {"a space inside a header name is another name", "first name,lastName\nAna,Lee\n", {{"", "Lee", "", "", {}, {}, {}}}},
        {"an empty header cell keeps its place", "firstName,,lastName,club\nAna,x,Lee,North\n",
         {{"Ana", "Lee", "North", "", {}, {}, {}}}},
        {"quoted cells: a comma, a doubled quote, a line break",
         "firstName,lastName,club,level\n\"Ana \"\"Ace\"\"\",Lee,\"Smith, Jones Gym\",L4\nBo,Kim,\"Two\nLines\",L5\n",
         {{"Ana \"Ace\"", "Lee", "Smith, Jones Gym", "L4", {}, {}, {}}, {"Bo", "Kim", "Two\nLines", "L5", {}, {}, {}}}},
        {"a quote inside an unquoted cell is text", "firstName,lastName\nAna,O\"Neil\n", {{"Ana", "O\"Neil", "", "", {}, {}, {}}}},
        {"whole numbers", header + "A,L,C,1,+7,-3\nB,L,C,1,7.5,\nC,L,C,1,99999999999,seven\nD,L,C,1,2147483647,-2147483648\n",
         {{"A", "L", "C", "1", 7, -3, {}},
          {"B", "L", "C", "1", {}, {}, {}},
          {"C", "L", "C", "1", {}, {}, {}},
          {"D", "L", "C", "1", std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), {}}}},
        {"notes empty against absent", "firstName,lastName,notes\nAna,Lee,\nBo,Kim\n",
         {{"Ana", "Lee", "", "", {}, {}, ""}, {"Bo", "Kim", "", "", {}, {}, nullptr}}},
        {"rows without a name are skipped", "firstName,lastName,club\n,,North\nAna,,North\n",
         {{"Ana", "", "North", "", {}, {}, {}}}},
        {"Latin-1 bytes", "firstName,lastName\nZo\xEB,Mu\xF1oz\n", {{"Zoë", "Muñoz", "", "", {}, {}, {}}}},
        {"Windows-1252 bytes: 0x85 is an ellipsis, not a line break",
         "firstName,lastName,notes\nAna,Lee,Wait\x85 then \x93go\x94\nBo,Kim,\x80 5\n",
         {{"Ana", "Lee", "", "", {}, {}, "Wait… then “go”"}, {"Bo", "Kim", "", "", {}, {}, "€ 5"}}},
        {"only CR and LF end a row",
         "firstName,lastName,notes\nAna,Lee,a\vb\fc\xC2\x85" "d\xE2\x80\xA8" "e\xE2\x80\xA9" "f\n",
         {{"Ana", "Lee", "", "", {}, {}, "a\vb\fc\u0085d\u2028e\u2029f"}}},
        {"a formula-safe cell reads back without its apostrophe",
         "firstName,lastName,club,notes\n'=Ana,'-Lee,''+C,'plain\n",
         {{"=Ana", "-Lee", "'+C", "", {}, {}, "'plain"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied first, because an import over existing athletes asks whether to replace them and
        // no answer is queued here.
        host().setAthletes({});
        import(c.file);
        EXPECT_FALSE(dashboard()->importErrorMessage().has_value());
        const QList<Athlete> roster = host().roster().athletes();
        // Fatal on a mismatch, since the loop below uses the roster's index to reach into the
        // expected list.
        ASSERT_EQ(roster.size(), c.athletes.size());
        for (int i = 0; i < roster.size(); ++i) {
            const Athlete& got = roster.at(i);
            const Expected& want = c.athletes.at(i);
            EXPECT_EQ(got.firstName, QString::fromUtf8(want.first));
            EXPECT_EQ(got.lastName, QString::fromUtf8(want.last));
            EXPECT_EQ(got.club, QString::fromUtf8(want.club));
            EXPECT_EQ(got.level, QString::fromUtf8(want.level));
            EXPECT_EQ(got.age, want.age);
            EXPECT_EQ(got.bibNumber, want.bib);
            // Keeps an empty text apart from no text: "" expects an empty string, a null pointer
            // expects no value. The {} in the table's last place is the null pointer.
            EXPECT_EQ(got.notes, want.notes ? std::optional<QString>(QString::fromUtf8(want.notes)) : std::nullopt);
        }
    }
}

// What the athletes export writes, the import reads back as the same
// athletes, whatever line-break characters, quotes, commas or formula starts
// their text holds; the import trims every cell, so white space around a
// text (a leading TAB the export guarded included) is all that goes.
TEST_F(CsvImportTest, ExportedAthletesReadBackTheSame)
{
    // Some texts already look like guarded cells. The import takes one apostrophe off '=Ana, so
    // '=already survives only if the file carries one more in front of it, while 'quoted has no
    // formula start after the apostrophe and has to stay as it is. The texts with outer white
    // space check the order of trimming and unguarding.
    const QStringList texts{u"plain"_s,          u"a,b"_s,          u"say \"hi\""_s,      u"one\ntwo"_s,
                            u"one\r\ntwo"_s,     u"one\rtwo"_s,     u"one\vtwo"_s,        u"one\ftwo"_s,
                            u"one\u0085two"_s,   u"one\u2028two"_s, u"one\u2029two"_s,    u"=1+1"_s,
                            u"+1+1"_s,           u"-2+3"_s,         u"@SUM(A1)"_s,        u"=HYPERLINK(\"http://x\",\"y\")"_s,
                            u"'=already"_s,      u"''-twice"_s,     u"'quoted"_s,         u"Zoë “Ace” Muñoz…"_s,
                            u" '=Lee"_s,         u"\tLee"_s,        u"\t=Lee"_s,          u"\t'=Lee"_s,
                            u"  ''-Lee "_s,      u"\r=Lee"_s,       u"Lee\t"_s};
    // Both forms of the export are read back, with the meet's federation set to match the flag
    // given to athletesCSV.
    for (const bool federation : {false, true}) {
        setFederation(federation ? std::optional(FederationType::usag) : std::nullopt);
        QList<Athlete> roster;
        for (int i = 0; i < texts.size(); ++i) {
            const QString& text = texts.at(i);
            // The bare text begins the first name, club, group and heat, where a formula start
            // matters; in the last name, federation ID and notes a prefix puts the same characters
            // further inside the cell.
            Athlete a = testAthlete(text, u"Last "_s + text);
            a.club = text + u" club"_s;
            a.level = u"L"_s + QString::number(i);
            // Runs from -3 through 0 upwards, so a negative age, whose minus sign is also a
            // formula start, has to come back as a number.
            a.age = i - 3;
            // Each athlete gets a different bib, from 100 up; a repeated one would bring up the
            // question about bibs held twice, for which no answer is queued.
            a.bibNumber = 100 + i;
            a.federationID = u"F"_s + text;
            a.group = text;
            a.heat = text;
            a.notes = u"note: "_s + text;
            roster.push_back(a);
        }
        host().setAthletes({});
        import(athletesCSV(roster, federation).toUtf8());
        const QList<Athlete> back = host().roster().athletes();
        ASSERT_EQ(back.size(), roster.size());
        for (int i = 0; i < roster.size(); ++i) {
            SCOPED_TRACE(texts.at(i).toStdString());
            const Athlete& want = roster.at(i);
            const Athlete& got = back.at(i);
            // The expected value is trimmed because the import trims: "\t=Lee" comes back as
            // "=Lee", and "  ''-Lee " as "''-Lee" with both apostrophes.
            EXPECT_EQ(got.firstName, want.firstName.trimmed());
            EXPECT_EQ(got.lastName, want.lastName.trimmed());
            EXPECT_EQ(got.club, want.club.trimmed());
            EXPECT_EQ(got.level, want.level);
            EXPECT_EQ(got.age, want.age);
            EXPECT_EQ(got.bibNumber, want.bibNumber);
            // Compared only in the round that exports for a federation.
            if (federation) {
                EXPECT_EQ(got.federationID, want.federationID->trimmed());
            }
            EXPECT_EQ(got.group, want.group->trimmed());
            EXPECT_EQ(got.heat, want.heat->trimmed());
            EXPECT_EQ(got.notes, want.notes->trimmed());
        }
    }
}

// Tries files without athletes, then a path that does not exist, then a good file during a live
// meet. The one athlete entered beforehand must survive them all.
TEST_F(CsvImportTest, NothingToImportLeavesTheRosterAndSaysWhy)
{
    // Followed by id and not by name, as an import gives new ids: the same id shows that the
    // athlete was left alone and not read in again.
    const Athlete kept = testAthlete(QStringLiteral("Kept"), QStringLiteral("One"));
    struct Case {
        QByteArray file;
        QString error;
    };
    // A header alone or blank lines count as no data. The third file does have rows after its
    // header, but their cells are empty or spaces, so the rows are skipped for want of a name and
    // the message differs.
    for (const Case& c : {Case{"firstName,lastName\n", QStringLiteral("CSV has no data")},
                          Case{"\n\n", QStringLiteral("CSV has no data")},
                          Case{"firstName,lastName\n,\n ,  \n", QStringLiteral("No valid athletes found")}}) {
        host().setAthletes({kept});
        // Forgets the previous case's alert, so the single one counted below belongs to this file.
        dialogs_.clear();
        import(c.file);
        EXPECT_EQ(dashboard()->importErrorMessage(), c.error);
        ASSERT_EQ(host().roster().athletes().size(), 1);
        EXPECT_EQ(host().roster().athletes().first().id, kept.id);
        ASSERT_EQ(alerts().size(), 1);
        EXPECT_EQ(alerts().first().text, c.error);
    }

    // A path that cannot be read.
    dialogs_.clear();
    // Created before the import so that it is listening when the read fails.
    LogCapture log;
    dashboard()->importAthletesCSV(dir_.filePath(QStringLiteral("missing.csv")));
    // This call bypasses the helper and its event turns, so the queued alert has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return alerts().size() == 1; }));
    // Just the beginning is compared; the rest of the message is left open.
    EXPECT_TRUE(dashboard()->importErrorMessage()->startsWith(QStringLiteral("Error reading CSV: ")));
    EXPECT_EQ(log.count(QStringLiteral("❌ CSV read failed:")), 1);
    EXPECT_EQ(host().roster().athletes().size(), 1);

    // While live: refused, the roster stays.
    Meet live = host().meet();
    // The phase is changed on a copy and set through the controller. The file that follows is a
    // valid one, so the refusal comes from the phase alone.
    live.phase = MeetPhase::live;
    host().setMeet(live);
    import("firstName,lastName\nAna,Lee\n");
    // A live meet answers with a system notice, unlike the unreadable or empty files above, which
    // answer with an alert.
    EXPECT_EQ(host().systemNotice()->message, QStringLiteral("End meet first"));
    EXPECT_EQ(host().roster().athletes().first().id, kept.id);
}

TEST_F(CsvImportTest, TheNoticeListsWhoNeedsAttention)
{
    // With a federation set, an athlete without a federation ID is reported. The same file
    // contents without one would not need the ID.
    setFederation(FederationType::usag);
    // Here the last column is spelled federationId, while the notice below calls it federationID:
    // header names match whatever their case.
    QByteArray file = "firstName,lastName,club,level,bibNumber,federationId\n";
    // Six athletes with an empty federation ID, one more than the notice lists by name. The bibs 1
    // to 6 differ, so no question about shared bibs comes up.
    for (int i = 1; i <= 6; ++i)
        file += "A" + QByteArray::number(i) + ",Lee,North,L4," + QByteArray::number(i) + ",\n";
    file += "Has,Id,North,L4,7,123\n";
    file += "No,Bib,North,L4,,456\n";
    import(file);
    ASSERT_EQ(host().roster().athletes().size(), 8);
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first().title, QStringLiteral("CSV Import Notice"));
    // Five of the six names are written out and the sixth becomes "+1 more". "No Bib" in the last
    // line is the athlete's name, first name No and last name Bib, listed because that row's bib
    // cell is empty.
    EXPECT_EQ(alerts().first().text,
              QStringLiteral("Imported 8 athletes.\n⚠️ Missing Federation ID:\n• A1 Lee\n• A2 Lee\n• A3 Lee\n• A4 Lee\n"
                             "• A5 Lee\n• +1 more...\n⚠️ Imported with missing required fields:\n• No Bib"));
    // The file has no column for the federation; the athlete takes it from the meet.
    EXPECT_EQ(host().roster().athletes().first().federationType, FederationType::usag);
    EXPECT_FALSE(dashboard()->showImportWarning());

    // Required columns the file lacks are named (the eight replaced, as asked).
    dialogs_.clear();
    // Button 1 is Replace. The eight athletes of the first import are on the roster, so the
    // question comes before this file is taken in.
    dialogs_.answerAsk(1);
    import("firstName,lastName,level\nAna,Lee,L4\n");
    ASSERT_EQ(alerts().size(), 1);
    // When the federationID column is absent altogether, it is named among the missing columns and
    // the athletes are not listed again for lacking an ID. Ana still appears once under the
    // required fields.
    EXPECT_EQ(alerts().first().text,
              QStringLiteral("Imported 1 athletes.\n⚠️ Missing columns: club, bibNumber, federationID\n"
                             "⚠️ Imported with missing required fields:\n• Ana Lee"));

    // A clean import shows nothing.
    dialogs_.clear();
    dialogs_.answerAsk(1);
    // Without a federation the ID is no longer required, so these five columns make a complete
    // file.
    setFederation(std::nullopt);
    import("firstName,lastName,club,level,bibNumber\nAna,Lee,North,L4,1\n");
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(CsvImportTest, TheRosterIsReplacedByNewAthletesFromTheChooser)
{
    // Given an event and a session so that anything carried over to the new Ana Lee would show, as
    // the file holds an athlete of the same name. No session in the plan lists her, so the import
    // is not refused.
    Athlete old = testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"), {EventType::beam});
    old.sessionID = QUuid::createUuid();
    host().setAthletes({old});
    const QString path = write("firstName,lastName,club,level,bibNumber\nAna,Lee,North,L4,1\nBo,Kim,North,L4,2\n");

    // Answers are queued before the action is triggered, in the order the flow asks: the file
    // first, then whether to replace.
    dialogs_.answerOpenFile(path);
    dialogs_.answerAsk(1); // Replace the one athlete entered before
    action(QStringLiteral("action-import-csv"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return host().roster().athletes().size() == 2; }));
    EXPECT_FALSE(dashboard()->isImportingCSV());
    for (const Athlete& a : host().roster().athletes()) {
        EXPECT_NE(a.id, old.id);
        EXPECT_TRUE(a.events.isEmpty());
        EXPECT_FALSE(a.sessionID.has_value());
    }
    // Kept for the second import of the same file: the roster has two athletes before and after
    // it, so a changed id is the sign that it went through.
    const QUuid firstImport = host().roster().athletes().first().id;

    // The same file again: new identifiers again. A chooser closed without a file: nothing.
    dialogs_.answerOpenFile(path);
    dialogs_.answerAsk(1);
    action(QStringLiteral("action-import-csv"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return host().roster().athletes().first().id != firstImport; }));
    dialogs_.answerOpenFile(std::nullopt);
    action(QStringLiteral("action-import-csv"))->trigger();
    // A cancelled chooser changes nothing that could be waited for, so the end is seen from the
    // used-up answer and the cleared importing flag.
    ASSERT_TRUE(waitUntil([&] { return dialogs_.pendingAnswers() == 0 && !dashboard()->isImportingCSV(); }));
    EXPECT_EQ(host().roster().athletes().size(), 2);
}

// An import replaces the roster whole: over athletes already entered it
// asks first, naming how many go and how many come, Cancel the default. A
// file that brings nobody asks nothing and changes nothing.
TEST_F(CsvImportTest, ImportingOverARosterAsksFirst)
{
    QList<Athlete> typed;
    for (int i = 0; i < 12; ++i)
        typed.push_back(testAthlete(QStringLiteral("Typed%1").arg(i), QStringLiteral("Hand")));
    host().setAthletes(typed);
    QByteArray six("firstName,lastName,club,level,bibNumber\n");
    for (int i = 0; i < 6; ++i)
        six += QStringLiteral("New%1,Csv,North,L4,%2\n").arg(i).arg(i + 1).toUtf8();
    // The first file of this test, hence the roster1.csv in the question's text.
    const QString file = write(six);
    // Lists the ids in roster order, so comparing two lists also catches a changed order.
    const auto ids = [](const QList<Athlete>& athletes) {
        QList<QUuid> out;
        for (const Athlete& a : athletes)
            out.push_back(a.id);
        return out;
    };
    // Three letters tell the two groups apart: New0 to New5 all give "New", the typed ones "Typ".
    // A set holding "New" alone therefore means that no typed athlete is left.
    const auto firstNames = [&] {
        QSet<QString> names;
        for (const Athlete& a : host().roster().athletes())
            names.insert(a.firstName.left(3));
        return names;
    };

    // Cancel: the twelve stay.
    dialogs_.answerOpenFile(file);
    dialogs_.answerAsk(0);
    action(QStringLiteral("action-import-csv"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return dialogs_.pendingAnswers() == 0 && !dashboard()->isImportingCSV(); }));
    QList<ScriptedDialogs::Request> asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().title, QStringLiteral("Replace the Roster?"));
    EXPECT_TRUE(asked.first().text.contains(QStringLiteral("The 12 athletes on the roster go")))
        << asked.first().text.toStdString();
    EXPECT_TRUE(asked.first().text.contains(QStringLiteral("the 6 athletes of “roster1.csv”")))
        << asked.first().text.toStdString();
    // The scripted answer is an index into this list: 0 cancels, 1 replaces.
    EXPECT_EQ(asked.first().buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Replace")}));
    EXPECT_EQ(asked.first().defaultButton, 0);
    EXPECT_EQ(asked.first().cancelButton, 0);
    EXPECT_EQ(asked.first().destructiveButton, 1);
    EXPECT_EQ(ids(host().roster().athletes()), ids(typed));

    // A file with nobody to import: its error alone, the twelve stay.
    import(QByteArray("firstName,lastName\n"));
    // Requests are not cleared in this test, so the count is a running total: still 1 here, as
    // this file asked nothing, and 2 after the last import.
    EXPECT_EQ(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size(), 1);
    EXPECT_EQ(ids(host().roster().athletes()), ids(typed));

    // Replace: the six take the twelve's place.
    dialogs_.answerOpenFile(file);
    dialogs_.answerAsk(1);
    action(QStringLiteral("action-import-csv"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return host().roster().athletes().size() == 6; }));
    EXPECT_EQ(firstNames(), QSet<QString>{QStringLiteral("New")});
    EXPECT_EQ(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size(), 2);
}

// A bib is one athlete's. A row giving an earlier row's bib to another
// athlete is named at the import and comes in only when the director says
// so; the scratch panel then asks which of the two "105" means, and taking
// the scratch back in the athlete editor is never refused for the other's bib.
TEST_F(CsvImportTest, ABibHeldTwiceIsAskedAboutAtTheImportAndTheScratchPanel)
{
    // The third row repeats the first row's bib 105. Ana's 106 sits between them and is later used
    // to try taking a bib already held.
    const QString file = write("firstName,lastName,club,level,bibNumber\n"
                               "Chloe,Lefevre,North,L4,105\n"
                               "Ana,Ruiz,North,L4,106\n"
                               "Nora,Vance,East,L4,105\n");
    const auto names = [&] {
        QStringList out;
        for (const Athlete& a : host().roster().athletes())
            out.push_back(a.firstName);
        return out;
    };
    // The answer is the button's index in the question, and the roster holds the first names
    // expected after it.
    struct Case {
        const char* what;
        int answer;
        QStringList roster;
    };
    // Importing them all comes last on purpose: the scratch panel and editor steps below need
    // Chloe and Nora both on the roster with bib 105.
    for (const Case& c : {Case{"cancel", 0, {}}, Case{"leave them out", 1, {u"Chloe"_s, u"Ana"_s}},
                          Case{"import them", 2, {u"Chloe"_s, u"Ana"_s, u"Nora"_s}}}) {
        SCOPED_TRACE(c.what);
        // An empty roster draws no replace question, so the one about bibs is the single request
        // and gets the queued answer.
        host().setAthletes({});
        dialogs_.clear();
        dialogs_.answerOpenFile(file);
        dialogs_.answerAsk(c.answer);
        action(QStringLiteral("action-import-csv"))->trigger();
        ASSERT_TRUE(waitUntil([&] { return dialogs_.pendingAnswers() == 0 && !dashboard()->isImportingCSV(); }));
        const QList<ScriptedDialogs::Request> asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().title, QStringLiteral("Bibs Held Twice"));
        // The later row is the one in question, and the text names the earlier athlete as the
        // holder.
        EXPECT_TRUE(asked.first().text.contains(QStringLiteral("• Nora Vance: bib 105, held by Chloe Lefevre")))
            << asked.first().text.toStdString();
        EXPECT_EQ(asked.first().buttons, (QStringList{u"Cancel"_s, u"Leave Them Out"_s, u"Import Them"_s}));
        EXPECT_EQ(asked.first().cancelButton, 0);
        EXPECT_EQ(names(), c.roster);
    }
    // Positions follow the file's rows after the last case: Chloe 0, Ana 1, Nora 2. The ids are
    // kept because bib 105 no longer identifies one athlete.
    const QUuid chloe = host().roster().athletes().at(0).id;
    const QUuid nora = host().roster().athletes().at(2).id;
    // Looks the athlete up anew at each call, so it shows the roster's present state. The id must
    // be on the roster, as the result is dereferenced unchecked.
    const auto scratched = [&](const QUuid& id) { return host().roster().find(id)->isScratched; };

    // "105" in the scratch panel: which of the two? Cancel scratches nobody;
    // Nora's button scratches her.
    for (const int answer : {0, 2}) {
        dialogs_.clear();
        QTest::mouseClick(dashboard()->findChild<QToolButton*>(QStringLiteral("scratch-button")), Qt::LeftButton);
        // Fetched again in each round, because the panel closes after the previous answer, Cancel
        // included.
        ScratchFloatingPanel* panel = mainWindow()->scratchPanel();
        ASSERT_NE(panel, nullptr);
        // Queued before Return is pressed, since that key brings up the question.
        dialogs_.answerAsk(answer);
        QTest::keyClicks(panel->bibField(), QStringLiteral("105"));
        QTest::keyClick(panel->bibField(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return mainWindow()->scratchPanel() == nullptr; }));
        const QList<ScriptedDialogs::Request> asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().title, QStringLiteral("Which Athlete Has Bib 105?"));
        // The club in brackets tells the two holders apart. They follow Cancel in roster order, so
        // answer 2 is Nora.
        EXPECT_EQ(asked.first().buttons,
                  (QStringList{u"Cancel"_s, u"Chloe Lefevre (North)"_s, u"Nora Vance (East)"_s}));
        EXPECT_FALSE(scratched(chloe));
        // False in the first round, which cancels, and true in the second. The editor step below
        // needs her left scratched.
        EXPECT_EQ(scratched(nora), answer == 2);
    }

    // Her scratch taken back in the athlete editor: saved, though Chloe
    // holds 105 too.
    HostDashboardView* d = dashboard();
    // The editor is given a copy of the roster's athlete, and its window appears a little later,
    // hence the wait.
    d->setEditingAthlete(*host().roster().find(nora));
    ASSERT_TRUE(waitUntil([&] { return d->editorSheetWindow() != nullptr; }));
    auto* box = d->editorSheetWindow()->findChild<QCheckBox*>(QStringLiteral("editor-scratched"));
    ASSERT_NE(box, nullptr);
    // Fatal if unchecked: the click toggles the box, so from the wrong state it would scratch her
    // instead of taking the scratch back.
    ASSERT_TRUE(box->isChecked());
    box->click();
    QTest::mouseClick(d->editorSheetWindow()->findChild<QPushButton*>(QStringLiteral("editor-save")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return d->editorSheetWindow() == nullptr; }));
    EXPECT_FALSE(d->errorMessage().has_value());
    EXPECT_FALSE(scratched(nora));
    EXPECT_FALSE(scratched(chloe));
    // A bib changed to one another athlete holds is still refused.
    Athlete ana = *host().roster().find(host().roster().athletes().at(1).id);
    // Works on a copy, so the roster still has 106 for Ana. Nora could be saved with a shared bib
    // because hers did not change; moving from 106 to 105 is a change, and saveAthlete returns a
    // message when it refuses.
    ana.bibNumber = 105;
    EXPECT_TRUE(host().saveAthlete(ana).has_value());
}

TEST_F(CsvImportTest, AnActiveSessionKeepsItsRoster)
{
    // A session under way in setup, as the session flow leaves it.
    const Athlete ana = testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"));
    // This replaces the roster with Ana alone and leaves her in an activated session while the
    // meet is still in setup.
    const QUuid session = startSessionWith(ana);
    ASSERT_EQ(host().sessionPlan().activeID(), session);
    const QString file = write("firstName,lastName\nBo,Kim\n");
    const QString refused = QStringLiteral("You cannot import athletes while a session is active.");

    // From the menu: refused before any file is chosen.
    action(QStringLiteral("action-import-csv"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return host().systemNotice().has_value(); }));
    EXPECT_EQ(host().systemNotice()->message, refused);
    // No chooser answer was queued either; the recorded requests show that the chooser was never
    // reached.
    EXPECT_TRUE(dialogs_.requestsOf(ScriptedDialogs::Kind::openFile).isEmpty());
    EXPECT_FALSE(dashboard()->isImportingCSV());
    // A file handed over directly: refused too.
    host().setSystemNotice(std::nullopt);
    import(QByteArray("firstName,lastName\nBo,Kim\n"));
    // The notice was cleared just before, so this one comes from the second refusal and is not
    // left over from the menu.
    ASSERT_TRUE(host().systemNotice().has_value());
    EXPECT_EQ(host().systemNotice()->message, refused);
    ASSERT_EQ(host().roster().athletes().size(), 1);
    EXPECT_EQ(host().roster().athletes().first().id, ana.id);
    EXPECT_EQ(host().sessionPlan().sessions().at(0).athleteIDs, QList<QUuid>{ana.id});

    // Without the session the roster is replaced again, and the refusal goes with that import.
    host().deleteSession(session);
    // Ana is still on the roster once her session is deleted, so the chooser's answer is followed
    // by one for the replace question.
    dialogs_.answerOpenFile(file);
    dialogs_.answerAsk(1);
    action(QStringLiteral("action-import-csv"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return host().roster().athletes().first().firstName == QStringLiteral("Bo"); }));
    EXPECT_FALSE(host().systemNotice().has_value());
}

// An import gives every athlete a new id: a session that lists athletes,
// planned or held, would list only athletes the roster no longer has.
TEST_F(CsvImportTest, NoImportOrphansASession)
{
    const Athlete ana = testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"));
    host().setAthletes({ana});
    // Creating the first session uses up the group, which is why the second one, Spare, gets no
    // athletes.
    host().addGroup();
    host().moveAthleteToGroup(ana.id, host().sessionPlan().groups().at(0).id);
    host().createSession(QStringLiteral("Morning"), std::nullopt);
    host().createSession(QStringLiteral("Spare"), std::nullopt); // no groups left: no athletes
    // Planned and not active, so the refusal below rests on the session's list of athletes and not
    // on a session under way.
    ASSERT_EQ(host().sessionPlan().sessions().at(0).status, SessionStatus::planned);
    ASSERT_FALSE(host().sessionPlan().activeID().has_value());
    const QString file = write("firstName,lastName\nBo,Kim\n");

    // From the menu: refused before any file is chosen, saying why and what to do.
    action(QStringLiteral("action-import-csv"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return host().systemNotice().has_value(); }));
    // Kept so that the direct import can be held to the same words as the menu. Spare is not named
    // in it, as it lists nobody.
    const QString refused = host().systemNotice()->message;
    EXPECT_EQ(refused, QStringLiteral("Importing athletes replaces the whole roster, and these sessions list athletes "
                                      "of it: “Morning”. Delete them under Edit > Session Flow, or start a new meet "
                                      "with File > New Meet, then import."));
    EXPECT_TRUE(dialogs_.requestsOf(ScriptedDialogs::Kind::openFile).isEmpty());
    EXPECT_FALSE(dashboard()->isImportingCSV());
    // A file handed over directly: refused too; nothing changed.
    host().setSystemNotice(std::nullopt);
    dashboard()->importAthletesCSV(file);
    // Checked without waiting: the refusal is set before the import call returns.
    ASSERT_TRUE(host().systemNotice().has_value());
    EXPECT_EQ(host().systemNotice()->message, refused);
    ASSERT_EQ(host().roster().athletes().size(), 1);
    EXPECT_EQ(host().roster().athletes().first().id, ana.id);
    EXPECT_EQ(host().sessionPlan().sessions().at(0).athleteIDs, QList<QUuid>{ana.id});

    // With the session deleted, the empty one orphans nothing; the refusal
    // goes with the import that succeeds, but a newer notice stays.
    host().deleteSession(host().sessionPlan().sessions().at(0).id);
    dialogs_.answerAsk(1);
    dashboard()->importAthletesCSV(file);
    // The question, the answer and the replacement also run within the call, so the new roster can
    // be read at once.
    ASSERT_EQ(host().roster().athletes().size(), 1);
    EXPECT_EQ(host().roster().athletes().first().firstName, QStringLiteral("Bo"));
    ASSERT_EQ(host().sessionPlan().sessions().size(), 1);
    EXPECT_EQ(host().sessionPlan().sessions().first().name, QStringLiteral("Spare"));
    EXPECT_FALSE(host().systemNotice().has_value());
    // Sets up the refusal again with Bo: old sessions out, a new group, and a session that takes
    // it.
    host().setSessions({});
    host().addGroup();
    host().moveAthleteToGroup(host().roster().athletes().first().id, host().sessionPlan().groups().at(0).id);
    host().createSession(QStringLiteral("Morning"), std::nullopt);
    dashboard()->importAthletesCSV(file);
    // The first 18 characters are exactly "Importing athletes", enough to recognise the refusal.
    ASSERT_EQ(host().systemNotice()->message.left(18), QStringLiteral("Importing athletes"));
    // Takes the refusal's place. The import that then succeeds clears a notice only if it is its
    // own refusal, so this one has to remain.
    host().postSystemNotice(QStringLiteral("Project Saved"));
    host().setSessions({});
    dialogs_.answerAsk(1);
    dashboard()->importAthletesCSV(file);
    ASSERT_TRUE(host().systemNotice().has_value());
    EXPECT_EQ(host().systemNotice()->message, QStringLiteral("Project Saved"));
}

// A meet that holds scores is never told to delete its sessions: that would
// take the scores with them. Its refusal sends the director to a new meet,
// which asks to save this one first.
TEST_F(CsvImportTest, TheRefusalOfAMeetWithScoresKeepsThem)
{
    const Athlete ana = testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"));
    startSessionWith(ana);
    // A single stored score is what changes the advice in the refusal. It belongs to the athlete
    // whose session stands in the way.
    ScoreLog log;
    log.id = QUuid::createUuid();
    log.athleteID = ana.id;
    log.judgeID = QUuid::createUuid();
    log.apparatus = EventType::vault;
    log.value = 9.2;
    ASSERT_EQ(host().storeScore(log), ScoreOutcome::stored);
    // With the meet completed, the refusal names the sessions and speaks of the scores; an active
    // session during setup draws the shorter message checked earlier.
    Meet completed = host().meet();
    completed.phase = MeetPhase::completed;
    host().setMeet(completed);

    import(QByteArray("firstName,lastName\nBo,Kim\n"));
    ASSERT_TRUE(host().systemNotice().has_value());
    const QString refused = host().systemNotice()->message;
    EXPECT_EQ(refused, QStringLiteral("Importing athletes replaces the whole roster, and these sessions list athletes of "
                                      "it: “Morning”. This meet holds scores: to keep them, save it, then start a new "
                                      "meet with File > New Meet and import there."));
    EXPECT_FALSE(refused.contains(QStringLiteral("Delete"))) << refused.toStdString();
    EXPECT_EQ(host().scoreBook().logs().size(), 1);
    EXPECT_EQ(host().roster().athletes().first().id, ana.id);
}

// Needs no application: the reading functions are called on their own.
TEST(AthleteCsvImport, RecordsAndNumbers)
{
    // The LF after CR and the blank line give empty records, which are dropped, as is the line of
    // two spaces. Within quotes the comma is text and each doubled quote becomes one, so the
    // second record's first cell is c,"d".
    EXPECT_EQ(splitCsvRecords(QStringLiteral("a,b\r\n\r\n\"c,\"\"d\"\"\",e\n  \n")),
              (QList<QStringList>{{QStringLiteral("a"), QStringLiteral("b")},
                                  {QStringLiteral("c,\"d\""), QStringLiteral("e")}}));
    // The byte-order mark is removed. The literal is split because the letter a is a hex digit and
    // would join the escape before it.
    EXPECT_EQ(decodeCsvText(QByteArray("\xEF\xBB\xBF" "a")), QStringLiteral("a"));
    // A sign without digits is no number.
    EXPECT_EQ(readCsvWholeNumber(QStringLiteral("+")), std::nullopt);
    EXPECT_EQ(readCsvWholeNumber(QStringLiteral("٣")), std::nullopt); // digits of other scripts are not decimal digits here
    // Leading zeros do not make the number octal: 0042 is 42, not 34.
    EXPECT_EQ(readCsvWholeNumber(QStringLiteral("0042")), 42);
}

namespace {

// The records cell by cell, one character at a time: the rule as the header
// of AthleteCsvImport.h states it, to hold the reader's runs against.
QList<QStringList> recordsCharByChar(const QString& text)
{
    QList<QStringList> records;
    QStringList cells;
    QString cell;
    // cellStart is true until something enters the cell, and a quote opens quoting only then.
    // anyQuoted covers the whole record and marks it as worth keeping even when its text is empty.
    bool quoted = false, anyQuoted = false, cellStart = true;
    const auto endRecord = [&] {
        cells.push_back(cell);
        // Drops a record of one blank, unquoted cell. So "  " goes, while a lone comma stays as
        // two empty cells and a pair of quotes stays as one. This also makes CRLF a single line
        // end, since the LF closes an empty record.
        if (anyQuoted || cells.size() > 1 || !cells.constFirst().trimmed().isEmpty())
            records.push_back(cells);
        cells.clear();
        cell.clear();
        anyQuoted = false;
        cellStart = true;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Two quotes in a row inside quotes stand for one; stepping the index uses up the
            // second, which would otherwise close the cell. The length is checked first because
            // the text may end on a quote.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"')
                cell += text.at(++i);
            else if (c == u'"')
                quoted = false;
            else
                cell += c;
        } else if (c == u'"' && cellStart) {
            // Clearing cellStart makes quotes after the closing one plain text: "a" "b" reads as
            // the single cell a "b".
            quoted = anyQuoted = true;
            cellStart = false;
        } else if (c == u',') {
            cells.push_back(cell);
            cell.clear();
            cellStart = true;
        } else if (c == u'\n' || c == u'\r') {
            endRecord();
        } else {
            // Spaces count as content, so a quote after a leading space is text. Other line
            // separators, such as U+2028, land here too, as only CR and LF end a record.
            cell += c;
            cellStart = false;
        }
    }
    // Closes a last record that has no line end. "a," leaves an empty cell but a filled list, so
    // its second, empty cell is kept; a text that ended in a line break leaves nothing and adds no
    // record.
    if (!cell.isEmpty() || !cells.isEmpty() || anyQuoted)
        endRecord();
    return records;
}

} // namespace

// Random texts of commas, quotes, line ends, spaces and letters split as
// the rule read one character at a time splits them.
TEST(AthleteCsvImport, RecordsOfRandomTextsFollowTheRule)
{
    // Commas and quotes appear twice, so each is drawn with a chance of 2 in 12 and the texts are
    // dense in the characters that steer the splitting.
    const QString alphabet = QStringLiteral("ab ,,\"\"\r\n\t\u2028é");
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(80);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        // Lengths run from 0 to 39, the empty text included.
        const int length = random.bounded(40);
        for (int i = 0; i < length; ++i)
            text += alphabet.at(random.bounded(static_cast<int>(alphabet.size())));
        SCOPED_TRACE(text.toStdString());
        ASSERT_EQ(splitCsvRecords(text), recordsCharByChar(text));
    }
}

// A header name given twice reads from its last column that the row
// reaches; every imported athlete has an id of its own, made as
// QUuid::createUuid makes them (random, version 4).
TEST_F(CsvImportTest, ColumnsNamedTwiceAndTheNewIDs)
{
    import("firstName,lastName,club,notes,club,notes\n"
           "Ana,Lee,North,first,South,second\n"
           "Bo,Kim,North,first\n"
           "Cy,Day,North,first,South\n");
    ASSERT_FALSE(dashboard()->importErrorMessage().has_value());
    const QList<Athlete> roster = host().roster().athletes();
    ASSERT_EQ(roster.size(), 3);
    // Ana's row fills all six columns, so the later club and notes count. Bo's stops after four
    // and falls back to the earlier pair; Cy's has five, taking the later club but the earlier
    // notes.
    EXPECT_EQ(roster.at(0).club, u"South"_s);
    EXPECT_EQ(roster.at(0).notes, u"second"_s);
    EXPECT_EQ(roster.at(1).club, u"North"_s);
    EXPECT_EQ(roster.at(1).notes, u"first"_s);
    EXPECT_EQ(roster.at(2).club, u"South"_s);
    EXPECT_EQ(roster.at(2).notes, u"first"_s);

    // Equal ids would fall together in the set, so a set as large as the roster proves them
    // distinct.
    QSet<QUuid> ids;
    for (const Athlete& athlete : roster) {
        EXPECT_FALSE(athlete.id.isNull());
        EXPECT_EQ(athlete.id.version(), QUuid::Random);
        EXPECT_EQ(athlete.id.variant(), QUuid::DCE);
        ids.insert(athlete.id);
    }
    EXPECT_EQ(ids.size(), roster.size());
}
