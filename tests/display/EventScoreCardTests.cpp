// The score card's texts and colours, and the grid the board lays them in.

#include <gtest/gtest.h>

#include "DisplayTestSupport.h"
#include "display/EffectPalette.h"
#include "display/EventGrid.h"
#include "display/EventScoreCard.h"
#include "model/Texts.h"

namespace corvexa {
namespace {

// Checks the score card as a widget on its own, and the grid as plain geometry, with no board or
// host. The card gets event, name, score and scratched flag in its constructor, and the tests read
// back the texts, colours and panel it derives from them. The grid functions take only a count and
// an area, so every cell can be checked by arithmetic.
const QString kDash = QStringLiteral("\u2014");

TEST(EventScoreCard, TitlesAreFixedForFourEventsAndLocalizedCapitalsForTheOthers)
{
    // The pairs cover both kinds of title. "POMMEL" and "P-BARS" are fixed short forms, while
    // "VAULT" is the display name in capitals.
    const std::pair<EventType, const char*> cases[] = {
        {EventType::allAround, "ALL-AROUND"}, {EventType::pommelHorse, "POMMEL"},
        {EventType::parallelBars, "P-BARS"},  {EventType::highBar, "HIGH BAR"},
        {EventType::unassigned, "UNASSIGNED"}, {EventType::vault, "VAULT"},
        {EventType::bars, "BARS"},             {EventType::beam, "BEAM"},
        {EventType::floor, "FLOOR"},           {EventType::rings, "RINGS"},
    };
    for (const auto& [event, title] : cases)
        EXPECT_EQ(EventScoreCard::eventTitle(event), QString::fromUtf8(title)) << rawValue(event).toStdString();

    // In another language the display names are translated; the four fixed titles are not.
    setTranslations({{QStringLiteral("Vault"), QStringLiteral("Salto")},
                     {QStringLiteral("Parallel Bars"), QStringLiteral("Barras paralelas")},
                     {QStringLiteral("Pommel Horse"), QStringLiteral("Caballo con arcos")}});
    // The translation is applied first and the capitals after it: Vault becomes Salto and then
    // SALTO. Parallel bars has a translation too, and its fixed title must win over it.
    EXPECT_EQ(EventScoreCard::eventTitle(EventType::vault), QStringLiteral("SALTO"));
    EXPECT_EQ(EventScoreCard::eventTitle(EventType::parallelBars), QStringLiteral("P-BARS"));
    EXPECT_EQ(EventScoreCard::eventTitle(EventType::pommelHorse), QStringLiteral("POMMEL"));
    // The translations are shared by the whole program, so they are cleared here to keep later
    // tests on the English names.
    clearTranslations();
}

TEST(EventScoreCard, ScoreLineAndColour)
{
    struct Case {
        std::optional<double> score;
        bool scratched;
        QString text;
    };
    // Scores are rounded to two places, 13.4666 to 13.47. A score of 0.0 is a real score and
    // differs from having none. Scratched wins over any score, so 14.2 is not shown.
    const Case cases[] = {
        {9.0, false, QStringLiteral("9.00")},
        {13.4666, false, QStringLiteral("13.47")},
        {0.0, false, QStringLiteral("0.00")},
        {std::nullopt, false, kDash + QLatin1Char('.') + kDash},
        {14.2, true, QStringLiteral("SCR")},
        {std::nullopt, true, QStringLiteral("SCR")},
    };
    for (const Case& c : cases) {
        EventScoreCard card(EventType::beam, QStringLiteral("Ada Park"), c.score, c.scratched);
        EXPECT_EQ(card.scoreText(), c.text);
        // The colour depends on the scratched flag alone, so a card without a score is green as
        // well.
        EXPECT_EQ(card.scoreColor(), c.scratched ? NamedColor::red() : NamedColor::green());
    }
    EventScoreCard empty(EventType::beam, std::nullopt, std::nullopt, false);
    EXPECT_EQ(empty.gymnastText(), kDash);
}

TEST(EventScoreCard, PanelKeepsItsAspectInsideAnyCell)
{
    EventScoreCard card(EventType::floor, QStringLiteral("A very long gymnast name that will not fit on one line at all"),
                        9.5, false);
    // The three cells have different proportions, so that both the width and the height get to
    // limit the panel.
    for (const QSize size : {QSize(900, 700), QSize(900, 300), QSize(120, 400)}) {
        card.resize(size);
        const QRectF panel = card.panelRect();
        EXPECT_NEAR(panel.width() / panel.height(), EventScoreCard::kAspectRatio, 1e-9);
        EXPECT_LE(panel.width(), size.width() + 1e-9);
        EXPECT_LE(panel.height(), size.height() + 1e-9);
        EXPECT_NEAR(panel.center().x(), size.width() / 2.0, 1e-9);
        // Rendering a card of any size, a long name included, does not fail.
        EXPECT_FALSE(card.grab().isNull());
    }
}

TEST(EventGrid, ColumnsSpacingAndMarginsFollowTheNumberOfEvents)
{
    struct Case {
        qsizetype count;
        int columns;
        double spacing;
        double margin;
        double aspect;
    };
    // The layout changes between four and five events. A single event still gets two columns,
    // which leaves the second place in its row empty.
    const Case cases[] = {{1, 2, 32, 48, 1.35}, {4, 2, 32, 48, 1.35}, {5, 3, 20, 24, 1.0}, {6, 3, 20, 24, 1.0}};
    for (const Case& c : cases) {
        const EventGridMetrics m = eventGridMetrics(c.count);
        EXPECT_EQ(m.columns, c.columns);
        EXPECT_EQ(m.spacing, c.spacing);
        EXPECT_EQ(m.margin, c.margin);
        EXPECT_EQ(m.cellAspect, c.aspect);

        for (const QSizeF area : {QSizeF(1920, 1080), QSizeF(1080, 720), QSizeF(3000, 900)}) {
            const QList<QRectF> cells = eventGridCells(c.count, area);
            ASSERT_EQ(cells.size(), c.count);
            for (qsizetype i = 0; i < cells.size(); ++i) {
                const QRectF& cell = cells.at(i);
                // The cells keep their aspect whatever the area, so the grid may leave space over
                // in one direction but never stretches to fill it.
                EXPECT_NEAR(cell.width() / cell.height(), c.aspect, 1e-9);
                // Inside the margins: the grid fits the board.
                EXPECT_GE(cell.left(), c.margin - 1e-9);
                EXPECT_GE(cell.top(), c.margin - 1e-9);
                EXPECT_LE(cell.right(), area.width() - c.margin + 1e-9);
                EXPECT_LE(cell.bottom(), area.height() - c.margin + 1e-9);
                // Reading order: row by row, `columns` to a row.
                const qsizetype column = i % c.columns;
                // Column 0 has no neighbour on its left, so it is compared with the cell one row
                // up, at i - columns. The very first cell has neither.
                if (column > 0) {
                    EXPECT_DOUBLE_EQ(cell.top(), cells.at(i - 1).top());
                    EXPECT_NEAR(cell.left() - cells.at(i - 1).right(), c.spacing, 1e-9);
                } else if (i > 0) {
                    EXPECT_NEAR(cell.top() - cells.at(i - c.columns).bottom(), c.spacing, 1e-9);
                }
            }
        }
    }
    // At 1920 × 1080 two columns of four fill the height between the margins.
    const QList<QRectF> four = eventGridCells(4, QSizeF(1920, 1080));
    // The height sets the size here: (1080 - 96 - 32) / 2 = 476 per cell. The width is then 476 *
    // 1.35 = 642.6, and two of those with the spacing take 1317.2 of the 1824 available.
    EXPECT_NEAR(four.first().top(), 48, 1e-9);
    EXPECT_NEAR(four.last().bottom(), 1080 - 48, 1e-9);
}

} // namespace
} // namespace corvexa
