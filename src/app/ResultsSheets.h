#pragma once
// The dashboard's awards and official-results sheets: while the dashboard's
// active sheet is `awards` or `results`, a window-modal sheet over the main
// window holds AwardsCenterView or MeetResultsView (at least 900 × 600).
// Closing the sheet (its own close or Cancel button, or Escape) clears the
// dashboard's active sheet; another active sheet closes it.

#include <QObject>
#include <QPointer>

#include "app/DashboardState.h"
#include "ui/AppContext.h"

#include <QDialog>

namespace corvexa {

class HostDashboardView;

class ResultsSheets : public QObject {
    Q_OBJECT
public:
    ResultsSheets(HostDashboardView& dashboard, AppContext& context);

    // The sheet shown, if any.
    QDialog* sheet() const { return sheet_; }

private:
    void follow();
    void present(DashboardSheetKind kind);

    HostDashboardView& dashboard_;
    AppContext& ctx_;
    QPointer<QDialog> sheet_;
    DashboardSheetKind kind_ = DashboardSheetKind::awards;
};

} // namespace corvexa
