// Every text and icon of every window reads, in every background style, as
// the window draws it: each window is grabbed and its labels, buttons, fields
// and painted rows are read from the pixels (see DrawnContrast.h).

#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTest>

#include "AppTestSupport.h"
#include "DrawnContrast.h"
#include "host/HostController.h"
#include "ui/HostSettings.h"
#include "ui/TextContrast.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

// A card of `background` holding one label of `text` colour at `pointSize`.
std::unique_ptr<QWidget> card(const QColor& text, const QColor& background, int pointSize = 10)
{
    auto widget = std::make_unique<QWidget>();
    widget->setObjectName(QStringLiteral("card"));
    widget->setStyleSheet(QStringLiteral("#card { background: %1; } QLabel { color: %2; }")
                              .arg(background.name(QColor::HexArgb), text.name(QColor::HexArgb)));
    auto* layout = new QHBoxLayout(widget.get());
    auto* label = new QLabel(QStringLiteral("No scores yet 0 Judges"));
    QFont font = label->font();
    font.setPointSize(pointSize);
    label->setFont(font);
    layout->addWidget(label);
    widget->resize(320, 60);
    widget->show();
    return widget;
}

} // namespace

TEST(DrawnContrastReader, ReadsTheGlyphsAgainstWhatIsAroundThem)
{
    struct Case {
        const char* name;
        QColor text;
        QColor background;
    };
    const QList<Case> cases{
        {"black on white", Qt::black, Qt::white},
        {"the grey that just reaches 4.5", QColor(0x76, 0x76, 0x76), Qt::white},
        {"the grey that just misses", QColor(0x77, 0x77, 0x77), Qt::white},
        {"pale brown on grey", QColor(150, 110, 60), QColor(239, 239, 239)},
        {"white on violet", Qt::white, QColor(88, 86, 214)},
        {"a faint mark", QColor(200, 200, 200), QColor(239, 239, 239)},
        {"translucent text", QColor(0, 0, 0, 90), QColor(239, 239, 239)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto widget = card(c.text, c.background);
        const QImage image = widget->grab().toImage();
        const DrawnContrast drawn = drawnContrast(image, image.rect().adjusted(2, 2, -2, -2));
        const double painted = contrastRatio(composite(c.text, c.background), c.background);
        EXPECT_GE(drawn.marks, 1);
        EXPECT_LE(drawn.marks, 7);
        // A word reads at its strongest pixel: the colour it is painted with,
        // a little less where antialiasing never covers a whole pixel.
        EXPECT_LE(drawn.ratio, painted * 1.01);
        EXPECT_GE(drawn.ratio, painted * 0.9) << drawn.glyph.x() << "," << drawn.glyph.y();
    }
}

TEST(DrawnContrastReader, ReadsTextOnABadgeAgainstTheBadgeAndFindsTheWeakestOfManyTexts)
{
    QWidget widget;
    widget.setObjectName(QStringLiteral("card"));
    widget.setStyleSheet(QStringLiteral("#card { background: #efefef; }"));
    auto* layout = new QHBoxLayout(&widget);
    auto* strong = new QLabel(QStringLiteral("Lena Tanaka"));
    strong->setStyleSheet(QStringLiteral("color: black;"));
    auto* badge = new QLabel(QStringLiteral("LIVE"));
    badge->setStyleSheet(QStringLiteral("color: white; background: #c62828; border-radius: 6px; padding: 4px 10px;"));
    auto* weak = new QLabel(QStringLiteral("coach"));
    weak->setStyleSheet(QStringLiteral("color: #b0b0b0;"));
    layout->addWidget(strong);
    layout->addWidget(badge);
    layout->addWidget(weak);
    widget.resize(360, 60);
    widget.show();
    const QImage image = widget.grab().toImage();

    const auto at = [&](QWidget* w) { return QRect(w->mapTo(&widget, QPoint(0, 0)), w->size()); };
    EXPECT_GT(drawnContrast(image, at(strong)).ratio, 15);
    const double onBadge = contrastRatio(Qt::white, QColor(0xc6, 0x28, 0x28));
    EXPECT_NEAR(drawnContrast(image, at(badge)).ratio, onBadge, 0.1 * onBadge);
    // The three together: the weak text decides.
    const double weakRatio = contrastRatio(QColor(0xb0, 0xb0, 0xb0), QColor(0xef, 0xef, 0xef));
    EXPECT_NEAR(drawnContrast(image, image.rect().adjusted(1, 1, -1, -1)).ratio, weakRatio, 0.1 * weakRatio);
}

namespace {

class WindowContrastTest : public AppTest, public ::testing::WithParamInterface<BackgroundStyle> {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Settings::setValue(HostSettings::kBackgroundStyleKey, rawValue(GetParam()));
        start();
        ctx().settings.setBackgroundStyle(GetParam());
        QCoreApplication::processEvents();
    }

    // Every row of every list selected in turn is too many pictures: the
    // first row of each list is selected, so selected rows are read too.
    static void selectFirstRows(QWidget* window)
    {
        for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
            if (!view->isVisible() || !view->model() || !view->selectionModel() || view->model()->rowCount() == 0
                || view->selectionMode() == QAbstractItemView::NoSelection)
                continue;
            view->selectionModel()->select(view->model()->index(0, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }

    // Reads the window at its size now, at its smallest and at 1920 x 1080,
    // unselected and with the first rows selected.
    void readAtEverySize(QWidget* window, const QString& what)
    {
        const QSize opened = window->size();
        const QSize smallest = window->minimumSize().expandedTo(window->minimumSizeHint()).expandedTo(QSize(1, 1));
        for (const QSize size : {opened, smallest, QSize(1920, 1080)}) {
            window->resize(size.boundedTo(window->maximumSize()));
            settle();
            const QString where = QStringLiteral("%1 at %2x%3 in %4").arg(what).arg(window->width()).arg(window->height()).arg(rawValue(GetParam()));
            for (const QString& fault : unreadableText(window))
                faults_.push_back(where + QStringLiteral(": ") + fault);
            selectFirstRows(window);
            settle();
            for (const QString& fault : unreadableText(window))
                faults_.push_back(where + QStringLiteral(", first rows selected: ") + fault);
        }
        window->resize(opened);
        settle();
    }

    void readEveryWindow(const QString& state)
    {
        for (const QString& id : ctx().windows.ids()) {
            QWidget* window = ctx().windows.open(id);
            ASSERT_NE(window, nullptr) << id.toStdString();
            settle();
            readAtEverySize(window, id + QStringLiteral(" (") + state + QLatin1Char(')'));
            if (id != QStringLiteral("main-host-window"))
                ctx().windows.close(id);
        }
    }

    static void settle()
    {
        // The views refresh once per event-loop turn, some a turn later; a
        // notice fading in is read once it has come in whole.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(waitUntil([] {
            for (QWidget* window : QApplication::topLevelWidgets())
                for (const QAbstractAnimation* animation : window->findChildren<QAbstractAnimation*>())
                    if (animation->state() == QAbstractAnimation::Running)
                        return false;
            return true;
        }));
    }

    QStringList faults_;
};

} // namespace

