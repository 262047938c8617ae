// Closing the application outside a live meet: the check for changes that no
// saved project has (the meet's document built, encoded and digested), with
// one athlete changed so the whole document is compared.

#include "BigMeetBench.h"
#include "host/HostController.h"

namespace corvexa::bench {

namespace {

const BigMeetRegistrar closingActions{{
    {QStringLiteral("closing: unsaved-changes check"),
     [](BigMeetRun& run) {
         auto host = run.makeLoadedHost();
         QList<Athlete> athletes = host->roster().athletes();
         athletes.last().notes = QStringLiteral("changed");
         host->setAthletes(athletes);
         bool unsaved = false;
         run.time([&] { unsaved = host->savedProject().hasUnsavedChanges(); });
         if (!unsaved)
             qFatal("the changed athlete was not seen");
     }},
}};

} // namespace

} // namespace corvexa::bench
