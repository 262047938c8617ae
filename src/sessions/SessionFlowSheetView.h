#pragma once
// The content of the "Session Flow" window: a header with the session's name,
// its start, and "Done"; a note naming the session deployed or running when
// the flow edits it; below it "Add Group", the number of groups, and the
// working groups as a two-column grid of group cards (or "No groups created
// yet").
//
// The cards change the working groups through the host controller at once.
// The name and start stay here until "Done", which refuses while a group has
// no event ("Missing Event"), then hands them to the host controller as the
// pending session and runs onDone.

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

#include "model/Clock.h"

class QDateTimeEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace corvexa {

class Dialogs;
class HostController;
class SessionGroupCard;

class SessionFlowSheetView : public QWidget {
    Q_OBJECT
public:
    // Starts from the pending name and start time (now when none is pending).
    SessionFlowSheetView(HostController& host, Dialogs& dialogs, std::function<void()> onDone,
                         std::function<std::optional<QUuid>()> editedSession = {}, QWidget* parent = nullptr);

    QString sessionName() const;
    void setSessionName(const QString& name);
    Date sessionStartTime() const { return sessionStartTime_; }
    void setSessionStartTime(Date start);

    // "Done": the check for groups without an event, then the hand-over.
    void done();
    // "Add Group".
    void addGroup();

    // The cards in the order of the working groups.
    QList<SessionGroupCard*> cards() const;
    // Brings the grid and the count up to date at once.
    void refresh();

private:
    void scheduleRefresh();

    HostController& host_;
    Dialogs& dialogs_;
    std::function<void()> onDone_;
    std::function<std::optional<QUuid>()> editedSession_;
    Date sessionStartTime_;
    bool refreshQueued_ = false;

    QLineEdit* name_ = nullptr;
    QDateTimeEdit* start_ = nullptr;
    QLabel* startText_ = nullptr;
    QLabel* count_ = nullptr;
    // Names the session deployed or running when the flow edits it.
    QLabel* runningNote_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* grid_ = nullptr;
    QGridLayout* gridLayout_ = nullptr;
    QHash<QUuid, QPointer<SessionGroupCard>> cards_;
    QList<QUuid> cardOrder_;
};

} // namespace corvexa
