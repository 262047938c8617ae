/*
 * Opens the athlete editor on a stored athlete, edits it through its named fields and checks what
 * reaches the host. The editor works on a draft: typing changes the panel's own athlete and
 * payment, and Save hands the athlete to the host, which may refuse it. Payments follow a second
 * path, since those from the form wait for an accepted save, while adding or deleting a payment in
 * the finance tab acts on the host at once. The fixture records whether the editor asked to close
 * or the host refused, and the tests read that together with the roster. Federation, athletes and
 * payments must be stored before the editor opens when a test depends on them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "RosterTestSupport.h"
#include "roster/AthleteEditorPanel.h"
#include "roster/AthleteFamilyTab.h"
#include "roster/AthleteFinanceTab.h"
#include "roster/AthleteGymnastTab.h"
#include "roster/RosterInput.h"
#include "ui/ExternalUrls.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

// The editor as the dashboard presents it: Save stores through the host and
// closes on success, or keeps the editor open with the host's message.
class AthleteEditorTest : public RosterTest {
protected:
    // The panel works with the host, so it goes before the base class tears its part down. The
    // link handler is cleared as well, because the one set in the mail test captures a local list
    // by reference and must not outlive that test.
    void TearDown() override
    {
        panel_.reset();
        setExternalUrlHandlerForTesting({});
        RosterTest::TearDown();
    }
    // Starts a new editor with a clean outcome. The old panel is destroyed first, so field lookups
    // and the callbacks' flags belong to the new one.
    AthleteEditorPanel& open(const Athlete& athlete)
    {
        panel_.reset();
        closed_ = false;
        error_.reset();
        // The federation is read from the meet at this moment, so a test that needs one must set
        // it before calling open.
        panel_ = std::make_unique<AthleteEditorPanel>(
            host(), athlete, host().meet().federation,
            [this](const Athlete& edited) {
                // A result means the host refused the athlete; an empty one means she was stored.
                // On refusal the closed flag stays false, which is how the tests see that the
                // editor remains open.
                if (const auto refused = host().saveAthlete(edited))
                    error_ = refused->description;
                else
                    closed_ = true;
            },
            [this] { closed_ = true; });
        panel_->show();
        return *panel_;
    }
    // Types into a field of the open panel, so open must have been called first.
    void type(const char* name, const QString& text) { typeInto(panel_.get(), QString::fromLatin1(name), text); }
    void save() { QTest::mouseClick(panel_->findChild<QPushButton*>(QStringLiteral("editor-save")), Qt::LeftButton); }
    // Builds a payment with a fresh id. The date is in seconds, so callers multiply days by 86400;
    // without a note the field stays empty.
    PaymentRecord record(const Athlete& athlete, double amount, double paid, double date,
                         std::optional<QString> note = std::nullopt)
    {
        return PaymentRecord{QUuid::createUuid(), athlete.id, amount, paid, date, note};
    }

    // Holds the open editor; it is replaced by each call to open and released in TearDown.
    std::unique_ptr<AthleteEditorPanel> panel_;
    // Set both by a successful save and by Cancel, so it says that the editor closed but not why.
    bool closed_ = false;
    // Holds the host's message after a refused save and is empty otherwise.
    std::optional<QString> error_;
};

} // namespace

TEST_F(AthleteEditorTest, OpensOnTheGymnastTabWithTheMembershipRowOnlyWithAFederation)
{
    const Athlete ana = rosterAthlete(QStringLiteral("Ana"), QStringLiteral("Ruiz"), 1);
    setAthletes({ana});
    // The last tab is chosen here so that the reopened editor below can show that the choice is
    // not carried over.
    open(ana).setSelectedTab(2);
    // Twelve rows: eleven fields and the divider.
    EXPECT_EQ(panel_->gymnastTab()->fields().size(), 11);
    EXPECT_EQ(panel_->findChild<QLineEdit*>(QStringLiteral("editor-federation-id")), nullptr);

    // The federation adds one field, from 11 to 12, and its name goes into the placeholder of the
    // membership field.
    setFederation(FederationType::nga);
    open(ana);
    EXPECT_EQ(panel_->selectedTab(), 0);
    EXPECT_EQ(panel_->gymnastTab()->fields().size(), 12);
    auto* membership = panel_->findChild<QLineEdit*>(QStringLiteral("editor-federation-id"));
    ASSERT_NE(membership, nullptr);
    EXPECT_EQ(membership->placeholderText(), QStringLiteral("NGA Membership ID"));
    auto* tabs = panel_->findChild<QTabWidget*>(QStringLiteral("editor-tabs"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Atleta"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Familia"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Pagos"));
    EXPECT_EQ(panel_->findChild<QCheckBox*>(QStringLiteral("editor-scratched"))->text(), QStringLiteral("Descalificada"));
}

// A placeholder disappears once a field has text, so a separate caption must keep naming the
// field.
TEST_F(AthleteEditorTest, FilledFieldsKeepTheirNames)
{
    Athlete ana = rosterAthlete(QStringLiteral("Ana"), QStringLiteral("Ruiz"), 1);
    ana.familyInfo = FamilyInfo{};
    ana.familyInfo->parentName = QStringLiteral("Rosa Ruiz");
    ana.familyInfo->parentEmail = QStringLiteral("rosa@example.org");
    setAthletes({ana});
    open(ana);
    // Every field of the gymnast and family tabs, filled or not, has a
    // caption naming it, tied to it as its buddy.
    QList<QLineEdit*> fields = panel_->gymnastTab()->fields();
    // No federation is set here, so the gymnast tab gives 11 fields and these six make 17.
    for (const char* family : {"family-parent-name", "family-phone", "family-email", "family-emergency-contact",
                               "family-address", "family-emergency-phone"})
        fields.push_back(panel_->findChild<QLineEdit*>(QString::fromLatin1(family)));
    ASSERT_EQ(fields.size(), 17);
    for (QLineEdit* field : fields) {
        // A misspelled or missing field name gives a null entry, so this check has to come before
        // the name is read.
        ASSERT_NE(field, nullptr);
        SCOPED_TRACE(field->objectName().toStdString());
        auto* caption = panel_->findChild<QLabel*>(field->objectName() + QStringLiteral("-caption"));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->buddy(), field);
        EXPECT_EQ(caption->text(), field->placeholderText());
    }
    EXPECT_EQ(panel_->findChild<QLineEdit*>(QStringLiteral("editor-first-name"))->text(), QStringLiteral("Ana"));
    EXPECT_EQ(panel_->findChild<QLabel*>(QStringLiteral("family-parent-name-caption"))->text(),
              panel_->findChild<QLineEdit*>(QStringLiteral("family-parent-name"))->placeholderText());
}

// Checks the draft directly after each entry, without saving. Number fields take the whole text or
// nothing, and optional text becomes empty when the field is cleared.
TEST_F(AthleteEditorTest, FieldsStoreByTheNumberAndOptionalTextRules)
{
    Athlete ana = rosterAthlete(QStringLiteral("Ana"), QStringLiteral("Ruiz"), 1);
    // The group starts with a value, so clearing the field has something to remove.
    ana.group = QStringLiteral("G1");
    setAthletes({ana});
    open(ana);
    struct Case {
        const char* field;
        QString typed;
        std::function<void(const Athlete&)> check;
    };
    // Signs are accepted, so "+7" is 7 and "-3" is -3, but "12a" and " 12" leave no number. Twenty
    // digits do not fit the number and also leave none. Two spaces count as text and are kept,
    // while an empty group becomes no group. The first name is not optional, so it becomes an
    // empty string instead.
    const QList<Case> cases{
        {"editor-age", QStringLiteral("12"), [](const Athlete& a) { EXPECT_EQ(a.age, 12); }},
        {"editor-age", QStringLiteral("+7"), [](const Athlete& a) { EXPECT_EQ(a.age, 7); }},
        {"editor-age", QStringLiteral("-3"), [](const Athlete& a) { EXPECT_EQ(a.age, -3); }},
        {"editor-age", QStringLiteral("12a"), [](const Athlete& a) { EXPECT_EQ(a.age, std::nullopt); }},
        {"editor-age", QStringLiteral(" 12"), [](const Athlete& a) { EXPECT_EQ(a.age, std::nullopt); }},
        {"editor-age", QString(), [](const Athlete& a) { EXPECT_EQ(a.age, std::nullopt); }},
        {"editor-bib", QStringLiteral("0"), [](const Athlete& a) { EXPECT_EQ(a.bibNumber, 0); }},
        {"editor-bib", QStringLiteral("12345678901234567890"), [](const Athlete& a) { EXPECT_EQ(a.bibNumber, std::nullopt); }},
        {"editor-group", QString(), [](const Athlete& a) { EXPECT_EQ(a.group, std::nullopt); }},
        {"editor-group", QStringLiteral("  "), [](const Athlete& a) { EXPECT_EQ(a.group, QStringLiteral("  ")); }},
        {"editor-notes", QStringLiteral("x"), [](const Athlete& a) { EXPECT_EQ(a.notes, QStringLiteral("x")); }},
        {"editor-first-name", QString(), [](const Athlete& a) { EXPECT_EQ(a.firstName, QString()); }},
        {"editor-last-name", QStringLiteral(" Paz "), [](const Athlete& a) { EXPECT_EQ(a.lastName, QStringLiteral(" Paz ")); }},
    };
    // All cases share one open editor, so earlier edits remain in the draft; each check therefore
    // looks at its own field alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- '" + c.typed.toStdString() + "'");
        type(c.field, c.typed);
        c.check(panel_->athlete());
    }
    // The birth date is masked as it is typed.
    type("editor-birth-date", QStringLiteral("1/2/3"));
    EXPECT_EQ(panel_->birthDateText(), QStringLiteral("12/3"));
}

// The meet's federation replaces the athlete's own one when the membership field is edited, not
// when the editor opens.
TEST_F(AthleteEditorTest, MembershipEditsTakeTheMeetsFederation)
{
    Athlete ana = rosterAthlete(QStringLiteral("Ana"), QStringLiteral("Ruiz"), 1);
    ana.federationType = FederationType::usag;
    ana.federationID = QStringLiteral("OLD");
    setAthletes({ana});

    // Without a federation the athlete's membership stays as it was.
    open(ana);
    // Saving with no membership field on screen must not erase the stored membership.
    save();
    EXPECT_TRUE(closed_);
    EXPECT_EQ(athlete(ana.id)->federationType, FederationType::usag);
    EXPECT_EQ(athlete(ana.id)->federationID, QStringLiteral("OLD"));

    setFederation(FederationType::nga);
    open(ana);
    EXPECT_EQ(panel_->athlete().federationType, FederationType::usag) << "changed before any edit";
    type("editor-federation-id", QStringLiteral("ab12"));
    EXPECT_EQ(panel_->athlete().federationType, FederationType::nga);
    EXPECT_EQ(panel_->athlete().federationID, QStringLiteral("ab12"));
    // Clearing the number removes the id but leaves the federation that the earlier edit set.
    type("editor-federation-id", QString());
    EXPECT_EQ(panel_->athlete().federationType, FederationType::nga);
    EXPECT_EQ(panel_->athlete().federationID, std::nullopt);
}

TEST_F(AthleteEditorTest, CancelKeepsTheRosterAndARefusedSaveKeepsTheEditorOpen)
{
    const Athlete ana = rosterAthlete(QStringLiteral("Ana"), QStringLiteral("Ruiz"), 1);
    const Athlete bea = rosterAthlete(QStringLiteral("Bea"), QStringLiteral("Sol"), 7);
    setAthletes({ana, bea});
    open(ana);
    panel_->findChild<QCheckBox*>(QStringLiteral("editor-scratched"))->click();
    // The draft has changed while the host still has the old value; Cancel then drops the draft.
    EXPECT_TRUE(panel_->athlete().isScratched);
    QTest::mouseClick(panel_->findChild<QPushButton*>(QStringLiteral("editor-cancel")), Qt::LeftButton);
    EXPECT_TRUE(closed_);
    EXPECT_FALSE(athlete(ana.id)->isScratched);

    open(ana);
    // Number 7 belongs to Bea, so the host refuses the whole athlete. The new first name is a
    // valid edit typed along with it, to show that a refusal loses none of the draft.
    type("editor-bib", QStringLiteral("7"));
    type("editor-first-name", QStringLiteral("Anita"));
    save();
    EXPECT_FALSE(closed_);
    EXPECT_EQ(error_, QStringLiteral("This bib number is already assigned to another athlete."));
    // The refused save leaves the stored athlete as she was, number 1 included.
    EXPECT_EQ(athlete(ana.id)->bibNumber, 1);
    EXPECT_EQ(panel_->athlete().firstName, QStringLiteral("Anita")) << "the edits stay for correction";
}

// Saves under a fixed date and checks that the age follows the birth date. The category typed in
// the editor does not survive the save.
TEST_F(AthleteEditorTest, SaveReadsTheBirthDateAndTheHostSetsTheCategory)
{
    Athlete ana = rosterAthlete(QStringLiteral("Ana"), QStringLiteral("Ruiz"), 1);
    ana.birthDate = startOfDay(QDate(2012, 6, 1));
    ana.age = 11;
    setAthletes({ana});
    struct Case {
        QDate today;
        QString typed; // digits, as typed
        QDate birth;
        int age;
    };
    // Born on 15 March 2014, she is 9 on 14 March 2024 and turns 10 the next day, so the birthday
    // itself counts. The text 02302014 names 30 February, which is no date, and so it changes
    // nothing.
    const QList<Case> cases{
        {QDate(2024, 3, 14), QStringLiteral("03152014"), QDate(2014, 3, 15), 9},
        {QDate(2024, 3, 15), QStringLiteral("03152014"), QDate(2014, 3, 15), 10},
        // Empty or unreadable text keeps the stored date and age.
        {QDate(2024, 3, 15), QString(), QDate(2012, 6, 1), 11},
        {QDate(2024, 3, 15), QStringLiteral("02302014"), QDate(2012, 6, 1), 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " on " + c.today.toString(Qt::ISODate).toStdString());
        // Puts the original athlete back, as the case before has stored a new birth date and age.
        setAthletes({ana});
        // The fixed time covers the opening, the typing and the save, so the age does not depend
        // on the day the test runs.
        const FixedNow now(QDateTime(c.today, QTime(9, 0)));
        open(ana);
        EXPECT_EQ(panel_->birthDateText(), QStringLiteral("06/01/2012"));
        type("editor-birth-date", c.typed);
        type("editor-age-category", QStringLiteral("Typed category"));
        save();
        // Stops here if the save was refused, since the stored values below would then say nothing
        // about the typed date.
        ASSERT_TRUE(closed_);
        EXPECT_EQ(athlete(ana.id)->birthDate, startOfDay(c.birth));
        EXPECT_EQ(athlete(ana.id)->age, c.age);
        EXPECT_EQ(athlete(ana.id)->ageCategory, QStringLiteral("Unassigned"));
    }
    // An athlete without a birth date opens with an empty field.
    Athlete bea = rosterAthlete(QStringLiteral("Bea"), QStringLiteral("Sol"), 2);
    setAthletes({bea});
    open(bea);
    EXPECT_TRUE(panel_->birthDateText().isEmpty());
}

// The family record is optional, so merely viewing the tab must not create it. A save must also
// keep the parts of a full record that were not edited.
TEST_F(AthleteEditorTest, FamilyTabMakesItsRecordOnTheFirstKeystrokeAndKeepsTheRest)
{
    const Athlete plain = rosterAthlete(QStringLiteral("Ana"), QStringLiteral("Ruiz"), 1);
    Athlete detailed = rosterAthlete(QStringLiteral("Bea"), QStringLiteral("Sol"), 2);
    // All twelve values are filled, so one that gets lost in the save shows up in the final
    // comparison.
    detailed.familyInfo = FamilyInfo{QStringLiteral("Pat"), QStringLiteral("555"), QStringLiteral("pat@example.org"),
                                     QStringLiteral("Sam"), QStringLiteral("Lou"), QStringLiteral("556"),
                                     QStringLiteral("1 Main St"), QStringLiteral("asthma"), QStringLiteral("nuts"),
                                     QStringLiteral("Dr. Who"), QStringLiteral("Plan 9"), QStringLiteral("Aunt May")};
    setAthletes({plain, detailed});

    open(plain);
    panel_->setSelectedTab(1);
    EXPECT_FALSE(panel_->athlete().familyInfo.has_value()) << "opening the tab made a record";
    type("family-phone", QStringLiteral("5"));
    ASSERT_TRUE(panel_->athlete().familyInfo.has_value());
    // A record with the phone alone is compared as a whole, so any other value filled in by that
    // keystroke would fail the test.
    FamilyInfo expected;
    expected.parentPhone = QStringLiteral("5");
    EXPECT_EQ(*panel_->athlete().familyInfo, expected);
    type("family-phone", QString());
    // The record still exists but holds nothing. An athlete with no record at all would not
    // compare equal to an empty one.
    EXPECT_EQ(panel_->athlete().familyInfo, FamilyInfo{}) << "cleared back to none";

    open(detailed);
    type("family-parent-name", QStringLiteral(" Pat Q "));
    auto* notes = panel_->findChild<QPlainTextEdit*>(QStringLiteral("family-medical-notes"));
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("asthma"));
    // Setting the text from code still reports a change to the editor, so no key presses are
    // needed.
    notes->setPlainText(QStringLiteral("asthma, inhaler"));
    save();
    ASSERT_TRUE(closed_);
    // Starts from the original record and applies the two edits, so the other ten values must come
    // back unchanged. The spaces around the name are kept as typed.
    FamilyInfo stored = *detailed.familyInfo;
    stored.parentName = QStringLiteral(" Pat Q ");
    stored.medicalNotes = QStringLiteral("asthma, inhaler");
    EXPECT_EQ(athlete(detailed.id)->familyInfo, stored);
}

// Catches the link instead of opening a mail program, and checks that the typed text stays one
// address whatever it contains.
TEST_F(AthleteEditorTest, TheMailButtonHandsOneEncodedAddressToTheOpener)
{
    QList<QUrl> opened;
    setExternalUrlHandlerForTesting([&](const QUrl& url) {
        // Keeps the link for the checks and reports success, as if it had been opened.
        opened.push_back(url);
        return true;
    });
    const Athlete ana = rosterAthlete(QStringLiteral("Ana"), QStringLiteral("Ruiz"), 1);
    setAthletes({ana});
    open(ana);
    auto* mail = panel_->findChild<QToolButton*>(QStringLiteral("family-send-email"));
    QTest::mouseClick(mail, Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty()) << "no family record";
    // Typing a phone number creates the family record, so the next click tests a record with no
    // address instead of no record.
    type("family-phone", QStringLiteral("5"));
    QTest::mouseClick(mail, Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty()) << "empty address";

    type("family-email", QStringLiteral("pat@example.org"));
    QTest::mouseClick(mail, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.last().toString(QUrl::FullyEncoded), QStringLiteral("mailto:pat@example.org"));

    // The question mark would normally start a mail link's query, which could add a copy recipient
    // and a subject. Encoded as %3F it stays in the path, so the rest of the text, with its space
    // as %20, is still part of the address.
    type("family-email", QStringLiteral("pat@example.org?cc=boss@example.org&subject=x b"));
    QTest::mouseClick(mail, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2);
    const QUrl url = opened.last();
    EXPECT_FALSE(url.hasQuery());
    EXPECT_FALSE(url.hasFragment());
    // Decoding the path gives back the typed text exactly, so nothing is cut off or changed.
    EXPECT_EQ(url.path(QUrl::FullyDecoded), QStringLiteral("pat@example.org?cc=boss@example.org&subject=x b"));
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:pat@example.org%3Fcc=boss@example.org&subject=x%20b"));
}

// Runs each case from its own stored payments, through an action in the open editor and then Save
// or Cancel, and compares the host's list before and after.
TEST_F(AthleteEditorTest, FinanceFormPaymentsAndBalance)
{
    const Athlete ana = rosterAthlete(QStringLiteral("Ana"), QStringLiteral("Ruiz"), 1);
    const Athlete bea = rosterAthlete(QStringLiteral("Bea"), QStringLiteral("Sol"), 7);
    // An arbitrary day number. The records are dated two or three days before it, so they are
    // older than anything added during the test.
    const double day = 1000.0;
    const FixedNow now(dateTimeFromDate(day * 86400));

    // The starting payments come from a function, so they are built when the case runs, and the
    // check receives that same list to compare ids and dates. The save flag chooses which button
    // ends the case.
    struct Case {
        const char* name;
        std::function<QList<PaymentRecord>()> start;
        std::function<void()> act; // in the open editor
        bool save;
        std::function<void(const QList<PaymentRecord>& start, const QList<PaymentRecord>& after)> check;
    };
    const QList<Case> cases{
        {"opening balance of a fee of 120", [] { return QList<PaymentRecord>{}; },
         [this] { type("finance-fee", QStringLiteral("120")); }, true,
         [](const auto&, const auto& after) {
             // A failed assertion leaves this check alone, which still protects the element access
             // below it; the loop then goes on to the next case.
             ASSERT_EQ(after.size(), 1);
             EXPECT_EQ(after[0].amount, 120);
             EXPECT_EQ(after[0].paid, 0);
             EXPECT_EQ(after[0].note, QStringLiteral("Opening balance"));
         }},
        {"a fee of 0 writes nothing", [] { return QList<PaymentRecord>{}; },
         [this] { type("finance-fee", QStringLiteral("0")); }, true,
         [](const auto&, const auto& after) { EXPECT_TRUE(after.isEmpty()); }},
        {"a negative fee writes nothing", [] { return QList<PaymentRecord>{}; },
         [this] { type("finance-fee", QStringLiteral("-5")); }, true,
         [](const auto&, const auto& after) { EXPECT_TRUE(after.isEmpty()); }},
        {"12,50 reads as 0", [] { return QList<PaymentRecord>{}; },
         [this] {
             // The comma makes the text no number, so the amount is 0 and not 12. A fee of 0 then
             // writes no record at Save, as in the case above.
             type("finance-fee", QStringLiteral("12,50"));
             EXPECT_EQ(panel_->payment()->amount, 0);
             EXPECT_EQ(panel_->financeTab()->balanceText(), QStringLiteral("$0.00"));
         },
         true, [](const auto&, const auto& after) { EXPECT_TRUE(after.isEmpty()); }},
        {"a typed paid amount is recorded at Save", [] { return QList<PaymentRecord>{}; },
         [this] {
             type("finance-fee", QStringLiteral("120"));
             type("finance-paid", QStringLiteral("50"));
             // 120 owed less 50 paid leaves 70, shown before anything has been stored.
             EXPECT_EQ(panel_->financeTab()->balanceText(), QStringLiteral("$70.00"));
         },
         true,
         [&ana](const auto&, const auto& after) {
             // One save writes two records: an opening balance with nothing paid, then the payment
             // of 50 against the fee of 120. The opening record must come first.
             ASSERT_EQ(after.size(), 2);
             EXPECT_EQ(after[0].paid, 0);
             EXPECT_EQ(after[0].note, QStringLiteral("Opening balance"));
             EXPECT_EQ(after[1].amount, 120);
             EXPECT_EQ(after[1].paid, 50);
             EXPECT_EQ(after[1].athleteID, ana.id);
         }},
        {"a changed fee is recorded at Save",
         [&] { return QList<PaymentRecord>{record(ana, 100, 30, (day - 2) * 86400)}; },
         [this] {
             // The form starts with the fee of the stored record, so the typed 150 is a change
             // from 100.
             EXPECT_EQ(panel_->payment()->amount, 100);
             type("finance-fee", QStringLiteral("150"));
         },
         true,
         [](const auto& start, const auto& after) {
             // The older record stays as it was, and the new fee goes into a second one with
             // nothing paid. Its note is present but empty, unlike that of an opening balance.
             ASSERT_EQ(after.size(), 2);
             EXPECT_EQ(after[0], start[0]);
             EXPECT_EQ(after[1].amount, 150);
             EXPECT_EQ(after[1].paid, 0);
             EXPECT_EQ(after[1].note, QString());
         }},
        {"the same fee writes nothing",
         [&] { return QList<PaymentRecord>{record(ana, 100, 30, (day - 2) * 86400)}; },
         [this] { type("finance-fee", QStringLiteral("100")); }, true,
         [](const auto& start, const auto& after) { EXPECT_EQ(after, start); }},
        {"a loaded record is written back",
         [&] { return QList<PaymentRecord>{record(ana, 100, 40, (day - 2) * 86400, QStringLiteral("cash"))}; },
         [this] {
             const PaymentRecord loaded = panel_->paymentHistory().first();
             // The caller owns the menu and frees it at the end of this statement, which is after
             // the action has run.
             std::unique_ptr<QMenu>(panel_->financeTab()->makeRowMenu(loaded))
                 ->findChild<QAction*>(QStringLiteral("payment-load"))
                 ->trigger();
             EXPECT_EQ(panel_->findChild<QLineEdit*>(QStringLiteral("finance-paid"))->text(), QStringLiteral("40.00"));
             type("finance-paid", QStringLiteral("60"));
         },
         true,
         [](const auto& start, const auto& after) {
             // Loading links the form to the stored record, so Save updates it in place. Still one
             // record, with its id, date and note kept and the paid amount changed from 40 to 60.
             ASSERT_EQ(after.size(), 1);
             PaymentRecord expected = start[0];
             expected.paid = 60;
             EXPECT_EQ(after[0], expected);
         }},
        {"a loaded record deleted from the history writes nothing",
         [&] { return QList<PaymentRecord>{record(ana, 100, 40, (day - 2) * 86400)}; },
         [this] {
             // A copy is kept, because deleting the record takes it out of the host's list while
             // its id is still needed below.
             const PaymentRecord loaded = panel_->paymentHistory().first();
             panel_->loadPaymentIntoEditor(loaded);
             std::unique_ptr<QMenu>(panel_->financeTab()->makeRowMenu(loaded))
                 ->findChild<QAction*>(QStringLiteral("payment-delete"))
                 ->trigger();
             // The record is gone before Save, yet the form still holds its copy. Saving that copy
             // must not bring the record back.
             EXPECT_TRUE(host().payments().isEmpty()) << "delete acts at once";
             EXPECT_EQ(panel_->payment()->id, loaded.id) << "the form keeps its copy";
         },
         true, [](const auto&, const auto& after) { EXPECT_TRUE(after.isEmpty()); }},
        {"a loaded record counts once in the balance",
         [&] {
             return QList<PaymentRecord>{record(ana, 100, 30, (day - 3) * 86400), record(ana, 100, 40, (day - 2) * 86400)};
         },
         [this] {
             // The fee counts once and the payments add up: 100 - 30 - 40 = 30. After the newest
             // record is loaded, its 40 is in both the form and the history, and counting it twice
             // would bring the balance down to 0.
             EXPECT_EQ(panel_->financeTab()->balanceText(), QStringLiteral("$30.00"));
             panel_->loadPaymentIntoEditor(panel_->paymentHistory().first());
             EXPECT_EQ(panel_->financeTab()->balanceText(), QStringLiteral("$30.00"));
             EXPECT_FALSE(panel_->financeTab()->isBalanceSettled());
         },
         false, [](const auto& start, const auto& after) { EXPECT_EQ(after, start); }},
        {"paid in full is settled, never negative",
         [&] {
             return QList<PaymentRecord>{record(ana, 100, 80, (day - 3) * 86400), record(ana, 100, 70, (day - 2) * 86400)};
         },
         [this] {
             // 80 + 70 = 150 paid against a fee of 100 would give -50, so the balance stops at 0.
             EXPECT_EQ(panel_->financeTab()->balanceText(), QStringLiteral("$0.00"));
             EXPECT_TRUE(panel_->financeTab()->isBalanceSettled());
         },
         false, [](const auto& start, const auto& after) { EXPECT_EQ(after, start); }},
        {"add payment heads the history; Cancel keeps it",
         [&] { return QList<PaymentRecord>{record(ana, 100, 30, (day - 2) * 86400)}; },
         [this] {
             // Adding with 0 paid must do nothing, so the stored record remains the single one.
             type("finance-paid", QStringLiteral("0"));
             QTest::mouseClick(panel_->findChild<QPushButton*>(QStringLiteral("finance-add-payment")), Qt::LeftButton);
             EXPECT_EQ(host().payments().size(), 1) << "nothing paid, nothing added";
             type("finance-paid", QStringLiteral("40"));
             QTest::mouseClick(panel_->findChild<QPushButton*>(QStringLiteral("finance-add-payment")), Qt::LeftButton);
             // Lets the pending updates run before the form and the history list are read.
             RosterTest::settle();
             // The paid amount goes back to 0 while the fee stays, so a second click would not add
             // the same payment again.
             EXPECT_EQ(panel_->findChild<QLineEdit*>(QStringLiteral("finance-paid"))->text(), QStringLiteral("0.00"));
             EXPECT_EQ(panel_->findChild<QLineEdit*>(QStringLiteral("finance-fee"))->text(), QStringLiteral("100.00"));
             // 100 - 30 - 40 = 30, with the new payment counted from the history and not from the
             // cleared form.
             EXPECT_EQ(panel_->financeTab()->balanceText(), QStringLiteral("$30.00"));
             ASSERT_EQ(panel_->financeTab()->listedIDs().size(), 2);
             // The editor lists the newest payment first, while the host appends it, so the first
             // id on screen is the last one stored.
             EXPECT_EQ(panel_->financeTab()->listedIDs().first(), host().payments().last().id);
         },
         false,
         [](const auto& start, const auto& after) {
             // Cancel drops the draft, but the payment went to the host as soon as it was added,
             // so both records remain.
             ASSERT_EQ(after.size(), 2);
             EXPECT_EQ(after[0], start[0]);
             EXPECT_EQ(after[1].paid, 40);
             EXPECT_EQ(after[1].amount, 100);
         }},
        {"opening balance records are not listed",
         [&] { return QList<PaymentRecord>{record(ana, 100, 0, (day - 2) * 86400, QStringLiteral("Opening balance"))}; },
         [this] {
             // An opening balance is left out of the list, which shows the empty notice instead,
             // but its fee still counts: 100 owed and 0 paid.
             EXPECT_TRUE(panel_->financeTab()->listedIDs().isEmpty());
             EXPECT_TRUE(panel_->findChild<QWidget*>(QStringLiteral("finance-no-records"))->isVisibleTo(panel_->financeTab()));
             EXPECT_EQ(panel_->financeTab()->balanceText(), QStringLiteral("$100.00"));
         },
         false, [](const auto& start, const auto& after) { EXPECT_EQ(after, start); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Athletes and payments are put back before each case, and before the editor opens,
        // because it shows the payments stored by then.
        setAthletes({ana, bea});
        const QList<PaymentRecord> start = c.start();
        host().setPayments(start);
        open(ana);
        c.act();
        if (c.save) {
            save();
            EXPECT_TRUE(closed_);
        } else {
            QTest::mouseClick(panel_->findChild<QPushButton*>(QStringLiteral("editor-cancel")), Qt::LeftButton);
        }
        // Reads the host's payments after the editor has saved or cancelled, so the check sees the
        // final list.
        c.check(start, host().payments());
    }
}

// The athlete and the form's payments must be stored together or not at all. Writing payments
// before the host accepts the athlete would leave records behind after a refusal and repeat them
// at the next save.
TEST_F(AthleteEditorTest, ARefusedSaveWritesNoPaymentAndTheNextSaveWritesThemOnce)
{
    const Athlete ana = rosterAthlete(QStringLiteral("Ana"), QStringLiteral("Ruiz"), 1);
    const Athlete bea = rosterAthlete(QStringLiteral("Bea"), QStringLiteral("Sol"), 7);
    setAthletes({ana, bea});
    open(ana);
    type("finance-fee", QStringLiteral("120"));
    type("finance-paid", QStringLiteral("20"));
    // Number 7 is Bea's, which makes the first save fail with the fee and the payment still
    // waiting in the form.
    type("editor-bib", QStringLiteral("7"));
    save();
    EXPECT_FALSE(closed_);
    EXPECT_TRUE(host().payments().isEmpty());
    // Number 8 is free, so the same editor can save again without the fee or payment being
    // retyped.
    type("editor-bib", QStringLiteral("8"));
    save();
    EXPECT_TRUE(closed_);
    // One opening balance and one payment of 20. More than two records would mean that the refused
    // attempt had also written some.
    ASSERT_EQ(host().payments().size(), 2);
    EXPECT_EQ(host().payments()[0].note, QStringLiteral("Opening balance"));
    EXPECT_EQ(host().payments()[1].paid, 20);
    EXPECT_EQ(athlete(ana.id)->bibNumber, 8);
}
