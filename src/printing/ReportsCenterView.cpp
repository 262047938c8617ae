/*
 * Joins the athlete list and the report kinds in one splitter and turns the choice made there into
 * a print job. The panels hold the choice; this view reads it from them whenever it is needed and
 * keeps no copy. A change signal from either panel runs updateGenerate(), which passes
 * canGenerate() on to the button. A press goes through requestGenerate() to generate(), which
 * builds the job from selectedAthletes() and reportSession().
 */
#include "printing/ReportsCenterView.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QTimer>

#include <algorithm>

#include "host/HostController.h"
#include "model/Texts.h"
#include "printing/ReportSelectionPanel.h"
#include "printing/ReportTemplatePanel.h"
#include "printing/sessions/SessionReportsView.h"
#include "ui/AppContext.h"
#include "ui/WindowRegistry.h"

namespace corvexa {

ReportsCenterView::ReportsCenterView(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , ctx_(context)
    , selection_(new ReportSelectionPanel)
    , templates_(new ReportTemplatePanel)
{
    setObjectName(QStringLiteral("reports-center-view"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal);
    split->setObjectName(QStringLiteral("reports-split"));
    // Neither side can be dragged down to nothing.
    split->setChildrenCollapsible(false);
    selection_->setMinimumWidth(220);
    split->addWidget(selection_);
    split->addWidget(templates_);
    // With stretch 0 against 1, extra window width goes to the report kinds while the athlete list
    // keeps its width.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({280, 620});
    layout->addWidget(split);

    connect(&ctx_.host, &HostController::athletesChanged, this, &ReportsCenterView::refreshAthletes);
    connect(selection_, &ReportSelectionPanel::selectionChanged, this, &ReportsCenterView::updateGenerate);
    connect(templates_, &ReportTemplatePanel::selectedTemplateChanged, this, &ReportsCenterView::updateGenerate);
    connect(templates_, &ReportTemplatePanel::generateRequested, this, &ReportsCenterView::requestGenerate);
    // Both run once by hand, because the connections above only react to later changes.
    refreshAthletes();
    updateGenerate();
}

void ReportsCenterView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    window()->setWindowTitle(localizedText(QStringLiteral("Reports")));
}

const QSet<QUuid>& ReportsCenterView::selectedAthleteIDs() const
{
    return selection_->selectedAthleteIDs();
}

void ReportsCenterView::setSelectedAthleteIDs(const QSet<QUuid>& ids)
{
    selection_->setSelectedAthleteIDs(ids);
}

std::optional<ReportTemplate> ReportsCenterView::selectedTemplate() const
{
    return templates_->selectedTemplate();
}

void ReportsCenterView::setSelectedTemplate(ReportTemplate kind)
{
    templates_->setSelectedTemplate(kind);
}

void ReportsCenterView::refreshAthletes()
{
    selection_->setAthletes(ctx_.host.roster().athletes());
}

void ReportsCenterView::updateGenerate()
{
    templates_->setCanGenerate(canGenerate());
}

bool ReportsCenterView::canGenerate() const
{
    const auto kind = selectedTemplate();
    if (!kind)
        return false;
    // These kinds need no selection: the injury report takes the whole roster, and session reports
    // open a sheet of their own.
    if (*kind == ReportTemplate::injuryReport || *kind == ReportTemplate::sessionReports)
        return true;
    return !selectedAthleteIDs().isEmpty();
}

QList<Athlete> ReportsCenterView::selectedAthletes() const
{
    const QList<Athlete>& all = ctx_.host.roster().athletes();
    if (selectedTemplate() == ReportTemplate::injuryReport)
        return all;
    // Walks the roster and not the selected ids, since a QSet has no dependable order.
    QList<Athlete> out;
    for (const Athlete& a : all)
        if (selectedAthleteIDs().contains(a.id))
            out.push_back(a);
    return out;
}

std::optional<MeetSession> ReportsCenterView::reportSession() const
{
    // The empty test is needed because std::all_of is true for an empty range, so every session
    // would seem to match.
    if (selectedTemplate() == ReportTemplate::injuryReport || selectedAthleteIDs().isEmpty())
        return std::nullopt;
    std::optional<MeetSession> found;
    for (const MeetSession& session : ctx_.host.sessionPlan().sessions()) {
        const bool holdsAll = std::all_of(selectedAthleteIDs().begin(), selectedAthleteIDs().end(),
                                          [&](const QUuid& id) { return session.athleteIDs.contains(id); });
        if (!holdsAll)
            continue;
        // A second match makes the session ambiguous: athletes who are all in two sessions give
        // none, and generate() falls back to the meet.
        if (found)
            return std::nullopt;
        found = session;
    }
    return found;
}

void ReportsCenterView::requestGenerate()
{
    // The zero timer lets the button's signal handling return before a window opens. With `this`
    // as context, the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, &ReportsCenterView::generate);
}

void ReportsCenterView::generate()
{
    const auto kind = selectedTemplate();
    if (!kind)
        return;
    if (*kind == ReportTemplate::sessionReports) {
        // The sheet deletes itself on closing, which clears the QPointer: an open sheet is shown
        // again, a closed one is built anew.
        if (!sessionReports_) {
            sessionReports_ = new SessionReportsView(ctx_.host, ctx_.dialogs, window());
            sessionReports_->setAttribute(Qt::WA_DeleteOnClose);
            // Modality has to be set before the sheet is shown to take effect.
            sessionReports_->setWindowModality(Qt::WindowModal);
        }
        sessionReports_->open();
        return;
    }
    PrintPreviewState& state = ctx_.printPreview;
    state.startNewJob();
    state.setAthletes(selectedAthletes());
    const std::optional<MeetSession> session = reportSession();
    const Meet& meet = ctx_.host.meet();
    state.setReportSessionName(session ? session->name : meet.name);
    // Name and date fall back separately: a session without a start time still gives its name,
    // with the meet's start date.
    state.setReportDate(session && session->startTime ? *session->startTime : meet.startDate);
    state.setMode(*kind);
    // Opened last, when the whole job is in the shared state.
    ctx_.windows.open(QStringLiteral("print-preview"));
}

} // namespace corvexa
