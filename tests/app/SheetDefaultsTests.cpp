// Return in every sheet and dialog of the application: each has one default
// button, and Return pressed in one of its fields (or with no field, where
// the sheet opens) presses that button and no other. Where a sheet's fields
// belong to a group with its own button (the results service's Save in
// Settings), Return there presses that button and leaves the sheet open, so
// nothing typed is dropped. Questions that throw work away keep Cancel the
// default through the Dialogs seam (tests/ui WindowStackingTests).

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

#include "AppTestSupport.h"
#include "model/ConnectedJudgeSnapshot.h"
#include "printing/awards/AwardsPrintPreviewSheet.h"
#include "roster/JudgeAssignmentView.h"
#include "roster/JudgeRenameSheet.h"
#include "sessions/SessionFlowWindowController.h"
#include "sessions/SessionPickerView.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

// Does not start the application in SetUp; the test calls start() itself because it needs the main
// window it returns.
class SheetDefaultsTest : public AppTest {
protected:
    // Handling one event can post another, so a single round may leave work behind. Five rounds
    // let such chains run out without blocking; a timer with a real delay is not waited for.
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
        }
    }
    // The visible dialog of the main window other than `except`.
    QDialog* shownDialog()
    {
        for (QDialog* d : mainWindow()->findChildren<QDialog*>())
            if (d->isVisible())
                return d;
        // Null means that no dialog is up, which the end of each case relies on.
        return nullptr;
    }
    // Calls `find` again on each try, as the window may not exist yet at first. The result can
    // still be null after a timeout, and the caller has to check it. Settling afterwards lets
    // focus and posted work arrive before a key is pressed.
    QDialog* waitForDialog(const std::function<QDialog*()>& find)
    {
        QDialog* found = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (found = find()) && found->isVisible(); }));
        settle();
        return found;
    }
};

struct Case {
    const char* sheet;
    // Runs only when the case's turn comes, so the sheets are shown one after another. It returns
    // a plain QWidget because the session flow is handled as a window, not through the dialog
    // helpers.
    std::function<QWidget*()> open;
    QString field;      // Return is pressed here; empty: where the sheet's keyboard is when it opens
    QString typed;      // typed into the field first
    QString pressed;    // the button Return presses
    bool staysOpen;     // the sheet is still up after it
};

} // namespace

