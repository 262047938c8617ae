/*
 * Drives the sheet that confirms a new session, finding its widgets by object name. The sheet is
 * built from a name, an optional start, the groups, the roster and two callbacks, one for cancel
 * and one for confirm. The tests follow the name into the create button and the summary, the
 * groups into counts and folding cards, and the clicks and keys into the callbacks. The order
 * matters at the end: the sheet must already be hidden when the caller's action runs.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "SessionsTestSupport.h"
#include "sessions/SessionConfirmationView.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

// The index is part of both names, so an expected line such as "First0 Last0" tells which roster
// position it came from.
QList<Athlete> athletes(int count)
{
    QList<Athlete> list;
    for (int i = 0; i < count; ++i)
        list.push_back(testAthlete(QStringLiteral("First%1").arg(i), QStringLiteral("Last%1").arg(i)));
    return list;
}

// Each summary box holds its text in a child label named "value". A box that is not found gives an
// empty string, which fails the caller's comparison.
QString summaryValue(QWidget* view, const QString& box)
{
    QWidget* w = view->findChild<QWidget*>(box);
    return w ? w->findChild<QLabel*>(QStringLiteral("value"))->text() : QString();
}

} // namespace

TEST(SessionConfirmationView, CreateSessionIsDisabledOnlyForBlankNames)
{
    struct Case {
        QString name;
        bool enabled;
    };
    // Spaces and tabs alone count as blank, while spaces around a real name do not disable the
    // button.
    for (const Case& c : {Case{QString(), false}, Case{QStringLiteral("   "), false}, Case{QStringLiteral(" \t "), false},
                          Case{QStringLiteral("  Session 3  "), true}, Case{QStringLiteral("A"), true}}) {
        SCOPED_TRACE(c.name.toStdString());
        int confirmed = 0;
        SessionConfirmationView view(c.name, std::nullopt, {}, {}, [] {}, [&] { ++confirmed; });
        auto* create = view.findChild<QPushButton*>(QStringLiteral("create-session-button"));
        ASSERT_NE(create, nullptr);
        EXPECT_EQ(create->isEnabled(), c.enabled);
        // Calling accept() directly goes past the button, so the view itself has to check the name
        // before it confirms.
        view.accept(); // Return does nothing while disabled
        EXPECT_EQ(confirmed, c.enabled ? 1 : 0);
    }
}

TEST(SessionConfirmationView, SummaryCountsTheGroupsAthletesAndGroupCardsListMembers)
{
    // Athletes 0 to 10 go into the first group and athlete 11 into none, so a count taken from the
    // roster would show 12 instead of 11.
    const QList<Athlete> roster = athletes(12);
    QList<QUuid> eleven;
    for (int i = 10; i >= 0; --i) // listed backwards: shown in roster order
        eleven.push_back(roster.at(i).id);
    QList<QUuid> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back(roster.at(i).id);
    ten.push_back(QUuid::createUuid()); // no such athlete: skipped
    const PersistentGroup big = group(QStringLiteral("Group 1"), eleven, EventType::vault);
    // This group holds eleven ids but ten known athletes. Its lines and its card must count the
    // athletes found, not the ids.
    const PersistentGroup full = group(QStringLiteral("Group 2"), ten, EventType::bars);

    SessionConfirmationView view(QStringLiteral("Session 1"), std::nullopt, {big, full}, roster, [] {}, [] {});
    EXPECT_EQ(summaryValue(&view, QStringLiteral("summary-session")), QStringLiteral("Session 1"));
    // The athletes the groups hold, each once (one of the roster's twelve is
    // in no group; an id of no roster athlete counts for nothing).
    EXPECT_EQ(summaryValue(&view, QStringLiteral("summary-athletes")), QStringLiteral("11"));
    EXPECT_EQ(summaryValue(&view, QStringLiteral("summary-groups")), QStringLiteral("2"));
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("start-time")), nullptr); // no start: no calendar line

    const QStringList bigLines = SessionConfirmationView::memberLines(big, roster);
    // Ten names are listed and the rest are summed up in one closing line, so eleven members also
    // make eleven lines: ten names and "1 more".
    ASSERT_EQ(bigLines.size(), 11);
    EXPECT_EQ(bigLines.first(), QStringLiteral("• First0 Last0"));
    EXPECT_EQ(bigLines.at(9), QStringLiteral("• First9 Last9"));
    EXPECT_EQ(bigLines.last(), QStringLiteral("… and 1 more"));
    const QStringList fullLines = SessionConfirmationView::memberLines(full, roster);
    // Exactly ten members fit, so the last line is a name and no closing line follows.
    ASSERT_EQ(fullLines.size(), 10);
    EXPECT_EQ(fullLines.last(), QStringLiteral("• First9 Last9"));

    // The cards: collapsed at first, with their member counts; unfolding shows the lines.
    const auto cards = view.findChildren<QWidget*>(QStringLiteral("group-card"));
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards.at(0)->findChild<QLabel*>(QStringLiteral("member-count"))->text(), QStringLiteral("11 athletes"));
    EXPECT_EQ(cards.at(1)->findChild<QLabel*>(QStringLiteral("member-count"))->text(), QStringLiteral("10 athletes"));
    // isVisible() is false for any child of a hidden window, so the folded state means something
    // only once the view is shown.
    view.show();
    QWidget* members = cards.at(0)->findChild<QWidget*>(QStringLiteral("group-members"));
    EXPECT_FALSE(members->isVisible());
    QTest::mouseClick(cards.at(0)->findChild<QToolButton*>(QStringLiteral("group-disclosure")), Qt::LeftButton);
    EXPECT_TRUE(members->isVisible());
    // Names and the closing line carry different object names, so the eleven lines of
    // memberLines() appear here as ten plus one.
    EXPECT_EQ(members->findChildren<QLabel*>(QStringLiteral("member-line")).size(), 10);
    EXPECT_EQ(members->findChild<QLabel*>(QStringLiteral("more-line"))->text(), QStringLiteral("… and 1 more"));
}

TEST(SessionConfirmationView, ButtonsCloseTheSheetBeforeTheCallersAction)
{
    struct Case {
        const char* button;
        bool confirms;
    };
    for (const Case& c : {Case{"create-session-button", true}, Case{"cancel-button", false}}) {
        SCOPED_TRACE(c.button);
        QStringList calls;
        // The callbacks are handed over while the sheet is still being constructed, so they reach
        // it through this pointer, which is set right afterwards and read when a button is
        // clicked.
        SessionConfirmationView* view = nullptr;
        // Notes whether the sheet was still visible at the moment the action ran, which shows the
        // order of closing and calling.
        auto record = [&](const QString& what) { calls.push_back(what + (view->isVisible() ? QStringLiteral(" shown") : QStringLiteral(" closed"))); };
        SessionConfirmationView sheet(QStringLiteral("Session 1"), Date(700000000), {}, {},
                                      [&] { record(QStringLiteral("cancel")); },
                                      [&] { record(QStringLiteral("confirm")); });
        view = &sheet;
        EXPECT_NE(sheet.findChild<QLabel*>(QStringLiteral("start-time")), nullptr);
        // open() returns at once, where exec() would block the test before it could click.
        sheet.open();
        ASSERT_TRUE(sheet.isVisible());
        QTest::mouseClick(sheet.findChild<QPushButton*>(QString::fromLatin1(c.button)), Qt::LeftButton);
        // Comparing the whole list also proves that the other action did not run and that this one
        // ran once.
        EXPECT_EQ(calls, QStringList{c.confirms ? QStringLiteral("confirm closed") : QStringLiteral("cancel closed")});
        EXPECT_EQ(sheet.result(), c.confirms ? QDialog::Accepted : QDialog::Rejected);
    }

    // Escape is Cancel; dismiss() runs neither action.
    int cancels = 0;
    int confirms = 0;
    // Both sheets below share the counters, so after the Escape the cancel count must stay at 1
    // through dismiss().
    SessionConfirmationView escaped(QStringLiteral("S"), std::nullopt, {}, {}, [&] { ++cancels; }, [&] { ++confirms; });
    escaped.open();
    QTest::keyClick(&escaped, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    SessionConfirmationView dismissed(QStringLiteral("S"), std::nullopt, {}, {}, [&] { ++cancels; }, [&] { ++confirms; });
    dismissed.open();
    dismissed.dismiss();
    EXPECT_FALSE(dismissed.isVisible());
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(confirms, 0);
}

// A long name typed in the session flow takes the room the counts leave and
// ends in "…", whole in its tooltip: the sheet keeps its width and the counts
// stay whole.
TEST(SessionConfirmationView, ALongSessionNameIsElidedNotWidened)
{
    const QString name = QStringLiteral("Saturday Morning Compulsory Levels 3 to 5 with the Xcel Bronze and Silver "
                                        "Divisions of the Northern Region");
    SessionConfirmationView shortName(QStringLiteral("Session 1"), std::nullopt, {}, athletes(2), [] {}, [] {});
    SessionConfirmationView view(name, std::nullopt, {}, athletes(2), [] {}, [] {});
    shortName.show();
    view.show();
    // Lets pending layout work finish before widths and elided text are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.width(), shortName.width());
    auto* label = view.findChild<QWidget*>(QStringLiteral("summary-session"))->findChild<QLabel*>(QStringLiteral("value"));
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
    // With the ellipsis cut off, what remains must be the beginning of the full name, so the
    // elision is at the end and not in the middle.
    EXPECT_TRUE(name.startsWith(label->text().chopped(1)));
    EXPECT_EQ(label->toolTip(), name);
    // The roster passed in has two athletes, but no group holds them, so the count is 0.
    EXPECT_EQ(summaryValue(&view, QStringLiteral("summary-athletes")), QStringLiteral("0"));
    EXPECT_EQ(summaryValue(&shortName, QStringLiteral("summary-session")), QStringLiteral("Session 1"));
}
