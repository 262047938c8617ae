#pragma once
// The sessions sheet: every session with its status, a guide to the three
// steps that make a session (prepare the groups, confirm them, deploy), the
// "Prepare Groups for Session N" and "Confirm Session N" cards, and per
// session "Deploy", edit and delete.
//
// It keeps no meet data: it reads the host controller and changes the meet
// through its operations and pending fields and through the session flow
// window's controller. Its own state is which dialog is up and the one
// confirmation that waits for the confirmation sheet to close.

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

#include "model/Clock.h"
#include "host/MeetDay.h"
#include "model/MeetSession.h"

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace corvexa {

class ActionCard;
class Dialogs;
class HostController;
class SessionConfirmationView;
class SessionFlowWindowController;
class StepRow;

class SessionsListView : public QDialog {
    Q_OBJECT
public:
    // A confirmation accepted in the sheet, applied once the sheet has closed.
    struct PendingSessionConfirmation {
        QString sessionName;
        Date startTime = 0;
        std::optional<QUuid> editingSessionID;
    };

    SessionsListView(HostController& host, SessionFlowWindowController& flow, Dialogs& dialogs,
                     std::function<void()> onOpenGroups = {}, QWidget* parent = nullptr);

    // ---- State ---------------------------------------------------------------
    const std::optional<MeetSession>& sessionToDelete() const { return sessionToDelete_; }
    const std::optional<MeetSession>& sessionToEdit() const { return sessionToEdit_; }
    bool showConfirmSessionSheet() const { return showConfirmSessionSheet_; }
    const std::optional<QUuid>& editingSessionIDForConfirmation() const { return editingSessionIDForConfirmation_; }
    const std::optional<PendingSessionConfirmation>& pendingSessionConfirmation() const
    {
        return pendingSessionConfirmation_;
    }
    // The confirmation sheet while it is up.
    SessionConfirmationView* confirmationSheet() const { return confirmationSheet_; }
    // Whether the "Confirm Session" card is offered.
    bool canConfirmNextSession() const;
    // Whether the empty state's "Then confirm the session" can be pressed.
    bool canConfirmFromEmptyState() const;

    // ---- Operations -------------------------------------------------------------
    void prepareGroups();
    void emptyStateConfirm();
    void setShowConfirmSessionSheet(bool show);
    void stageConfirmation(const QString& name, Date start);
    void cancelConfirmation();
    void confirmSession();
    // Deploys a planned session, or deploys again one END MEET stopped;
    // where that completes another session (deployed, running or stopped)
    // it asks first, naming it (Cancel the default).
    void deploySession(const MeetSession& session);
    void editSession(const MeetSession& session);
    void continueEditing(const MeetSession& session);
    // The trash button: asks "Delete Session?", then deleteSession().
    void requestDelete(const MeetSession& session);
    void deleteSession();

    // Brings the list up to date at once.
    void refresh();

private:
    void scheduleRefresh();
    void presentConfirmationSheet();
    QWidget* makeSessionRow(const MeetSession& session);
    QWidget* makeEmptyState();

    HostController& host_;
    SessionFlowWindowController& flow_;
    Dialogs& dialogs_;
    std::function<void()> onOpenGroups_;

    std::optional<MeetSession> sessionToDelete_;
    std::optional<MeetSession> sessionToEdit_;
    bool showConfirmSessionSheet_ = false;
    std::optional<QUuid> editingSessionIDForConfirmation_;
    std::optional<PendingSessionConfirmation> pendingSessionConfirmation_;
    QPointer<SessionConfirmationView> confirmationSheet_;
    bool refreshQueued_ = false;

    QList<StepRow*> guide_;
    QStackedWidget* content_ = nullptr;
    ActionCard* prepareCard_ = nullptr;
    ActionCard* confirmCard_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QList<QWidget*> rows_;
    // The meet's day as the rows were last drawn from it.
    std::optional<MeetDay> day_;
    StepRow* emptyPrepare_ = nullptr;
    StepRow* emptyConfirm_ = nullptr;
};

} // namespace corvexa
