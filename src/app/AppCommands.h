#pragma once
// The work of the menu commands that do more than post a notification or
// open a window. They act on the shared objects at the moment they run,
// whichever window is in front.

#include <QObject>
#include <QUrl>

#include "model/MeetDocument.h"
#include "ui/AppContext.h"

#include <functional>
#include <optional>

class QWidget;

namespace corvexa {

class AppCommands : public QObject {
    Q_OBJECT
public:
    // `dialogParent`: the window that alerts and panels belong to.
    AppCommands(AppContext& context, QWidget* dialogParent);

    // Starts a new meet ("End meet first" while live; asks Save / Don't
    // Save / Cancel first when the meet holds changes no saved project has).
    void newMeet();
    // Before an action that replaces the meet or ends the application: when
    // the meet holds changes that no saved project has, asks Save / Don't
    // Save / Cancel under `title` (alerts parented to `parent`). True when
    // the action may go on now (nothing to lose, or Don't Save). Otherwise
    // false: after Cancel nothing follows; after Save `afterSave` runs once
    // the project is written (a save that fails or is refused runs nothing,
    // and its notice says why).
    bool mayReplaceMeet(QWidget* parent, const QString& title, std::function<void()> afterSave);
    // Saves the meet as a project in the documents folder (named after the
    // meet; asks before replacing a saved file of another meet, or one whose
    // scores the meet no longer holds any of). The meet is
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
    // What waits for the save chosen in mayReplaceMeet.
    std::function<void()> afterSave_;
    QWidget* dialogParent_;
};

} // namespace corvexa
