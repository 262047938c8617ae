// The dashboard's meet-level flows: the offer to resume an unfinished meet,
// the start and end of the meet, the athlete CSV file chooser and import,
// the network-loss alert, and the public display window that follows the
// host's display switch.

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <utility>

#include "app/AthleteCsvImport.h"
#include "app/HostDashboardView.h"
#include "display/BroadcastWindowController.h"
#include "host/HostController.h"
#include "link/ConnectivityMonitor.h"
#include "model/Files.h"
#include "model/Log.h"
#include "model/MeetSnapshotManager.h"
#include "model/Texts.h"
#include "ui/Dialogs.h"
#include "ui/MeetDayTexts.h"

namespace corvexa {

// ---- Start and end of the meet ------------------------------------------------------

void HostDashboardView::confirmStartOrEndMeet()
{
    const MeetDay day = host_.meetDay();
    if (day.mayEnd())
        host_.endMeet();
    else if (day.mayStart())
        host_.startMeet();
}

void HostDashboardView::presentConfirm()
{
    if (!showConfirm_)
        return;
    const MeetDay day = host_.meetDay();
    if (!day.mayStart() && !day.mayEnd()) {
        setShowConfirm(false);
        return;
    }
    // After END MEET, START MEET takes up the session it stopped: the
    // question names it; END MEET names the groups that have not competed
    // and the finals still waiting.
    const bool starting = day.mayStart();
    // With several sessions confirmed and none deployed, START MEET is
    // refused (the host says to deploy one first): nothing to ask.
    if (starting && day.plannedToDeployFirst().size() > 1) {
        setShowConfirm(false);
        host_.startMeet();
        return;
    }
    Question question;
    question.title = localizedText(starting ? QStringLiteral("Start Meet?") : QStringLiteral("End Meet?"));
    question.text = starting ? startMeetQuestionText(host_) : endMeetQuestionText(host_);
    question.buttons = {localizedText(QStringLiteral("Cancel")),
                        starting ? startMeetButtonText(host_) : localizedText(QStringLiteral("End"))};
    question.cancelButton = 0;
    // Return starts a meet, but never ends one: "End" is destructive and
    // Cancel is its default.
    question.defaultButton = starting ? 1 : 0;
    question.destructiveButton = starting ? -1 : 1;
    const int choice = ctx_.dialogs.ask(window(), question);
    setShowConfirm(false);
    // The phase at the moment of the press decides.
    if (choice == 1)
        confirmStartOrEndMeet();
}

// ---- Resume offer -----------------------------------------------------------------------

bool HostDashboardView::isOffered(const std::optional<MeetPhase>& phase)
{
    // A meet in any phase: live, and one ended or in its setup that was kept
    // because no saved project holds it. An untouched new meet is never
    // written (only a meet with athletes is).
    return phase.has_value();
}

void HostDashboardView::checkForUnfinishedMeet()
{
    if (hasPendingSnapshot_)
        return; // an offer is still open, or its Resume waits for the check
    // The phase comes from the head of the file, read at once.
    if (!isOffered(host_.recoverableMeetPhase())) {
        host_.releaseRecoverableSnapshot(); // no offer: nothing to keep it for
        return;
    }
    hasPendingSnapshot_ = true;
    showResumeAlert_ = true;
    Q_EMIT showResumeAlertChanged();
    QTimer::singleShot(0, this, &HostDashboardView::presentResumeAlert);
}

void HostDashboardView::presentResumeAlert()
{
    if (!showResumeAlert_)
        return;
    const auto notOffered = [this] {
        showResumeAlert_ = false;
        hasPendingSnapshot_ = false;
        Q_EMIT showResumeAlertChanged();
    };
    // Found unreadable since: kept aside, with a notice.
    const std::optional<MeetPhase> phase = host_.recoverableMeetPhase();
    if (!isOffered(phase)) {
        notOffered();
        return;
    }
    const bool ended = phase == MeetPhase::completed;
    logLine(QStringLiteral("[HostDashboardView] presenting resumeAlert"));
    // The whole file is decoded on a worker while the offer is up, once:
    // that tells whether it is offered for good, and gives the resume its
    // snapshot. Begun as the offer is shown, it leaves the processor to the
    // start of the application until then.
    host_.readRecoverableSnapshotAhead();
    const std::optional<bool> decodes = host_.recoverableSnapshotDecodes();
    if (decodes == false) {
        notOffered();
        return;
    }
    const QString offered =
        ended ? localizedText(QStringLiteral("Corvexa found a meet that ended but was never saved as a project. Resume "
                                             "brings it back with its scores, finals and sessions, to save it."))
              : localizedText(QStringLiteral("Corvexa detected an unfinished meet."));
    // While the check runs the offer says so, and a Resume follows the
    // check; once it has ended the offer stands as it is, or is withdrawn.
    QuestionUpdates updates;
    connect(&host_, &HostController::recoverableSnapshotRead, &updates, [this, &updates, offered] {
        const std::optional<bool> now = host_.recoverableSnapshotDecodes();
        if (!now)
            return; // the file changed: read again
        if (*now)
            updates.setText(offered);
        else
            updates.withdraw();
    });
    Question question;
    question.title = localizedText(QStringLiteral("Resume Last Meet?"));
    question.text = decodes ? offered
                            : offered + QLatin1Char(' ')
                                  + localizedText(QStringLiteral("Its file is still being checked; Resume takes effect "
                                                                 "once the check is done."));
    question.buttons = {localizedText(QStringLiteral("Discard")), localizedText(QStringLiteral("Resume"))};
    question.defaultButton = 1;
    question.destructiveButton = 0;
    question.updates = &updates;
    const int choice = ctx_.dialogs.ask(window(), question);
    disconnect(&host_, nullptr, &updates, nullptr);
    showResumeAlert_ = false;
    Q_EMIT showResumeAlertChanged();
    if (updates.isWithdrawn())
        hasPendingSnapshot_ = false; // it does not decode: kept aside, and the director told
    else if (choice == 1)
        resumeLastMeet();
    else if (choice == 0)
        discardLastMeet();
    else
        hasPendingSnapshot_ = false; // closed without a choice: the file stays for the next start
}

void HostDashboardView::resumeLastMeet()
{
    // The snapshot is decoded on a worker, never here: a Resume that comes
    // while the check still runs follows it. The pointer shows the wait.
    // The window says so meanwhile.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    host_.resumeFromSnapshotWhenRead([this, shown = QPointer<HostDashboardView>(this)](bool dropped) {
        QGuiApplication::restoreOverrideCursor();
        if (!shown)
            return;
        resumeWaiting_->setVisible(false);
        // Another meet or roster was loaded while it waited: the director
        // chose that one, and the host told where the unfinished meet's
        // files were kept aside. The snapshot may also turn out unreadable
        // only now (checked while the offer was up, or changed since). Such
        // a file was kept aside under another name, and the notice that
        // says so stays; one that could not be moved stays for the next start.
        if (!dropped && !host_.hasRecoveredFromCrashPrompt() && QFile::exists(MeetSnapshotManager().snapshotURL()))
            host_.postSystemNotice(localizedText(QStringLiteral("resume_failed")), NoticeKind::error);
        hasPendingSnapshot_ = false;
        scheduleRefresh();
    });
    resumeWaiting_->setVisible(host_.isResumeWaiting());
}

