#pragma once
// The content of the "reports-center" window: the meet's athletes on the
// left (ReportSelectionPanel), the report kinds on the right
// (ReportTemplatePanel). Generate Report queues generate(), which either
// opens the session reports sheet or writes the job into the shared print
// preview state and opens the "print-preview" window. The window stays
// open with its selection, kind and filter as they were.

#include <QList>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <optional>

#include "model/Athlete.h"
#include "model/MeetSession.h"
#include "printing/sessions/SessionReportsView.h"
#include "ui/PrintPreviewState.h"

namespace corvexa {

class ReportSelectionPanel;
class ReportTemplatePanel;
struct AppContext;

class ReportsCenterView : public QWidget {
    Q_OBJECT

public:
    explicit ReportsCenterView(AppContext& context, QWidget* parent = nullptr);

    const QSet<QUuid>& selectedAthleteIDs() const;
    void setSelectedAthleteIDs(const QSet<QUuid>& ids);
    std::optional<ReportTemplate> selectedTemplate() const;
    void setSelectedTemplate(ReportTemplate kind);

    // Whether the choice makes a complete job: a kind is chosen, and it is
    // the injury report or session reports, or an athlete is selected.
    bool canGenerate() const;
    // The athletes of the job, in roster order: every athlete for the
    // injury report, else the selected ones.
    QList<Athlete> selectedAthletes() const;
    // The one session that holds every selected athlete; none for the
    // injury report, an empty selection, or no or several such sessions.
    std::optional<MeetSession> reportSession() const;

    // Queues generate() for the next event-loop turn.
    void requestGenerate();
    // Session reports: opens their sheet. Any other kind: the job (athletes,
    // session name or the meet's name, the session's start or the meet's
    // start date, the kind) goes into the shared state, then "print-preview"
    // opens. Nothing without a kind.
    void generate();

    // The session reports sheet while it is open.
    SessionReportsView* sessionReports() const { return sessionReports_; }
    ReportSelectionPanel* selectionPanel() const { return selection_; }
    ReportTemplatePanel* templatePanel() const { return templates_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshAthletes();
    void updateGenerate();

    AppContext& ctx_;
    ReportSelectionPanel* selection_;
    ReportTemplatePanel* templates_;
    QPointer<SessionReportsView> sessionReports_;
};

} // namespace corvexa
