#pragma once
// The work of the menu commands that do more than post a notification or
// open a window. They act on the shared objects at the moment they run,
// whichever window is in front.

#include <QObject>
#include <QUrl>

#include "model/MeetDocument.h"
#include "ui/AppContext.h"

#include <optional>

class QWidget;

namespace corvexa {

class AppCommands : public QObject {
    Q_OBJECT
public:
    // `dialogParent`: the window that alerts and panels belong to.
    AppCommands(AppContext& context, QWidget* dialogParent);

    // Starts a new meet ("End meet first" while live; asks first when the
    // meet holds athletes, since the roster, sessions and scores go).
    void newMeet();
    // Saves the meet as a project in the documents folder (named after the
    // meet; asks before replacing a saved file of another meet). The meet is
    // taken as it stands and written on the host's worker: true once that
    // write has started, and saveFinished tells how it ended. Refused (false,
    // with a notice) while an earlier save is still being written.
    bool saveProject();
    // Save panels for the athlete list and the score audit as CSV.
    void exportAthletes();
    void exportScoreAudit();
    // Opens the session-flow window for the dashboard's host controller;
    // nothing before a dashboard was ever made.
    void createGroups();
    // Publishes the results (the local copy and the upload): asks for a meet
    // name of its own and for results first, each with its notice.
    void publishResults();
    // Shows the published-results folder in the file manager.
    void openPublishedFolder();
    // Switches the scoreboard (the broadcast display) on.
    void openScoreboard();
    // Opens the online guide in the web browser.
    void openOnlineGuide();

    // The address of the online guide (the user default "onlineGuideURL").
    static QUrl onlineGuideUrl();

Q_SIGNALS:
    // A save started by saveProject ended: the project is written, or not.
    void saveFinished(bool written);

private:
    void projectFileSaved(const MeetDocument& document, const std::optional<QString>& error);

    AppContext& ctx_;
    bool awaitingSave_ = false;
    QWidget* dialogParent_;
};

} // namespace corvexa