TEST_F(SheetDefaultsTest, ReturnPressesEachSheetsDefaultButtonAndNoOther)
{
    HostMainWindow* main = start();
    host().startDemoMode();
    Meet meet = host().meet();
    meet.name = QStringLiteral("Spring Open");
    host().setMeet(meet);
    // Taken after setMeet(), so applying it back keeps the new name and adds the one judge that
    // the rename case opens with constFirst().
    MeetSnapshot snapshot = host().makeSnapshot();
    ConnectedJudge judge;
    judge.id = QUuid::createUuid();
    judge.deviceName = QStringLiteral("Judge iPad");
    judge.deviceCode = QStringLiteral("7F3A");
    judge.meetID = host().meet().id;
    snapshot.judges = {ConnectedJudgeSnapshot::of(judge, 0)};
    host().applySnapshot(snapshot);
    settle();
    // The "Award pages" case presses its print button, so the answer is scripted beforehand; the
    // sheet is expected to stay open after it.
    dialogs_.answerPrint(false);

    const auto itemSheet = [&](DashboardSheetKind kind) {
        return [this, kind] {
            dashboard()->showSheet(kind);
            return waitForDialog([this] { return dashboard()->itemSheetWindow(); });
        };
    };
    // Finds its sheet as the first visible dialog, so it works only if the case before left none
    // open. The kind is captured by value because the returned function outlives this call.
    const auto sessionSheet = [&](DashboardSheetKind kind) {
        return [this, kind] {
            dashboard()->showSheet(kind);
            return waitForDialog([this] { return shownDialog(); });
        };
    };
    const std::function<QWidget*()> settings = [this] {
        dashboard()->setShowSettings(true);
        return waitForDialog([this] { return dashboard()->settingsSheetWindow(); });
    };
    // With no field, Return in Settings must press settings-done and close the sheet; in one of
    // its service fields it must press results-service-save and leave it open. The two address
    // cases each save from a newly opened sheet, and the service key case saves again without
    // typing, so the final checks also show that a later save keeps earlier addresses.
    const QList<Case> cases{
        {"Official Results", itemSheet(DashboardSheetKind::results), {}, {}, QStringLiteral("meet-results-cancel"), false},
        {"Awards", itemSheet(DashboardSheetKind::awards), {}, {}, QStringLiteral("awards-print-preview-button"), true},
        {"Public Preview", itemSheet(DashboardSheetKind::publicPreview), {}, {}, QStringLiteral("preview-publish"), true},
        {"Sessions", sessionSheet(DashboardSheetKind::sessionFlow), {}, {}, QStringLiteral("sessions-close-button"), false},
        {"Confirm Session", sessionSheet(DashboardSheetKind::sessionConfirmation), {}, {},
         QStringLiteral("create-session-button"), false},
        {"Settings", settings, {}, {}, QStringLiteral("settings-done"), false},
        {"Settings, results service address", settings, QStringLiteral("results-service-address"),
         QStringLiteral("https://results.example.org"), QStringLiteral("results-service-save"), true},
        {"Settings, public site address", settings, QStringLiteral("results-site-address"),
         QStringLiteral("https://live.example.org"), QStringLiteral("results-service-save"), true},
        {"Settings, service key", settings, QStringLiteral("results-service-key"), {}, QStringLiteral("results-service-save"),
         true},
        {"Projects",
         [this] {
             ctx().panels.setShowProjectPicker(true);
             return waitForDialog([this] { return dashboard()->projectPickerWindow(); });
         },
         {}, {}, QStringLiteral("picker-close"), false},
        {"Edit Gymnast",
         [this] {
             dashboard()->setEditingAthlete(host().roster().athletes().constFirst());
             return waitForDialog([this] { return dashboard()->editorSheetWindow(); });
         },
         QStringLiteral("editor-first-name"), {}, QStringLiteral("editor-save"), false},
        {"Rename Judge Device",
         [this] {
             auto* view = dashboard()->findChild<JudgeAssignmentView*>();
             view->startRenaming(host().connectedJudges().constFirst());
             return waitForDialog([view]() -> QDialog* { return view->renameSheet(); });
         },
         QStringLiteral("judge-rename-name"), QStringLiteral("Vault 1"), QStringLiteral("judge-rename-save"), false},
        {"No Internet Connection",
         [this] {
             dashboard()->setShowNoInternetAlert(true);
             return waitForDialog([this] { return shownDialog(); });
         },
         {}, {}, QStringLiteral("alert-ok"), false},
        {"Award pages",
         [this, main] {
             // The sheet is returned at once, without a wait, so it has to be visible already when
             // the loop checks it.
             return static_cast<QWidget*>(openAwardsPrintPreview(ctx().dialogs, main, QStringLiteral("Vault Awards"),
                                                                 host().demo().results(EventType::vault)));
         },
         {}, {}, QStringLiteral("awards-preview-print"), true},
        {"Choose a session",
         [this, main] {
             // Owned by the main window, and deleted when it closes. open() returns immediately,
             // where exec() would block the test. The callback can be empty because Return is
             // expected to press Cancel.
             auto* picker = new SessionPickerView(host().sessionPlan().sessions(), [](const MeetSession&) {}, main);
             picker->setAttribute(Qt::WA_DeleteOnClose);
             picker->open();
             return waitForDialog([picker]() -> QDialog* { return picker; });
         },
         {}, {}, QStringLiteral("cancel-button"), false},
        {"Create Groups, session name",
         [this]() -> QWidget* {
             SessionFlowWindowController::shared(ctx()).show(host());
             SessionFlowWindow* flow = SessionFlowWindowController::shared(ctx()).window();
             EXPECT_TRUE(waitUntil([flow] { return flow && flow->isVisible(); }));
             settle();
             return flow;
         },
         QStringLiteral("session-name-field"), QStringLiteral("Morning"), QStringLiteral("done-button"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        // A failed ASSERT returns from the function it stands in. Inside this lambda it ends only
        // the current case's checks, so the clean-up below still runs and the next case can start.
        [&] {
        // Becomes null by itself if Return closes and deletes the sheet, which makes the last
        // check of the case possible.
        QPointer<QWidget> sheet = c.open();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->isVisible());
        // Without a named field the key goes to whatever has focus in the sheet, or to the sheet
        // itself if nothing has.
        QWidget* target = sheet->focusWidget() ? sheet->focusWidget() : sheet.data();
        if (!c.field.isEmpty()) {
            auto* field = sheet->findChild<QLineEdit*>(c.field);
            ASSERT_NE(field, nullptr) << c.field.toStdString();
            field->setFocus();
            // An empty text types nothing, so Return is then pressed in the field as it stands.
            QTest::keyClicks(field, c.typed);
            target = field;
        }
        auto* expected = sheet->findChild<QPushButton*>(c.pressed);
        ASSERT_NE(expected, nullptr) << c.pressed.toStdString();
        // Watches each button that is not hidden within the sheet, so a wrong press is caught as
        // well as a missing one. Adding the text to the key tells apart buttons that have no
        // object name.
        std::map<QString, std::unique_ptr<QSignalSpy>> clicks;
        for (QPushButton* button : sheet->findChildren<QPushButton*>())
            if (button->isVisibleTo(sheet))
                clicks[button->objectName() + QStringLiteral(" ") + button->text()] =
                    std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked);
        // Built before the key press, because the button may no longer exist after it.
        const QString expectedKey = expected->objectName() + QStringLiteral(" ") + expected->text();
        QTest::keyClick(target, Qt::Key_Return);
        settle();
        for (const auto& [name, spy] : clicks)
            EXPECT_EQ(spy->count(), name == expectedKey ? 1 : 0) << "button " << name.toStdString();
        // A deleted sheet and a hidden one both count as closed.
        EXPECT_EQ(!sheet.isNull() && sheet->isVisible(), c.staysOpen);
        }();
        // Whatever is still up goes, with what it opened.
        if (SessionFlowWindow* flow = SessionFlowWindowController::shared(ctx()).window())
            flow->close();
        for (QDialog* d : main->findChildren<QDialog*>())
            if (d->isVisible())
                d->reject();
        // The dashboard and panels keep their own record of what is shown, so it is cleared too
        // and the next case starts from nothing open.
        dashboard()->setActiveSheet(std::nullopt);
        dashboard()->setShowSettings(false);
        dashboard()->setShowNoInternetAlert(false);
        ctx().panels.setShowProjectPicker(false);
        dashboard()->setEditingAthlete(std::nullopt);
        settle();
        // Outside the lambda, so a failure stops the whole test: a dialog left over would be
        // mistaken for the next case's sheet by shownDialog().
        ASSERT_TRUE(waitUntil([&] { return !shownDialog(); }));
    }
    // What was typed in Settings was kept.
    EXPECT_EQ(ctx().settings.resultsServiceBaseURL(), QStringLiteral("https://results.example.org"));
    EXPECT_EQ(ctx().settings.publicResultsSiteURL(), QStringLiteral("https://live.example.org"));
}
