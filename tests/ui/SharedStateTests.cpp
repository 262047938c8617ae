/*
 * Covers two objects that hold interface state: the choices behind the print preview and the flags
 * of the floating panels. It pins their starting values, the signals sent by their setters, and
 * the conversions between the preview's enumerations and their raw values. It also checks that the
 * panel manager refers to a host without owning it.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "../host/HostTestSupport.h"
#include "ui/FloatingPanelManager.h"
#include "ui/PrintPreviewState.h"

using namespace corvexa;
using namespace corvexa::testing;

TEST(PrintPreviewState, StartsEmptyWithLabelsAndAthletes)
{
    PrintPreviewState state;
    EXPECT_TRUE(state.athletes().isEmpty());
    EXPECT_EQ(state.mode(), ReportTemplate::labels);
    EXPECT_EQ(state.signInMode(), SignInMode::athletes);
    EXPECT_FALSE(state.reportSessionName().has_value());
    EXPECT_FALSE(state.reportDate().has_value());

    QSignalSpy mode(&state, &PrintPreviewState::modeChanged);
    state.setMode(ReportTemplate::scoreSheet);
    state.setMode(ReportTemplate::scoreSheet);
    // Setting the same mode again still announces itself, so listeners cannot take the signal as
    // proof of a different value.
    EXPECT_EQ(mode.count(), 2);
}

TEST(PrintPreviewState, RawValuesOfTheThreeEnumerations)
{
    const QList<ReportTemplate> kinds = allRawCases<ReportTemplate>();
    // Stops the test on a wrong count, before first() and last() rely on the list having elements.
    ASSERT_EQ(kinds.size(), 6);
    EXPECT_EQ(kinds.first(), ReportTemplate::labels);
    EXPECT_EQ(kinds.last(), ReportTemplate::sessionReports);
    for (ReportTemplate kind : kinds) {
        EXPECT_EQ(fromRaw<ReportTemplate>(rawValue(kind)), kind);
        EXPECT_FALSE(title(kind).isEmpty());
        EXPECT_FALSE(systemImage(kind).isEmpty());
    }
    // Raw names are matched by exact case; a capitalised one gives no value, not a default.
    EXPECT_FALSE(fromRaw<ReportTemplate>(QStringLiteral("Labels")).has_value());
    EXPECT_EQ(title(ReportTemplate::signInSheet), QStringLiteral("Sign-In Sheet"));

    struct LayoutCase {
        int raw;
        std::optional<ScoreSheetLayout> layout;
    };
    // The raw number is the layout's own value, not a position in a list: 1, 2 and 4 convert and
    // go back to the same number, while 0, 3 and 8 give nothing.
    for (const LayoutCase& c : {LayoutCase{1, ScoreSheetLayout::one}, LayoutCase{2, ScoreSheetLayout::two},
                                LayoutCase{4, ScoreSheetLayout::four}, LayoutCase{3, std::nullopt},
                                LayoutCase{0, std::nullopt}, LayoutCase{8, std::nullopt}}) {
        EXPECT_EQ(scoreSheetLayoutFromRaw(c.raw), c.layout) << c.raw;
        if (c.layout) {
            EXPECT_EQ(rawValue(*c.layout), c.raw);
        }
    }

    EXPECT_EQ(allRawCases<SignInMode>(), (QList<SignInMode>{SignInMode::athletes, SignInMode::coaches, SignInMode::judges}));
    EXPECT_EQ(title(SignInMode::coaches), QStringLiteral("Coaches"));
    EXPECT_FALSE(fromRaw<SignInMode>(QStringLiteral("Judges")).has_value());
}

TEST(FloatingPanelManager, FlagsStartFalseAndTheHostIsNotKeptAlive)
{
    resetHostEnvironment();
    FloatingPanelManager panels;
    for (bool flag : {panels.showScratch(), panels.showAgeDivisions(), panels.showGymnastEvents(),
                      panels.showAthleteFilter(), panels.showImport(), panels.showSettings(),
                      panels.showProjectPicker()})
        EXPECT_FALSE(flag);
    EXPECT_EQ(panels.hostController(), nullptr);

    QSignalSpy scratch(&panels, &FloatingPanelManager::showScratchChanged);
    panels.setShowScratch(true);
    EXPECT_TRUE(panels.showScratch());
    EXPECT_EQ(scratch.count(), 1);

    auto host = makeHost();
    panels.setHostController(host.get());
    EXPECT_EQ(panels.hostController(), host.get());
    // Destroys the host while the manager still refers to it. The manager must then answer null
    // and not a dangling pointer.
    host.reset();
    EXPECT_EQ(panels.hostController(), nullptr);
}
