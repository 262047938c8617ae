#pragma once
// One session's report on screen: a bar with Back, the session's name and
// Print, then the header (name, athletes, start), the coach start sheet as
// a bordered table, and the athletes per event and per group. Print sends
// the plain-text report to the printer (printReport).

#include <QWidget>

#include "printing/routes/VectorPdfRoute.h"
#include "printing/sessions/SessionReportRow.h"

class QPushButton;
class QToolButton;

namespace corvexa {

class Dialogs;

class SessionDetailReportView : public QWidget {
    Q_OBJECT

public:
    SessionDetailReportView(SessionReportRow session, Dialogs& dialogs, QWidget* parent = nullptr);

    const SessionReportRow& session() const { return session_; }

    // The report as text: "SESSION REPORT", the name, "Athletes: n", the
    // start when there is one, an empty line, then the coach start sheet
    // (three heading lines and one "club | level | event | count" line
    // each) when the row has coach lines.
    static QString reportText(const SessionReportRow& session);

    // Prints reportText in a monospaced font through the print dialog: 18
    // points of margin, laid out at least 400 points wide and fitted to the
    // page width, as many pages as it needs.
    static PrintOutcome printReport(Dialogs& dialogs, QWidget* parent, const SessionReportRow& session);

    // The Print button's action.
    PrintOutcome printReport();

Q_SIGNALS:
    // The Back control was pressed.
    void backRequested();

private:
    QWidget* makeBar();
    QWidget* makeHeader() const;
    QWidget* makeCoachStartSection() const;
    QWidget* makeBreakdownSection() const;

    SessionReportRow session_;
    Dialogs& dialogs_;
};

} // namespace corvexa