TEST_P(WindowContrastTest, EveryTextAndIconOfEveryWindowReads)
{
    // The empty meet as it opens: "No scores yet", "0 Judges", the empty lists.
    readEveryWindow(QStringLiteral("new meet"));
    // A full meet: athletes, groups, sessions, scores; first in the roster an
    // athlete without a bib (so the selected first row lacks an id), and a coach.
    host().startDemoMode();
    QList<Athlete> athletes = host().athletes();
    ASSERT_FALSE(athletes.isEmpty());
    athletes.front().bibNumber.reset();
    host().setAthletes(athletes);
    Meet meet = host().meet();
    meet.coaches.push_back(Coach{QUuid::createUuid(), QStringLiteral("Dana"), QStringLiteral("Reyes"),
                                 QStringLiteral("North Club"), QStringLiteral("C-1042"), CoachRole::coach});
    host().setMeet(meet);
    settle();
    readEveryWindow(QStringLiteral("demo meet"));
    host().startMeet();
    settle();
    readEveryWindow(QStringLiteral("live"));
    host().endMeet();
    settle();
    readEveryWindow(QStringLiteral("completed"));
    EXPECT_TRUE(faults_.isEmpty()) << faults_.size() << " unreadable:\n" << faults_.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryStyle, WindowContrastTest, ::testing::ValuesIn(allRawCases<BackgroundStyle>()),
                         [](const ::testing::TestParamInfo<BackgroundStyle>& param) {
                             return rawValue(param.param).toStdString();
                         });
