/*
 * Checks the text side of the roster's entry fields: how a typed birth date is masked, read back
 * as a date and turned into an age, and how whole numbers and amounts are parsed. Most tests run a
 * table of inputs through a function and print the input when a row fails. The pieces follow on
 * from one another: the mask shapes text while it is typed, and the strict reader then decides
 * whether the result is a real day. One test drives a live line edit, because the mask must also
 * keep the cursor in place.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "roster/RosterInput.h"

using namespace corvexa;

// A slash appears once a character follows the second or fourth one, so "12" stays bare and "123"
// becomes "12/3". Typed separators are dropped and the characters regrouped by position alone:
// "2010-12-25" becomes 20101225, then "20/10/1225".
TEST(BirthDateMask, KeepsEightNumericCharactersWithSlashes)
{
    struct Case {
        QString typed;
        QString shown;
    };
    const QList<Case> cases{
        {QString(), QString()},
        {QStringLiteral("1"), QStringLiteral("1")},
        {QStringLiteral("12"), QStringLiteral("12")},
        {QStringLiteral("123"), QStringLiteral("12/3")},
        {QStringLiteral("1225"), QStringLiteral("12/25")},
        {QStringLiteral("12252010"), QStringLiteral("12/25/2010")},
        {QStringLiteral("1/2/3"), QStringLiteral("12/3")},
        {QStringLiteral("2010-12-25"), QStringLiteral("20/10/1225")},
        {QStringLiteral("12/25/2010999"), QStringLiteral("12/25/2010")},
        {QStringLiteral("ab12cd"), QStringLiteral("12")},
        // Digits of other scripts and other numeric characters are kept as they are.
        {QStringLiteral("١٢٣"), QStringLiteral("١٢/٣")},
        {QStringLiteral("½3"), QStringLiteral("½3")},
        // A numeric character outside the basic plane counts once.
        {QStringLiteral("1𝟚3"), QStringLiteral("1𝟚/3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QString shown = formatBirthDateInput(c.typed);
        EXPECT_EQ(shown, c.shown);
        // Masked text is input again at the next keystroke, so a second pass over it must change
        // nothing.
        EXPECT_EQ(formatBirthDateInput(shown), shown) << "the mask changes its own output";
    }
}

TEST(BirthDateMask, FieldKeepsTheCursorAfterTheSameDigits)
{
    QLineEdit field;
    // textChanged also fires for insert(), so the mask runs here just as it does for typed keys.
    QObject::connect(&field, &QLineEdit::textChanged, &field, [&field] { applyBirthDateMask(&field); });
    field.insert(QStringLiteral("1"));
    field.insert(QStringLiteral("2"));
    field.insert(QStringLiteral("2"));
    EXPECT_EQ(field.text(), QStringLiteral("12/2"));
    // Three digits and the slash lie before the cursor, hence 4.
    EXPECT_EQ(field.cursorPosition(), 4);
    field.setCursorPosition(1);
    field.insert(QStringLiteral("9")); // "192/2" -> "19/22"
    EXPECT_EQ(field.text(), QStringLiteral("19/22"));
    // After the insert the cursor stands behind "1" and "9". Two digits precede it in "19/22" as
    // well, so it stays at 2, before the slash.
    EXPECT_EQ(field.cursorPosition(), 2);
}

TEST(BirthDate, ReadsOnlyRealDaysInTheWholePattern)
{
    EXPECT_EQ(readBirthDate(QStringLiteral("04/15/2010")), QDate(2010, 4, 15));
    EXPECT_EQ(readBirthDate(QStringLiteral("02/29/2012")), QDate(2012, 2, 29));
    // The first two fit the pattern but name no calendar day; the rest break the pattern. The last
    // one uses digits the mask lets through, so a field that looks complete can still hold no
    // date.
    for (const QString& bad : {QStringLiteral("02/30/2010"), QStringLiteral("13/01/2010"), QStringLiteral("4/15/2010"),
                               QStringLiteral("04/15/201"), QStringLiteral("04/15"), QString(),
                               QStringLiteral("04-15-2010"), QStringLiteral("٠٤/١٥/٢٠١٠")})
        EXPECT_FALSE(readBirthDate(bad).has_value()) << bad.toStdString();
}

TEST(BirthDate, WholeYearsCountOnlyBirthdaysReached)
{
    const QDate born(2014, 3, 15);
    EXPECT_EQ(wholeYearsBetween(born, QDate(2024, 3, 14)), 9);
    EXPECT_EQ(wholeYearsBetween(born, QDate(2024, 3, 15)), 10);
    EXPECT_EQ(wholeYearsBetween(born, born), 0);
    // In the future: 0 within a year, negative beyond.
    EXPECT_EQ(wholeYearsBetween(QDate(2024, 9, 1), QDate(2024, 3, 14)), 0);
    // Part years are cut toward zero: two years back from 2026-09-01 is 2024-09-01, and the months
    // left over do not make a third.
    EXPECT_EQ(wholeYearsBetween(QDate(2026, 9, 1), QDate(2024, 3, 14)), -2);
    // The record keeps the start of the day, and shows it back as typed.
    EXPECT_EQ(birthDateText(startOfDay(born)), QStringLiteral("03/15/2014"));
}

TEST(Numbers, WholeNumbersAndAmounts)
{
    struct Whole {
        QString text;
        std::optional<qint64> value;
    };
    // One leading sign and ASCII digits are accepted, with no spaces around them. The largest
    // 64-bit value still reads; one more gives no value instead of wrapping around.
    const QList<Whole> whole{
        {QStringLiteral("12"), 12},
        {QStringLiteral("+7"), 7},
        {QStringLiteral("-3"), -3},
        {QStringLiteral("007"), 7},
        {QStringLiteral("0"), 0},
        {QStringLiteral("9223372036854775807"), Q_INT64_C(9223372036854775807)},
        {QStringLiteral("9223372036854775808"), std::nullopt},
        {QStringLiteral("12345678901234567890"), std::nullopt},
        {QStringLiteral("12a"), std::nullopt},
        {QStringLiteral(" 12"), std::nullopt},
        {QStringLiteral("12 "), std::nullopt},
        {QStringLiteral("+"), std::nullopt},
        {QStringLiteral("-"), std::nullopt},
        {QStringLiteral("+-1"), std::nullopt},
        {QStringLiteral("١٢"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Whole& c : whole)
        EXPECT_EQ(readWholeNumber(c.text), c.value) << c.text.toStdString();
    // An athlete record holds 32 bits: anything larger is no number for it.
    EXPECT_EQ(readRecordNumber(QStringLiteral("2147483647")), 2147483647);
    // This still fits readWholeNumber's 64 bits, so the refusal comes from the record's narrower
    // limit.
    EXPECT_EQ(readRecordNumber(QStringLiteral("2147483648")), std::nullopt);

    struct Amount {
        QString text;
        double value;
    };
    // Unreadable text gives 0, so a caller cannot tell it from a typed zero. A comma is not a
    // decimal point, and "1e400", too large for a double, gives 0 rather than infinity.
    const QList<Amount> amounts{
        {QStringLiteral("120"), 120},       {QStringLiteral("12.50"), 12.5}, {QStringLiteral("+3"), 3},
        {QStringLiteral("-20"), -20},       {QStringLiteral(".5"), 0.5},     {QStringLiteral("5."), 5},
        {QStringLiteral("1e2"), 100},       {QStringLiteral("12,50"), 0},    {QStringLiteral(" 12"), 0},
        {QStringLiteral("12 "), 0},         {QStringLiteral("abc"), 0},      {QString(), 0},
        {QStringLiteral("nan"), 0},         {QStringLiteral("inf"), 0},      {QStringLiteral("1e400"), 0},
        {QStringLiteral("1e"), 0},          {QStringLiteral("."), 0},
    };
    // Exact comparison works because the expected values, such as 12.5 and 0.5, have exact binary
    // forms.
    for (const Amount& c : amounts)
        EXPECT_EQ(readAmount(c.text), c.value) << c.text.toStdString();
    EXPECT_EQ(amountText(20), QStringLiteral("20.00"));
}
