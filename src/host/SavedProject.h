#pragma once
// The meet's project as last saved, opened or made, and what follows from it
// for the meet's restore files, owned by the host controller.
//
// The meet holds changes that no saved project has while its document, as
// the host holds it now, differs from the one last saved or opened, or from
// the meet as it was made at start or by New Meet. A meet that ended (END
// MEET) and holds such changes keeps its restore snapshot and journal, kept
// up with its changes, so that a crash during the awards loses nothing and
// the next start offers it; once it is saved as it stands, or the director
// lets it go unsaved, they go.

#include <QList>
#include <QtGlobal>

#include <functional>
#include <optional>

#include "model/Meet.h"
#include "model/MeetDocument.h"
#include "model/ScoreLog.h"

namespace corvexa {

class SnapshotAutosaver;

class SavedProject {
public:
    // `meet` is the host's meet, read for its id and phase; `current` makes
    // the meet's document as the host holds it now; `isDemo` tells whether
    // the meet is a demo, which holds nothing of the director's.
    SavedProject(const Meet& meet, SnapshotAutosaver& autosaver, std::function<MeetDocument()> current,
                 std::function<bool()> isDemo);

    // The meet as it stands now holds nothing to lose: made at start or by
    // New Meet, or opened from a project.
    void takeCurrent();
    // Whether the meet holds changes that no saved project has. A demo meet
    // has nothing of the director's.
    bool hasUnsavedChanges() const;
    // Whether the meet ended (END MEET) and holds what no saved project
    // holds. Until it is saved its restore snapshot and journal stay, kept
    // up with its changes, and the next start offers it, so that a crash
    // during the awards loses nothing; once saved they go.
    bool endedMeetIsUnsaved() const;
    // Whether the meet is in its setup (never started) and holds athletes
    // and what no saved project holds. Its restore snapshot is kept up with
    // its changes, as a started meet's, so that a crash before START MEET
    // loses nothing and the next start offers it; once it is saved as it
    // stands, the snapshot goes.
    bool setupMeetIsUnsaved() const;
    // The document was written as a project: the meet as it holds it is
    // saved (a document of another meet marks nothing). An ended meet, or
    // one in its setup, saved as it stands needs its restore files no more;
    // one changed while it was written keeps them.
    void markSaved(const MeetDocument& document);
    // The project file that held the meet as saved now holds `document`
    // (an import wrote over it): the meet counts as saved only as far as
    // that document holds it.
    void replacedBy(const MeetDocument& document);
    // The director lets the ended meet, or the one in its setup, go unsaved
    // (Don't Save before a new meet, another project or quitting): its
    // restore files go with it. Only the files this host wrote of the meet;
    // never another run's snapshot still waiting for the director.
    void letUnsavedMeetGo();
    // The scores (entries other than scratch markers) of the meet's project
    // as last saved or opened; 0 when no saved project holds this meet.
    qsizetype savedScoreCount() const;

    // The scores among `logs`: every entry but the scratch markers.
    static qsizetype scoreCount(const QList<ScoreLog>& logs);
    // Whether two documents hold the same meet, as unsaved changes count it:
    // everything but the time of writing and the judge devices (which the
    // host settings keep).
    static bool holdSameMeet(const MeetDocument& a, const MeetDocument& b);

private:
    // Whether the restore snapshot on disk is of this meet: written or
    // restored by this host's autosaver, or naming the meet.
    bool snapshotIsThisMeets() const;

    const Meet& meet_;
    SnapshotAutosaver& autosaver_;
    std::function<MeetDocument()> current_;
    std::function<bool()> isDemo_;
    // The meet's document as last saved, opened or made. Its lists share
    // their data with the host's until one of them changes, so comparing an
    // unchanged list costs nothing.
    MeetDocument saved_;
};

} // namespace corvexa
