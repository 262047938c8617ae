/*
 * Drives the coaches panel as a user would, typing into its fields, clicking its buttons and
 * pressing Return, and then checks both the meet held by the host and the rows on screen. The
 * fixture registers the panel under a window key, opens it and keeps the pointer that the helpers
 * and tests share. Input is found by widget object name, so renaming a widget in the panel breaks
 * the lookups here. After a click the code calls settle() before it reads rows, because the checks
 * rely on the view having caught up with the meet.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "RosterTestSupport.h"
#include "roster/CoachesPanelView.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

// The factory given to the window registry captures the fixture, and the view it creates is the
// one later reached through view_. A fatal assertion in SetUp keeps the test body from running, so
// the tests can use view_ without checking it again.
class CoachesWindowTest : public RosterTest {
protected:
    void SetUp() override
    {
        RosterTest::SetUp();
        ctx().windows.add(QStringLiteral("coaches-panel"), [this] { return new CoachesPanelView(ctx()); });
        view_ = qobject_cast<CoachesPanelView*>(ctx().windows.open(QStringLiteral("coaches-panel")));
        ASSERT_NE(view_, nullptr);
    }
    // Fills all four fields on every call, including the ones left at their empty default, so text
    // kept after a refused add cannot leak into the next coach.
    void add(const QString& first, const QString& last, const QString& club = {}, const QString& id = {})
    {
        typeInto(view_, QStringLiteral("coach-first-name"), first);
        typeInto(view_, QStringLiteral("coach-last-name"), last);
        typeInto(view_, QStringLiteral("coach-club"), club);
        typeInto(view_, QStringLiteral("coach-federation-id"), id);
        QTest::mouseClick(view_->findChild<QPushButton*>(QStringLiteral("coach-add")), Qt::LeftButton);
        settle();
    }
    QList<QWidget*> rows() const
    {
        QList<QWidget*> out;
        // isVisibleTo asks whether a row would show if the panel itself were shown, so the result
        // doesn't depend on the window being on screen. Rows that are hidden explicitly are left
        // out.
        for (QWidget* row : view_->findChildren<QWidget*>(QStringLiteral("coach-row")))
            if (row->isVisibleTo(view_))
                out.push_back(row);
        return out;
    }
    QStringList details(QWidget* row) const
    {
        QStringList out;
        for (QLabel* label : row->findChildren<QLabel*>(QStringLiteral("coach-detail")))
            out.push_back(label->text());
        return out;
    }
    CoachesPanelView* view_ = nullptr;
};

} // namespace

TEST_F(CoachesWindowTest, AddsCoachesWithTheirDetailsAndOnlyWithBothNames)
{
    add(QStringLiteral("Ana"), QString());
    // This tests a missing first name because the empty string replaces the "Ana" kept from the
    // call before.
    add(QString(), QStringLiteral("Ruiz"));
    EXPECT_TRUE(host().meet().coaches.isEmpty());
    // A refused add keeps what was typed.
    EXPECT_EQ(view_->findChild<QLineEdit*>(QStringLiteral("coach-last-name"))->text(), QStringLiteral("Ruiz"));

    add(QStringLiteral("Ana"), QStringLiteral("Ruiz"));
    add(QStringLiteral(" Bo"), QStringLiteral("Lind"), QStringLiteral("Stars"), QStringLiteral("U-77"));
    const QList<Coach> coaches = host().meet().coaches;
    ASSERT_EQ(coaches.size(), 2);
    // A club or ID left blank is stored as an unset optional, not as an empty string.
    EXPECT_FALSE(coaches[0].club.has_value());
    EXPECT_FALSE(coaches[0].federationID.has_value());
    EXPECT_EQ(coaches[0].role, CoachRole::coach);
    // The leading blank survives: names are stored as typed, without trimming.
    EXPECT_EQ(coaches[1].firstName, QStringLiteral(" Bo"));
    EXPECT_EQ(coaches[1].club, QStringLiteral("Stars"));
    EXPECT_EQ(coaches[1].federationID, QStringLiteral("U-77"));
    for (QLineEdit* field : view_->findChildren<QLineEdit*>())
        EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(view_->role(), CoachRole::coach);

    ASSERT_EQ(rows().size(), 2);
    EXPECT_EQ(details(rows().at(0)), QStringList{QStringLiteral("Coach")});
    EXPECT_EQ(details(rows().at(1)),
              (QStringList{QStringLiteral("Coach"), QStringLiteral("• ID: U-77"), QStringLiteral("• Stars")}));

    // Empty stored details show nothing; a head coach shows its role.
    Coach head{QUuid::createUuid(), QStringLiteral("Cy"), QStringLiteral("Moe"), QString(), QString(), CoachRole::headCoach};
    EXPECT_EQ(CoachesPanelView::detailTexts(head), QStringList{QStringLiteral("Head Coach")});

    // The coaches travel with the meet into its saved document.
    const MeetDocument document = host().makeMeetDocument();
    EXPECT_EQ(document.coaches, host().meet().coaches);
}

TEST_F(CoachesWindowTest, TwoCoachesOfOneNameAreRemovedOneAtATime)
{
    add(QStringLiteral("Ana"), QStringLiteral("Ruiz"));
    add(QStringLiteral("Ana"), QStringLiteral("Ruiz"));
    ASSERT_EQ(host().meet().coaches.size(), 2);
    // Both coaches have the same name, so only the id can tell which one is left. It is read
    // before the click, while the second coach is still at index 1.
    const QUuid second = host().meet().coaches.at(1).id;
    QTest::mouseClick(rows().at(0)->findChild<QToolButton*>(QStringLiteral("coach-remove")), Qt::LeftButton);
    settle();
    ASSERT_EQ(host().meet().coaches.size(), 1);
    EXPECT_EQ(host().meet().coaches.first().id, second);
    ASSERT_EQ(rows().size(), 1);
    // rows() is queried again instead of reusing the earlier list, since the removal changes which
    // rows exist.
    QTest::mouseClick(rows().at(0)->findChild<QToolButton*>(QStringLiteral("coach-remove")), Qt::LeftButton);
    settle();
    EXPECT_TRUE(host().meet().coaches.isEmpty());
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(CoachesWindowTest, ReturnInAnyFieldAddsTheCoach)
{
    // Without both names Return adds nothing and keeps what was typed.
    typeInto(view_, QStringLiteral("coach-first-name"), QStringLiteral("Dana"));
    QTest::keyClick(view_->findChild<QLineEdit*>(QStringLiteral("coach-first-name")), Qt::Key_Return);
    EXPECT_TRUE(host().meet().coaches.isEmpty());
    EXPECT_EQ(view_->findChild<QLineEdit*>(QStringLiteral("coach-first-name"))->text(), QStringLiteral("Dana"));

    for (const char* field : {"coach-first-name", "coach-last-name", "coach-club", "coach-federation-id"}) {
        SCOPED_TRACE(field);
        const qsizetype before = host().meet().coaches.size();
        typeInto(view_, QStringLiteral("coach-first-name"), QStringLiteral("Dana"));
        // The last name is the name of the field that gets Return, for example "coach-club" on the
        // third pass, so the check on the last coach proves that this pass added it.
        typeInto(view_, QStringLiteral("coach-last-name"), QString::fromLatin1(field));
        typeInto(view_, QStringLiteral("coach-club"), QStringLiteral("Northside"));
        QTest::keyClick(view_->findChild<QLineEdit*>(QString::fromLatin1(field)), Qt::Key_Return);
        ASSERT_EQ(host().meet().coaches.size(), before + 1);
        EXPECT_EQ(host().meet().coaches.last().lastName, QString::fromLatin1(field));
        EXPECT_EQ(host().meet().coaches.last().club, QStringLiteral("Northside"));
        EXPECT_TRUE(view_->findChild<QLineEdit*>(QStringLiteral("coach-first-name"))->text().isEmpty());
    }
}
