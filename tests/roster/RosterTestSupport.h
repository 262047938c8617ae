#pragma once
// The roster views' tests: a window-test context with a real host on the
// loopback link, athletes made to measure, a fixed "now", and typing into
// a view's fields by object name.

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QTest>

#include "../support/GuiTestContext.h"
#include "model/Clock.h"

// Readable failure messages for the Qt values the roster tests compare.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QUuid& id, std::ostream* os)
{
    *os << id.toString(QUuid::WithoutBraces).left(8).toStdString();
}

namespace corvexa::testing {

inline Athlete rosterAthlete(const QString& first, const QString& last, std::optional<int> bib,
                             const QString& level = QStringLiteral("Level 4"),
                             const QString& club = QStringLiteral("Northside"))
{
    Athlete a = testAthlete(first, last, {});
    a.bibNumber = bib;
    a.level = level;
    a.club = club;
    return a;
}

// Fixes "now" while it lives.
class FixedNow {
public:
    explicit FixedNow(const QDateTime& now)
    {
        Clock::setNowForTesting([now] { return now; });
    }
    ~FixedNow() { Clock::setNowForTesting({}); }
};

class RosterTest : public GuiTest {
protected:
    void setFederation(std::optional<FederationType> federation)
    {
        Meet meet = host().meet();
        meet.federation = federation;
        host().setMeet(meet);
    }
    void setAthletes(const QList<Athlete>& athletes) { host().setAthletes(athletes); }
    std::optional<Athlete> athlete(const QUuid& id) const
    {
        for (const Athlete& a : gui_->host->roster().athletes())
            if (a.id == id)
                return a;
        return std::nullopt;
    }
    // Lets the views' coalesced refreshes run.
    static void settle() { QCoreApplication::processEvents(); QCoreApplication::processEvents(); }
};

// Types into a line edit found by name under `root`, replacing its text.
inline void typeInto(QWidget* root, const QString& name, const QString& text)
{
    auto* field = root->findChild<QLineEdit*>(name);
    ASSERT_NE(field, nullptr) << name.toStdString();
    // As the director does it: select all, erase, type.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

} // namespace corvexa::testing
