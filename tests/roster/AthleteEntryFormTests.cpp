/*
 * Fills the athlete entry form, raises its submit trigger and checks the outcome: a refusal with a
 * message, or a new athlete on the host's roster. Fields are reached by object name, and results
 * are read back from the form's message, its line edits and the roster. Two tests run a table of
 * cases through one form, so a case relies on its fill replacing whatever the one before left in
 * the fields. The rest cover the membership field, the clear notification and the birth date mask.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "RosterTestSupport.h"
#include "link/LinkNotifications.h"
#include "roster/AthleteManualEntryView.h"
#include "roster/RosterInput.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

// Messages are compared whole, so a new wording in the form has to be repeated here.
const QString kRequired =
    QStringLiteral("Nombre, apellido, gimnasio, nivel, fecha de nacimiento y competidor # son obligatorios.");
const QString kBibInvalid = QStringLiteral("El número de competidor debe ser válido.");

// What the form is given; empty texts are left untyped.
struct Typed {
    // These defaults are accepted as they stand by a meet without a federation, so a case changes
    // just the fields it is about.
    QString first = QStringLiteral("Ana");
    QString last = QStringLiteral("Ruiz");
    QString club = QStringLiteral("Northside");
    QString level = QStringLiteral("Level 4");
    QString birth = QStringLiteral("04152010");
    QString bib = QStringLiteral("12");
    // Empty is enough while the meet has no federation; cases with one set it when their outcome
    // depends on it.
    QString membershipID;
    QString group, heat, ageCategory, notes;
};

class AthleteEntryFormTest : public RosterTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the form is built on host(). Showing the form
        // matters too: a child's isVisible() stays false while its parent is hidden, which would
        // spoil the membership field test.
        RosterTest::SetUp();
        form_ = std::make_unique<AthleteManualEntryView>(host());
        form_->show();
    }
    void TearDown() override
    {
        // Destroyed ahead of the base teardown, since the form was built on the host.
        form_.reset();
        RosterTest::TearDown();
    }
    // Writes all eleven fields, empty ones included. A refused form keeps its texts, so without
    // this the "no birth date" case would still hold the date of the case before it.
    void fill(const Typed& t)
    {
        typeInto(form_.get(), QStringLiteral("entry-first-name"), t.first);
        typeInto(form_.get(), QStringLiteral("entry-last-name"), t.last);
        typeInto(form_.get(), QStringLiteral("entry-club"), t.club);
        typeInto(form_.get(), QStringLiteral("entry-level"), t.level);
        typeInto(form_.get(), QStringLiteral("entry-birth-date"), t.birth);
        typeInto(form_.get(), QStringLiteral("entry-bib"), t.bib);
        typeInto(form_.get(), QStringLiteral("entry-federation-id"), t.membershipID);
        typeInto(form_.get(), QStringLiteral("entry-group"), t.group);
        typeInto(form_.get(), QStringLiteral("entry-heat"), t.heat);
        typeInto(form_.get(), QStringLiteral("entry-age-category"), t.ageCategory);
        typeInto(form_.get(), QStringLiteral("entry-notes"), t.notes);
    }
    // What the panel does with its add button.
    void pressAdd() { form_->setSubmitTrigger(true); }
    // The name must belong to an existing line edit, as the result of findChild is used unchecked.
    QString text(const QString& name) const { return form_->findChild<QLineEdit*>(name)->text(); }

    std::unique_ptr<AthleteManualEntryView> form_;
};

} // namespace

// Pins the order of the checks: required fields, a readable bib, a free bib, a membership ID, a
// free membership ID. Two cases break two rules at once, and the message shows which check came
// first.
TEST_F(AthleteEntryFormTest, RefusesInTheOrderOfItsChecks)
{
    // Holds bib 7 and ID AB12, the two values the cases collide with. The default bib 12 stays
    // free, so the membership cases get past the bib checks.
    Athlete holder = rosterAthlete(QStringLiteral("Bea"), QStringLiteral("Sol"), 7);
    holder.federationType = FederationType::nga;
    holder.federationID = QStringLiteral("AB12");

    struct Case {
        const char* name;
        Typed typed;
        std::optional<FederationType> federation;
        QString message;
    };
    // Starts from fresh defaults on each call, so no change leaks from one case to the next.
    auto with = [](auto change) {
        Typed t;
        change(t);
        return t;
    };
    // The bib is judged by its number once it parses: "+7" is reported as 7 and clashes with the
    // holder. The twenty digits are beyond a signed 64-bit integer, which ends at
    // 9223372036854775807. Membership IDs are compared without regard to letter case or padding,
    // so both "ab12" and " AB12 " meet AB12.
    const QList<Case> cases{
        {"nothing typed", with([](Typed& t) {
             t.first.clear(), t.last.clear(), t.club.clear(), t.level.clear(), t.birth.clear(), t.bib.clear();
         }),
         std::nullopt, kRequired},
        {"required before an invalid bib", with([](Typed& t) { t.level.clear(), t.bib = QStringLiteral("12a"); }),
         std::nullopt, kRequired},
        {"no birth date", with([](Typed& t) { t.birth.clear(); }), std::nullopt, kRequired},
        {"letters after the digits", with([](Typed& t) { t.bib = QStringLiteral("12a"); }), std::nullopt, kBibInvalid},
        {"a space before the bib", with([](Typed& t) { t.bib = QStringLiteral(" 12"); }), std::nullopt, kBibInvalid},
        {"twenty digits", with([](Typed& t) { t.bib = QStringLiteral("12345678901234567890"); }), std::nullopt,
         kBibInvalid},
        {"a bib held by another athlete", with([](Typed& t) { t.bib = QStringLiteral("7"); }), std::nullopt,
         QStringLiteral("El número de competidor 7 ya está asignado.")},
        {"a taken bib before a blank membership ID", with([](Typed& t) { t.bib = QStringLiteral("+7"); }),
         FederationType::nga, QStringLiteral("El número de competidor 7 ya está asignado.")},
        {"a blank membership ID", with([](Typed& t) { t.membershipID = QStringLiteral("   "); }), FederationType::nga,
         QStringLiteral("NGA Membership ID is required.")},
        {"a membership ID held in another letter case", with([](Typed& t) { t.membershipID = QStringLiteral("ab12"); }),
         FederationType::nga, QStringLiteral("NGA ID already assigned.")},
        {"a padded membership ID held by another", with([](Typed& t) { t.membershipID = QStringLiteral(" AB12 "); }),
         FederationType::nga, QStringLiteral("NGA ID already assigned.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from the same roster of one, so the size check below can tell that
        // nothing was added.
        setAthletes({holder});
        setFederation(c.federation);
        fill(c.typed);
        // Created after the fill and before the press, so it records what the press sets off.
        // Raising the trigger may signal too, which is why only the last signal is read.
        QSignalSpy lowered(form_.get(), &AthleteManualEntryView::submitTriggerChanged);
        pressAdd();
        EXPECT_EQ(form_->externalErrorMessage(), c.message);
        EXPECT_EQ(host().roster().athletes().size(), 1) << "the roster was touched";
        EXPECT_FALSE(form_->submitTrigger());
        ASSERT_FALSE(lowered.isEmpty());
        EXPECT_FALSE(lowered.last().at(0).toBool());
        // A refused athlete keeps every field as typed.
        EXPECT_EQ(text(QStringLiteral("entry-bib")), c.typed.bib);
        EXPECT_EQ(text(QStringLiteral("entry-first-name")), c.typed.first);
    }
}

// The accepted side of the same form: each case is added to an empty roster, and its own check
// looks at the fields it is about.
TEST_F(AthleteEntryFormTest, AddsWhatPassesAsTyped)
{
    // Age depends on today, so the clock is held. On 14 March 2024 someone born on 15 April 2010
    // is a month short of 14, hence 13.
    const FixedNow now(QDateTime(QDate(2024, 3, 14), QTime(10, 0)));
    struct Case {
        const char* name;
        Typed typed;
        std::optional<FederationType> federation;
        std::function<void(const Athlete&)> check;
    };
    auto with = [](auto change) {
        Typed t;
        change(t);
        return t;
    };
    const QList<Case> cases{
        {"a plus sign", with([](Typed& t) { t.bib = QStringLiteral("+12"); }), std::nullopt,
         [](const Athlete& a) { EXPECT_EQ(a.bibNumber, 12); }},
        {"a negative bib", with([](Typed& t) { t.bib = QStringLiteral("-4"); }), std::nullopt,
         [](const Athlete& a) { EXPECT_EQ(a.bibNumber, -4); }},
        {"leading zeros", with([](Typed& t) { t.bib = QStringLiteral("007"); }), std::nullopt,
         [](const Athlete& a) { EXPECT_EQ(a.bibNumber, 7); }},
        {"a birth date with the age from now", Typed{}, std::nullopt,
         [](const Athlete& a) {
             // Guards the dereference below. An ASSERT in a lambda leaves the lambda alone; the
             // loop goes on with its remaining expectations.
             ASSERT_TRUE(a.birthDate.has_value());
             EXPECT_EQ(*a.birthDate, startOfDay(QDate(2010, 4, 15)));
             EXPECT_EQ(a.age, 13);
         }},
        {"no such day", with([](Typed& t) { t.birth = QStringLiteral("02302010"); }), std::nullopt,
         [](const Athlete& a) {
             // 30 February has all its digits, so it satisfies the required check, yet it names no
             // day. The athlete is added without a birth date and therefore without an age.
             EXPECT_FALSE(a.birthDate.has_value());
             EXPECT_FALSE(a.age.has_value());
         }},
        {"names not trimmed, optional texts absent when empty",
         with([](Typed& t) { t.first = QStringLiteral(" Ana "), t.group = QStringLiteral("  "); }), std::nullopt,
         [](const Athlete& a) {
             // Spaces count as text here: the padded name is stored as typed, and a group of two
             // spaces is present, not absent.
             EXPECT_EQ(a.firstName, QStringLiteral(" Ana "));
             EXPECT_EQ(a.group, QStringLiteral("  "));
             EXPECT_FALSE(a.heat.has_value());
             // An empty category field stores no empty text: the category, if
             // any, is the one the meet's age divisions give her.
             EXPECT_TRUE(!a.ageCategory || !a.ageCategory->trimmed().isEmpty());
             EXPECT_FALSE(a.notes.has_value());
             EXPECT_FALSE(a.familyInfo.has_value());
             EXPECT_FALSE(a.isScratched);
             EXPECT_TRUE(a.events.isEmpty());
             EXPECT_FALSE(a.federationID.has_value());
             EXPECT_FALSE(a.federationType.has_value());
         }},
        {"optional texts kept", with([](Typed& t) {
             t.heat = QStringLiteral("H1"), t.ageCategory = QStringLiteral("Junior"), t.notes = QStringLiteral("n");
         }),
         std::nullopt,
         [](const Athlete& a) {
             EXPECT_EQ(a.heat, QStringLiteral("H1"));
             EXPECT_EQ(a.ageCategory.has_value(), true);
             EXPECT_EQ(a.notes, QStringLiteral("n"));
         }},
        {"a padded membership ID, tested and stored trimmed",
         with([](Typed& t) { t.membershipID = QStringLiteral("  xy9 "); }), FederationType::usag,
         [](const Athlete& a) {
             // Trimming is all that happens to the ID; its lower case is kept, even though the
             // duplicate check ignores case.
             EXPECT_EQ(a.federationType, FederationType::usag);
             EXPECT_EQ(a.federationID, QStringLiteral("xy9"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the roster so that the athlete found below is the one just added, and no earlier
        // bib or ID can cause a refusal.
        setAthletes({});
        setFederation(c.federation);
        fill(c.typed);
        pressAdd();
        EXPECT_EQ(form_->externalErrorMessage(), std::nullopt);
        ASSERT_EQ(host().roster().athletes().size(), 1);
        const Athlete added = host().roster().athletes().first();
        EXPECT_FALSE(added.id.isNull());
        EXPECT_EQ(added.lastName, QStringLiteral("Ruiz"));
        EXPECT_EQ(added.club, QStringLiteral("Northside"));
        c.check(added);
        // A successful add leaves an empty form and no message.
        for (const char* name : {"entry-first-name", "entry-bib", "entry-birth-date", "entry-group", "entry-federation-id"})
            EXPECT_TRUE(text(QString::fromLatin1(name)).isEmpty()) << name;
        // The stored date is checked apart from the text, since an empty field alone would not
        // show that the value behind it went too.
        EXPECT_FALSE(form_->birthDate().has_value());
        EXPECT_FALSE(form_->submitTrigger());
    }
}

// The field is hidden without a federation and named after the one that is set. Hiding it does not
// discard its text, but that text must not reach the athlete.
TEST_F(AthleteEntryFormTest, MembershipFieldFollowsTheFederationAndKeepsItsText)
{
    auto* field = form_->findChild<QLineEdit*>(QStringLiteral("entry-federation-id"));
    EXPECT_FALSE(field->isVisible());
    setFederation(FederationType::nga);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->placeholderText(), QStringLiteral("NGA Membership ID"));
    Typed typed;
    typed.membershipID = QStringLiteral("ZZ1");
    fill(typed);
    // Hidden again: the text stays, and the meet without a federation ignores it.
    setFederation(std::nullopt);
    EXPECT_FALSE(field->isVisible());
    EXPECT_EQ(field->text(), QStringLiteral("ZZ1"));
    pressAdd();
    ASSERT_EQ(host().roster().athletes().size(), 1);
    // Two things are shown at once: the kept ZZ1 neither blocks the add nor is stored.
    EXPECT_FALSE(host().roster().athletes().first().federationID.has_value());
}

// Provokes a refusal first, so that there are both typed fields and a message to clear.
TEST_F(AthleteEntryFormTest, TheClearNotificationEmptiesFieldsAndMessage)
{
    Typed typed;
    typed.bib = QStringLiteral("x");
    fill(typed);
    pressAdd();
    ASSERT_EQ(form_->externalErrorMessage(), kBibInvalid);
    // Created after the refusal, so the signal that announced the bib message is not mistaken for
    // the one that clears it.
    QSignalSpy message(form_.get(), &AthleteManualEntryView::externalErrorMessageChanged);
    NotificationCenter::instance().post(LinkNotification::clearAthleteForm);
    // Read straight after the post, so the form has to react before post() returns.
    EXPECT_EQ(form_->externalErrorMessage(), std::nullopt);
    EXPECT_FALSE(message.isEmpty());
    for (QLineEdit* field : form_->findChildren<QLineEdit*>())
        EXPECT_TRUE(field->text().isEmpty()) << field->objectName().toStdString();
}

// The mask keeps the digits and puts slashes after the second and the fourth. It does not reorder:
// 2010-12-25 becomes 20101225 and then 20/10/1225, so month-first typing is expected.
TEST_F(AthleteEntryFormTest, TheBirthDateFieldMasksWhatIsTyped)
{
    typeInto(form_.get(), QStringLiteral("entry-birth-date"), QStringLiteral("12252010"));
    EXPECT_EQ(text(QStringLiteral("entry-birth-date")), QStringLiteral("12/25/2010"));
    typeInto(form_.get(), QStringLiteral("entry-birth-date"), QStringLiteral("2010-12-25"));
    EXPECT_EQ(text(QStringLiteral("entry-birth-date")), QStringLiteral("20/10/1225"));
}