void HostDashboardView::discardLastMeet()
{
    host_.discardRecoverableSnapshot();
    hasPendingSnapshot_ = false;
    host_.setRestoreBlockedForThisLaunch(true);
    host_.resetForNewMeet(localizedText(QStringLiteral("New Meet")), GymnasticsProgram::wag);
}

// ---- Athlete CSV import --------------------------------------------------------------------

void HostDashboardView::presentImportChooser()
{
    if (!isImportingCSV_)
        return;
    // Refused before a file is chosen, as it would be after.
    if (refuseAthleteImport(host_)) {
        setIsImportingCSV(false);
        return;
    }
    FilePanel panel;
    panel.title = localizedText(QStringLiteral("Import CSV"));
    panel.nameFilters = {localizedText(QStringLiteral("CSV files (*.csv *.txt)")),
                         localizedText(QStringLiteral("All files (*)"))};
    const auto file = ctx_.dialogs.openFile(window(), panel);
    setIsImportingCSV(false);
    handleImporterResult(file);
}

void HostDashboardView::handleImporterResult(const std::optional<QString>& file, const std::optional<QString>& error)
{
    if (error) {
        setImportErrorMessage(localizedText(QStringLiteral("Import failed: ")) + *error);
        logLine(QStringLiteral("❌ File import error: ") + *error);
        return;
    }
    if (file)
        importAthletesCSV(*file);
}

