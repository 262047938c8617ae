// The printing windows in the running application: the reports center from
// the dashboard, the print preview and the session reports from there.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "AppTestSupport.h"
#include "app/WindowFrame.h"
#include "printing/PrintPreviewWindow.h"
#include "printing/ReportTemplatePanel.h"
#include "printing/ReportsCenterView.h"
#include "printing/sessions/SessionReportsView.h"

using namespace corvexa;
using namespace corvexa::testing;

class PrintingWindowsTest : public AppTest {};

TEST_F(PrintingWindowsTest, ReportsCenterOpensFromTheDashboardAndGeneratesIntoThePrintPreview)
{
    start();
    // The window and host lookups below need a started application, so a failed start ends the
    // test here instead of crashing on a null dashboard.
    ASSERT_NE(dashboard(), nullptr);
    Athlete athlete = testAthlete(QStringLiteral("Abby"), QStringLiteral("Berg"));
    athlete.bibNumber = 7;
    host().setAthletes({athlete});

    // The click has to open the window before it returns: the lookup on the next line does not
    // wait, unlike the one for the print preview.
    QTest::mouseClick(dashboard()->findChild<QToolButton*>(QStringLiteral("labels-button")), Qt::LeftButton);
    auto* frame = qobject_cast<WindowFrame*>(ctx().windows.find(QStringLiteral("reports-center")));
    ASSERT_NE(frame, nullptr);
    auto* reports = qobject_cast<ReportsCenterView*>(frame->content());
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Reports"));

    // One athlete is selected before the cards template is generated, so the preview has content
    // to show.
    reports->setSelectedAthleteIDs({athlete.id});
    QTest::mouseClick(reports->templatePanel()->card(ReportTemplate::athleteCards), Qt::LeftButton);
    QTest::mouseClick(reports->templatePanel()->generateButton(), Qt::LeftButton);
    // Generating returns before the preview is there, so the test polls for the window first and
    // then for its pages, which replace a placeholder.
    ASSERT_TRUE(waitUntil([&] { return ctx().windows.isOpen(QStringLiteral("print-preview")); }));
    auto* previewFrame = qobject_cast<WindowFrame*>(ctx().windows.find(QStringLiteral("print-preview")));
    auto* preview = qobject_cast<PrintPreviewWindow*>(previewFrame->content());
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !preview->showsPlaceholder(); }));

    QTest::mouseClick(reports->templatePanel()->card(ReportTemplate::sessionReports), Qt::LeftButton);
    QTest::mouseClick(reports->templatePanel()->generateButton(), Qt::LeftButton);
    // The pointer is tested before the visibility because the session reports may not exist yet
    // while polling.
    ASSERT_TRUE(waitUntil([&] { return reports->sessionReports() && reports->sessionReports()->isVisible(); }));
    // They belong to the window frame, not to the reports view that hands them out.
    EXPECT_EQ(reports->sessionReports()->parentWidget(), frame);
    // Dismisses the session reports so that they are not still showing when the fixture is torn
    // down.
    reports->sessionReports()->reject();
}
