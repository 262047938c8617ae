#pragma once
// The "Session Flow" window and the one controller that owns it.
//
// The window is the registry's "session-flow" window: a top-level window
// that stays above the others, 900 × 700, holding a session flow sheet. Each
// time it comes on screen it holds a fresh sheet; while it is open, opening
// it again only brings it forward, so there is one flow window at a time.
//
// show() opens it for a new session (or the pending one): a new flow with
// nothing pending starts from no groups. While a session is deployed or
// running, whose rotation groups the working groups are and stay, it opens
// as an edit of that session, which the sheet names. openForEditing()
// loads a stored session into the pending values and the working groups
// (the active session's live groups are kept as they are) and opens the
// window; it refuses while another session is active, and closes an open
// flow window first, as its close button would. "Done" of an edit writes
// the session back in place, keeping its status; closing an editing window
// clears the pending name and start time. The working groups are never
// touched on closing.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

#include "host/HostController.h"
#include "model/MeetSession.h"
#include "sessions/SessionFlowSheetView.h"
#include "ui/AppContext.h"

namespace corvexa {

class SessionFlowWindowController;

class SessionFlowWindow : public QWidget {
    Q_OBJECT
public:
    explicit SessionFlowWindow(SessionFlowWindowController& controller, QWidget* parent = nullptr);

    SessionFlowSheetView* sheet() const { return sheet_; }
    void setSheet(SessionFlowSheetView* sheet);

    static constexpr QSize kDefaultSize{900, 700};

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    SessionFlowWindowController& controller_;
    QPointer<SessionFlowSheetView> sheet_;
};

class SessionFlowWindowController : public QObject {
    Q_OBJECT
public:
    static inline const QString kWindowID = QStringLiteral("session-flow");

    // The one controller of the context, made on first use as a child of the
    // context's window registry, which it declares the "session-flow" window in.
    static SessionFlowWindowController& shared(AppContext& context);

    const std::optional<QUuid>& editingSessionID() const { return editingSessionID_; }
    bool isEditingFlow() const { return isEditingFlow_; }
    HostController* flowHostController() const { return flowHost_; }

    // Opens the flow window for the host, or brings the open one forward.
    void show(HostController& host);
    // Loads the session and opens the window for it; nothing while another
    // session is active.
    void openForEditing(const MeetSession& session, HostController& host);
    // The sheet's "Done": writes an edited session back, then closes the window.
    void saveEditedSession(HostController& host);

    // The open flow window, if any.
    SessionFlowWindow* window() const;
    // The groups whose event the director set since the last
    // openForEditing, with that event; kept after the window closes, for a
    // confirmation that writes the session back later.
    const QHash<QUuid, EventType>& eventsSetWhileEditing() const { return eventsSetWhileEditing_; }

private:
    explicit SessionFlowWindowController(AppContext& context, QObject* parent);
    friend class SessionFlowWindow;
    // The window is coming on screen: a new flow's groups, and a fresh sheet.
    void windowWillShow(SessionFlowWindow& window);
    void windowWillClose();
    // The flow edits the session: its name and start are pending, and the
    // events the director sets are noted.
    void beginEditing(const MeetSession& session, HostController& host);

    AppContext& ctx_;
    std::optional<QUuid> editingSessionID_;
    QPointer<HostController> flowHost_;
    bool isEditingFlow_ = false;
    QHash<QUuid, EventType> eventsSetWhileEditing_;
    QMetaObject::Connection eventWatch_;
};

} // namespace corvexa
