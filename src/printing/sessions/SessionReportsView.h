#pragma once
// The "Session Reports" sheet of the reports center: every session of the
// meet with a short summary, earliest first; choosing one shows its report
// (SessionDetailReportView), from which Back returns to the list. The list
// is rebuilt from the host controller's sessions and athletes whenever they
// change; a shown report keeps the row it was opened with.
//
// A window-modal dialog: open() it, and the close button (or Escape)
// rejects it.

#include <QDialog>
#include <QList>
#include <QPointer>

#include "model/Athlete.h"
#include "model/MeetSession.h"
#include "printing/sessions/SessionDetailReportView.h"
#include "printing/sessions/SessionReportRow.h"

class QListWidget;
class QListWidgetItem;
class QStackedWidget;

namespace corvexa {

class Dialogs;
class EmptyStateView;
class HostController;

class SessionReportsView : public QDialog {
    Q_OBJECT

public:
    SessionReportsView(HostController& host, Dialogs& dialogs, QWidget* parent = nullptr);

    // One row per session, earliest start first; sessions without a start
    // time last, in list order. Pure.
    static QList<SessionReportRow> buildRows(const QList<MeetSession>& sessions, const QList<Athlete>& athletes);
    // The report row of one session. Pure.
    static SessionReportRow makeRow(const MeetSession& session, const QList<Athlete>& athletes);

    // The rows the list shows, in order.
    const QList<SessionReportRow>& rows() const { return rows_; }
    // Shows the report of the row with this id (as choosing its entry does);
    // false when the list has no such row.
    bool showDetail(const QUuid& rowId);
    // Back to the list.
    void showList();
    // The shown report; null while the list is shown.
    SessionDetailReportView* detail() const;

    // The texts of one list entry: name, the athletes line, the start
    // summary (empty when the session has no start assignments).
    static QString athletesLine(const SessionReportRow& row);
    static QString startSummary(const SessionReportRow& row);

private:
    void scheduleRefresh();
    void refresh();
    QWidget* makeRoot();
    QWidget* makeEntry(const SessionReportRow& row) const;

    HostController& host_;
    Dialogs& dialogs_;
    QList<SessionReportRow> rows_;
    QStackedWidget* pages_ = nullptr;   // list page, then the detail
    QStackedWidget* content_ = nullptr; // empty state or list
    EmptyStateView* emptyState_ = nullptr;
    QListWidget* list_ = nullptr;
    QPointer<SessionDetailReportView> detail_;
    bool refreshPending_ = false;
};

} // namespace corvexa
