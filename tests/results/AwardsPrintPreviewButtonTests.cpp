// The awards view's Print Preview button: enabled like Print, it presents
// the award pages' preview sheet with the view's title and divisions.

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "ResultsTestSupport.h"
#include "printing/awards/AwardsPrintPreviewSheet.h"
#include "printing/awards/AwardsPrintablePagesView.h"
#include "printing/pages/AwardsPrintableSinglePage.h"
#include "results/AwardsResultsView.h"

namespace corvexa::testing {
namespace {

// Takes the awards view from its empty state, where neither button is enabled, to an open preview
// sheet. Scores gathered in MeetBuilder reach the shared host at apply(), so the second view is
// built after that call. The click puts the sheet below the window that holds the view, where the
// test finds it and compares it with the view's own title and groups.
class AwardsPrintPreviewButton : public GuiTest {};

TEST_F(AwardsPrintPreviewButton, PresentsTheSheetWithTheViewsTitleAndDivisions)
{
    AwardsResultsView empty(ctx(), AwardsMode::allAround(), std::nullopt);
    EXPECT_FALSE(empty.printPreviewButton()->isEnabled());
    EXPECT_EQ(empty.printPreviewButton()->isEnabled(), empty.printButton()->isEnabled());

    MeetBuilder b(host());
    for (int i = 0; i < 4; ++i)
        b.score(b.add(athlete(QStringLiteral("Kim%1").arg(i), QStringLiteral("Gym"), QStringLiteral("Club"),
                              QStringLiteral("Level 4"), QStringLiteral("Junior"))),
                EventType::beam, 9.5 - 0.1 * i);
    b.apply();

    QWidget awardsWindow;
    auto* view = new AwardsResultsView(ctx(), AwardsMode::forEvent(EventType::beam), std::nullopt, &awardsWindow);
    awardsWindow.show();
    ASSERT_TRUE(view->printPreviewButton()->isEnabled());
    QTest::mouseClick(view->printPreviewButton(), Qt::LeftButton);

    QPointer<AwardsPrintPreviewSheet> sheet = awardsWindow.findChild<AwardsPrintPreviewSheet*>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->title(), view->title());
    EXPECT_EQ(sheet->divisions().keys(), view->groupedResults().keys());
    ASSERT_FALSE(sheet->pagesView()->pageViews().isEmpty());
    EXPECT_EQ(sheet->pagesView()->pageViews().first()->title(), view->title());
    // The four athletes share one level and one category, so they land in a single section of four
    // rows.
    EXPECT_EQ(sheet->pagesView()->pageViews().first()->sections().first().rows.size(), 4);
    sheet->reject();
    // The QPointer turns null when the sheet is destroyed, so this waits for rejecting to delete
    // it as well as hide it.
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
}

} // namespace
} // namespace corvexa::testing
