#pragma once
// The dashboard's two session sheets. For `sessionFlow` it shows the
// sessions list (at least 600 × 400), whose open-groups action opens the
// "Session Flow" window; for `sessionConfirmation` the confirmation sheet
// that creates the pending session from the working groups, under the name
// typed in the session flow or "Session N+1". A sheet comes up one
// turn after the dashboard's activeSheet names it (as a window-modal dialog
// over the main window), goes when activeSheet moves on, and clears
// activeSheet when it closes.

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <optional>

#include "app/DashboardState.h"
#include "ui/AppContext.h"

class QWidget;

namespace corvexa {

class HostController;
class HostDashboardView;
class SessionConfirmationView;

class DashboardSessionSheets : public QObject {
    Q_OBJECT
public:
    DashboardSessionSheets(HostDashboardView& dashboard, AppContext& context);

    // The session sheet that is up, if any.
    QDialog* presented() const { return presented_; }

    // The dashboard's confirmation sheet: proposes the name typed in the
    // session flow, or "Session " and the next number while none was typed,
    // logs what it was built from, and on confirm creates the session under
    // that name (a numbered one under the number free at that moment),
    // starting at the pending start time (now when none), then clears the
    // pending name and start.
    static SessionConfirmationView* sessionConfirmationSheet(HostController& host, QWidget* parent);

private:
    void schedule();
    void reconcile();

    HostDashboardView& dashboard_;
    AppContext& ctx_;
    QPointer<QDialog> presented_;
    std::optional<DashboardSheetKind> presentedKind_;
    bool queued_ = false;
};

} // namespace corvexa