bool HostDashboardView::refuseProjectOpen(HostController& host)
{
    // Opening replaces the whole meet, its sessions along with its roster, so
    // it orphans nothing; only a live meet's judges must not lose it. A
    // session that merely kept its status when its meet ended counts for
    // nothing here.
    if (host.meet().phase == MeetPhase::live) {
        host.refuseWhileLive(kOpenProjectAction);
        return true;
    }
    return false;
}

bool HostDashboardView::refuseAthleteImport(HostController& host)
{
    // Each refusal goes once an import succeeds.
    const MeetPhase phase = host.meet().phase;
    if (phase == MeetPhase::live) {
        host.refuseWhileLive(kImportAthletesAction);
        return true;
    }
    // A session is under way once deployed, until its meet is over.
    if (host.meetDay().runningSession()) {
        host.postRefusal(localizedText(QStringLiteral("You cannot import athletes while a session is active.")),
                         kImportAthletesAction);
        return true;
    }
    // An import replaces the roster with athletes of new ids: a session that
    // lists athletes, planned or held, would list none the roster has.
    QStringList holding;
    for (const MeetSession& session : host.sessionPlan().sessions())
        if (!session.athleteIDs.isEmpty())
            holding.push_back(QStringLiteral("“") + session.name + QStringLiteral("”"));
    if (!holding.isEmpty()) {
        // Deleting a session can take its scores with it: a meet with scores
        // is only ever sent to a new meet, which asks to save this one.
        const QString text =
            (SavedProject::scoreCount(host.scoreBook().logs()) > 0
                 ? localizedText(QStringLiteral("Importing athletes replaces the whole roster, and these sessions list "
                                                "athletes of it: %1. This meet holds scores: to keep them, save it, then "
                                                "start a new meet with File > New Meet and import there."))
                 : localizedText(QStringLiteral("Importing athletes replaces the whole roster, and these sessions list "
                                                "athletes of it: %1. Delete them under Edit > Session Flow, or start a "
                                                "new meet with File > New Meet, then import.")))
                .arg(holding.join(QStringLiteral(", ")));
        logLine(QStringLiteral("⚠️ CSV import refused: sessions list athletes of the roster: ") + holding.join(QStringLiteral(", ")));
        host.postRefusal(text, kImportAthletesAction);
        return true;
    }
    return false;
}

void HostDashboardView::importAthletesCSV(const QString& path)
{
    setImportErrorMessage(std::nullopt);
    if (refuseAthleteImport(host_))
        return;
    const Files::ReadResult read = Files::readAll(path);
    if (!read.bytes) {
        setImportErrorMessage(localizedText(QStringLiteral("Error reading CSV: ")) + read.error);
        logLine(QStringLiteral("❌ CSV read failed: ") + read.error);
        return;
    }
    const AthleteCheck check = [this](const Athlete& a) { return host_.validateAthlete(a); };
    AthleteCsvImport outcome = readAthletesCsv(*read.bytes, host_.meet().federation, check);
    if (outcome.error) {
        setImportErrorMessage(*outcome.error);
        return;
    }
    // A bib is one athlete's: rows that give an earlier row's bib to another
    // athlete come in only when the director says so.
    if (!outcome.sharedBibs.isEmpty()) {
        QStringList rows;
        for (const AthleteCsvImport::SharedBib& row : std::as_const(outcome.sharedBibs))
            rows.push_back(localizedText(QStringLiteral("• %1: bib %2, held by %3"))
                               .arg(row.name)
                               .arg(row.bib)
                               .arg(row.heldBy));
        constexpr qsizetype kListed = 8;
        QString list = rows.mid(0, kListed).join(QLatin1Char('\n'));
        if (rows.size() > kListed)
            list += QLatin1Char('\n') + localizedText(QStringLiteral("• and %1 more")).arg(rows.size() - kListed);
        enum { cancel, leaveOut, importThem };
        const int choice = ctx_.dialogs.ask(
            window(),
            Question{localizedText(QStringLiteral("Bibs Held Twice")),
                     localizedText(QStringLiteral("These rows of “%1” give a bib that an earlier row holds to another "
                                                  "athlete:\n%2\n\nLeft out, they are not imported. Imported, two "
                                                  "athletes share a bib until one is changed in the athlete editor."))
                         .arg(QFileInfo(path).fileName(), list),
                     {localizedText(QStringLiteral("Cancel")), localizedText(QStringLiteral("Leave Them Out")),
                      localizedText(QStringLiteral("Import Them"))},
                     cancel, leaveOut});
        if (choice != leaveOut && choice != importThem)
            return;
        if (choice == leaveOut)
            outcome = readAthletesCsv(*read.bytes, host_.meet().federation, check, SharedBibRows::leaveOut);
    }
    // The import replaces the roster whole: athletes already entered go only
    // once the director says so.
    if (const qsizetype going = host_.roster().athletes().size(); going > 0) {
        const QString text =
            localizedText(QStringLiteral("The %1 on the roster go, with everything entered for them, and the %2 of "
                                         "“%3” take their place.\n\nThis action cannot be undone."))
                .arg(countedText(going, QStringLiteral("%1 athlete"), QStringLiteral("%1 athletes")),
                     countedText(outcome.athletes.size(), QStringLiteral("%1 athlete"), QStringLiteral("%1 athletes")),
                     QFileInfo(path).fileName());
        const int choice = ctx_.dialogs.ask(
            window(), Question{localizedText(QStringLiteral("Replace the Roster?")), text,
                               {localizedText(QStringLiteral("Cancel")), localizedText(QStringLiteral("Replace"))}, 0, 0, 1});
        if (choice != 1)
            return;
    }
    host_.loadAthletes(outcome.athletes); // the age categories with it
    host_.withdrawRefusal(kImportAthletesAction);
    if (outcome.summary) {
        setImportWarningMessage(*outcome.summary);
        setShowImportWarning(true);
    }
}

