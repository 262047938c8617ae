// The saved project on its own: whether the meet holds changes no saved
// project has, and the restore files of an ended meet, kept until it is
// saved as it stands or let go unsaved.

#include <gtest/gtest.h>

#include <QDir>

#include "HostTestSupport.h"
#include "host/SavedProject.h"
#include "host/SnapshotAutosaver.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;

namespace {

// Writes the meet's restore snapshot through the autosaver and waits for it.
bool writeSnapshot(SnapshotAutosaver& saver, const Meet& meet)
{
    MeetSnapshot snapshot;
    snapshot.meet = meet;
    snapshot.athletes = {testAthlete(u"Ada"_s, u"Lind"_s)};
    saver.setSource([snapshot] { return std::optional<MeetSnapshot>(snapshot); });
    std::optional<SnapshotAutosaver::WriteResult> result;
    saver.writeSoon([&](SnapshotAutosaver::WriteResult r) { result = r; });
    saver.finishWrites();
    return result == SnapshotAutosaver::WriteResult::written;
}

// Whether a start would find a snapshot to offer.
bool snapshotOnDisk()
{
    SnapshotAutosaver fresh(60000, 60000, [](const QString&) {});
    return fresh.probeSnapshot().readable;
}

class SavedProjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHostEnvironment();
        meet = testMeet(MeetPhase::live);
        current.id = meet.id;
        current.name = meet.name;
    }
    void TearDown() override
    {
        QDir(MeetSnapshotManager().snapshotURL()).removeRecursively();
        QDir(MeetJournal::journalURL()).removeRecursively();
        resetHostEnvironment();
    }
    // The meet scored and ended, its snapshot written.
    void endScoredMeet()
    {
        current.athletes = {testAthlete(u"Ada"_s, u"Lind"_s)};
        ScoreLog score;
        score.id = QUuid::createUuid();
        score.athleteID = current.athletes.at(0).id;
        score.value = 9.1;
        current.confirmedScores = {score};
        meet.phase = MeetPhase::completed;
        current.phase = meet.phase;
        ASSERT_TRUE(writeSnapshot(saver, meet));
    }

    Meet meet;
    MeetDocument current;
    bool demo = false;
    SnapshotAutosaver saver{60000, 60000, [](const QString&) {}};
    SavedProject project{meet, saver, [this] { return current; }, [this] { return demo; }};
};

} // namespace

TEST_F(SavedProjectTest, AnEndedMeetKeepsItsRestoreFilesUntilSavedAsItStands)
{
    project.takeCurrent();
    EXPECT_FALSE(project.hasUnsavedChanges());
    endScoredMeet();
    EXPECT_TRUE(project.hasUnsavedChanges());
    EXPECT_TRUE(project.endedMeetIsUnsaved());
    EXPECT_EQ(project.savedScoreCount(), 0);

    // A save of another meet marks nothing; one taken before a change made
    // while it was written leaves the change unsaved: the files stay.
    MeetDocument other = current;
    other.id = QUuid::createUuid();
    project.markSaved(other);
    const MeetDocument taken = current;
    current.athletes.push_back(testAthlete(u"Bea"_s, u"Moss"_s));
    project.markSaved(taken);
    EXPECT_EQ(project.savedScoreCount(), 1);
    EXPECT_TRUE(project.endedMeetIsUnsaved());
    EXPECT_TRUE(snapshotOnDisk());

    // Saved as it stands after END MEET: nothing to offer at the next start.
    project.markSaved(current);
    EXPECT_FALSE(project.hasUnsavedChanges());
    EXPECT_FALSE(project.endedMeetIsUnsaved());
    EXPECT_FALSE(snapshotOnDisk());

    // An import that wrote over the project leaves unsaved what it lacks.
    project.replacedBy(taken);
    EXPECT_TRUE(project.endedMeetIsUnsaved());
}

TEST_F(SavedProjectTest, LettingTheEndedMeetGoRemovesItsFilesOnly)
{
    project.takeCurrent();
    // A meet that has not ended keeps its snapshot: it is not let go.
    current.athletes = {testAthlete(u"Ada"_s, u"Lind"_s)};
    ASSERT_TRUE(writeSnapshot(saver, meet));
    EXPECT_FALSE(project.endedMeetIsUnsaved());
    project.letUnsavedMeetGo();
    EXPECT_TRUE(snapshotOnDisk());

    endScoredMeet();
    ASSERT_TRUE(project.endedMeetIsUnsaved());
    project.letUnsavedMeetGo();
    EXPECT_FALSE(snapshotOnDisk());

    // Another run's snapshot, still waiting for the director, is never
    // taken for the ended meet's.
    Meet earlier = testMeet(MeetPhase::live);
    earlier.id = QUuid::createUuid();
    {
        SnapshotAutosaver earlierRun(60000, 60000, [](const QString&) {});
        ASSERT_TRUE(writeSnapshot(earlierRun, earlier));
    }
    SnapshotAutosaver thisRun(60000, 60000, [](const QString&) {});
    SavedProject ended(meet, thisRun, [this] { return current; }, [] { return false; });
    ended.letUnsavedMeetGo();
    EXPECT_TRUE(snapshotOnDisk());
}

TEST_F(SavedProjectTest, ADemoMeetHoldsNothingUnsaved)
{
    project.takeCurrent();
    demo = true;
    endScoredMeet();
    EXPECT_FALSE(project.hasUnsavedChanges());
    EXPECT_FALSE(project.endedMeetIsUnsaved());
}
