// The roster's lookups: the index kept with the athletes answers as a
// search made afresh after random turns of changes (appended, removed,
// moved, replaced, edited in place), and the bib and federation id
// questions see every athlete but the one excluded.

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "model/Roster.h"

#include "MeetTestData.h"

using namespace corvexa;

namespace {

// Returns the first match in list order, as a pointer into the list's own storage, so it holds
// only until the list next changes. Null means no athlete has the id.
const Athlete* afresh(const QList<Athlete>& list, const QUuid& id)
{
    for (const Athlete& a : list)
        if (a.id == id)
            return &a;
    return nullptr;
}

} // namespace

TEST(Roster, LookupsFollowTheListThroughRandomChanges)
{
    // Each seed replays the same turns, so the seed and turn shown by a failure are enough to
    // repeat it.
    for (quint32 seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        QRandomGenerator random(seed);
        Roster roster;
        // Ids are added but never taken out, so athletes already removed are still asked for and
        // must come back as null.
        QList<QUuid> known;
        const auto make = [&] {
            Athlete a = testdata::athlete(QStringLiteral("A"), QStringLiteral("B"));
            a.bibNumber = int(random.bounded(20));
            known.push_back(a.id);
            return a;
        };
        for (int turn = 0; turn < 80; ++turn) {
            // Most turns change the list through this reference, with no call that tells the
            // roster which athlete changed.
            QList<Athlete>& list = roster.athletes();
            // The draw is 0 to 6. A 6 falls to the default and changes nothing, so the lookups are
            // repeated on an untouched list.
            switch (random.bounded(7)) {
            case 0: list.push_back(make()); break;
            case 1:
                if (!list.isEmpty())
                    list.removeAt(random.bounded(int(list.size())));
                break;
            case 2:
                if (list.size() > 1)
                    list.move(random.bounded(int(list.size())), random.bounded(int(list.size())));
                break;
            case 3: {
                QList<Athlete> other = roster.athletes();
                other.push_back(make());
                // With X in the list and Y made, the list becomes X, Y, X: X must be found at 0,
                // not 2. If a later turn removes the first X, the second one has to be found.
                if (random.bounded(3) == 0 && !other.isEmpty())
                    other.push_back(other.first()); // an id held twice: the first counts
                roster.replace(other);
                break;
            }
            case 4:
                if (!list.isEmpty())
                    list[random.bounded(int(list.size()))].isScratched ^= true;
                break;
            case 5: // one out and another in, the length kept
                if (!list.isEmpty()) {
                    // Comparing lengths would not show this change: X, Y, Z without X and with W
                    // added is Y, Z, W, still three long, yet Y and Z have both moved.
                    list.removeAt(random.bounded(int(list.size())));
                    list.push_back(make());
                }
                break;
            default: break;
            }
            for (const QUuid& id : std::as_const(known)) {
                const Athlete* found = roster.find(id);
                const Athlete* expected = afresh(roster.athletes(), id);
                // Addresses are compared, not contents, so an equal copy at another position fails
                // too.
                ASSERT_EQ(found, expected) << "turn " << turn << " size " << roster.athletes().size() << " found at "
                                           << (found ? found - roster.athletes().constData() : -1) << " expected at "
                                           << (expected ? expected - roster.athletes().constData() : -1);
            }
            if (!known.isEmpty()) {
                const QList<QUuid> some{known.at(random.bounded(int(known.size()))), known.last()};
                const QHash<QUuid, qsizetype> positions = roster.positions(some);
                for (const QUuid& id : some) {
                    const Athlete* expected = afresh(roster.athletes(), id);
                    // Checked before the value, since value() gives 0 for a missing id, which
                    // would pass for the first position.
                    ASSERT_EQ(positions.contains(id), expected != nullptr);
                    if (expected) {
                        EXPECT_EQ(positions.value(id), expected - roster.athletes().constData());
                    }
                }
            }
        }
    }
}

TEST(Roster, BibsAndFederationIDs)
{
    Roster roster;
    Athlete a = testdata::athlete(QStringLiteral("Ann"), QStringLiteral("Aho"));
    a.bibNumber = 105;
    a.federationID = QStringLiteral("USAG-12");
    Athlete b = testdata::athlete(QStringLiteral("Bea"), QStringLiteral("Berg"));
    b.bibNumber = 105;
    b.isScratched = true;
    roster.replace({a, b});
    // Bea is scratched but still counts as a holder of the bib.
    EXPECT_EQ(roster.withBib(105).size(), 2);
    EXPECT_TRUE(roster.withBib(7).isEmpty());
    EXPECT_FALSE(roster.isBibFree(105, a.id)); // Bea holds it too
    EXPECT_TRUE(roster.isBibFree(7));
    // Matches Ann's USAG-12 despite the spaces and the lower case.
    EXPECT_FALSE(roster.isFederationIDFree(QStringLiteral(" usag-12 ")));
    EXPECT_TRUE(roster.isFederationIDFree(QStringLiteral("usag-12"), a.id));
    ASSERT_EQ(roster.unscratched().size(), 1);
    EXPECT_EQ(roster.unscratched().first().id, a.id);
    EXPECT_EQ(normalizedFederationID(QStringLiteral(" X-1 ")), QStringLiteral("X-1"));
}