void HostDashboardView::setImportErrorMessage(const std::optional<QString>& message)
{
    importErrorMessage_ = message;
    Q_EMIT importErrorMessageChanged();
    // Nobody would see a failed import otherwise.
    if (message)
        QTimer::singleShot(0, this, [this, text = *message] {
            presentError(localizedText(QStringLiteral("CSV Import Failed")), text, window());
        });
}

void HostDashboardView::setShowImportWarning(bool value)
{
    showImportWarning_ = value;
    Q_EMIT showImportWarningChanged();
    if (value)
        QTimer::singleShot(0, this, &HostDashboardView::presentImportWarning);
}

void HostDashboardView::presentImportWarning()
{
    if (!showImportWarning_)
        return;
    Message message;
    message.title = localizedText(QStringLiteral("CSV Import Notice"));
    message.text = importWarningMessage_;
    message.button = localizedText(QStringLiteral("OK"));
    ctx_.dialogs.inform(window(), message);
    setShowImportWarning(false);
}

// ---- Network loss ---------------------------------------------------------------------------

void HostDashboardView::followConnectivity()
{
    // The monitor republishes its reading at every poll: only a change counts,
    // and the first reading raises nothing while it equals the start (connected).
    auto lastConnected = std::make_shared<bool>(true);
    connect(connectivity_, &ConnectivityMonitor::isConnectedChanged, this, [this, lastConnected](bool connected) {
        if (connected == *lastConnected)
            return;
        *lastConnected = connected;
        setShowNoInternetAlert(!connected);
    });
}

void HostDashboardView::setShowNoInternetAlert(bool value)
{
    showNoInternetAlert_ = value;
    Q_EMIT showNoInternetAlertChanged();
    presentNoInternetAlert();
}

void HostDashboardView::presentNoInternetAlert()
{
    if (!showNoInternetAlert_) {
        if (QDialog* alert = noInternetAlert_.data()) {
            noInternetAlert_ = nullptr;
            alert->disconnect(this);
            alert->close();
            alert->deleteLater();
        }
        return;
    }
    if (noInternetAlert_)
        return;
    // Our own small alert, so the dashboard can take it down when the
    // connection comes back.
    auto* alert = new QDialog(window());
    alert->setObjectName(QStringLiteral("alert-no-internet"));
    alert->setWindowTitle(localizedText(QStringLiteral("No Internet Connection")));
    alert->setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(alert);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(10);
    auto* title = new QLabel(localizedText(QStringLiteral("No Internet Connection")));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* text = new QLabel(
        localizedText(QStringLiteral("Some live features may not work until the connection is restored.")));
    text->setWordWrap(true);
    text->setMinimumWidth(320);
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(localizedText(QStringLiteral("OK")), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("alert-ok"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, alert, &QDialog::reject);
    column->addWidget(title);
    column->addWidget(text);
    column->addWidget(buttons);
    noInternetAlert_ = alert;
    connect(alert, &QDialog::finished, this, [this, alert] {
        if (noInternetAlert_ != alert)
            return;
        noInternetAlert_ = nullptr;
        alert->deleteLater();
        showNoInternetAlert_ = false;
        Q_EMIT showNoInternetAlertChanged();
    });
    alert->open();
}

} // namespace corvexa
