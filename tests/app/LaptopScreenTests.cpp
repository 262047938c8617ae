// The application on a laptop's screen (1366 x 768, 1280 x 720; the hall's
// screen beside it): every window, sheet and panel comes inside the screen
// with its buttons in view, the athlete forms work from the keyboard and show
// their refusals, and the notices take room of their own instead of lying
// over the panels or a sheet's rows.
//
// The suite runs under ctest with the director's screen made a laptop's
// (CORVEXA_TEST_SCREEN, see tests/app/CMakeLists.txt); run alone it checks
// the same against the full-HD screen.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

#include "AppTestSupport.h"
#include "app/SheetFrame.h"
#include "model/ConnectedJudgeSnapshot.h"
#include "model/MeetSnapshotManager.h"
#include "model/RawEnum.h"
#include "printing/awards/AwardsPrintPreviewSheet.h"
#include "printing/sessions/SessionReportsView.h"
#include "roster/JudgeAssignmentView.h"
#include "roster/JudgeDeviceCard.h"
#include "ui/Dialogs.h"
#include "ui/LastingNoticeList.h"
#include "ui/NoticeCard.h"
#include "ui/HostSettings.h"
#include "ui/WindowStacking.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

// The offscreen screens have no desktop panel: a laptop's takes about this
// much of its height, which a window's least size must leave.
constexpr int kDesktopPanel = 40;
// Nor a window manager's frame: the offscreen one is a thin border, where a
// desktop draws a title bar and borders about this high.
constexpr int kTitleBar = 30;

class LaptopScreenTest : public AppTest {
protected:
    static QRect available() { return QGuiApplication::screens().constFirst()->availableGeometry(); }

    // The window lies inside the director's screen, and could still be made
    // to fit one a desktop panel takes its share of.
    static void expectFitsTheScreen(QWidget* window)
    {
        SCOPED_TRACE(window->objectName().toStdString());
        ASSERT_TRUE(window->isVisible());
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(available().contains(frame))
            << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
            << " on a screen of " << available().width() << "x" << available().height();
        // Its least frame, counted with a desktop's title bar: on a 1280 x 720
        // laptop the window's least inside is then about 650 px high.
        const QSize decorations = (window->frameGeometry().size() - window->geometry().size())
                                      .expandedTo(QSize(0, kTitleBar));
        const QSize least = window->minimumSize().expandedTo(window->minimumSizeHint()) + decorations;
        EXPECT_LE(least.width(), available().width());
        EXPECT_LE(least.height(), available().height() - kDesktopPanel)
            << "least frame " << least.height() << " high (a title bar of " << decorations.height()
            << ") of a window on a screen " << available().height() << " high";
    }

    // Every button shown lies whole inside its window, unless it is in a
    // list or form that scrolls to it.
    static void expectButtonsInView(QWidget* window)
    {
        SCOPED_TRACE(window->objectName().toStdString());
        const QRect inside = window->rect();
        int seen = 0;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (!button->isVisibleTo(window) || button->window() != window)
                continue;
            bool scrolls = false;
            for (QWidget* w = button->parentWidget(); w && w != window; w = w->parentWidget())
                if (qobject_cast<QScrollArea*>(w) || w->objectName() == QStringLiteral("qt_scrollarea_viewport"))
                    scrolls = true;
            if (scrolls)
                continue;
            ++seen;
            const QRect at(button->mapTo(window, QPoint(0, 0)), button->size());
            EXPECT_TRUE(inside.contains(at)) << button->objectName().toStdString() << " "
                                             << button->text().toStdString() << " at " << at.x() << "," << at.y()
                                             << " in a window " << inside.width() << "x" << inside.height();
            // Its title whole: a push button no narrower than its title needs.
            if (auto* push = qobject_cast<QPushButton*>(button); push && !push->text().isEmpty()) {
                EXPECT_GE(push->width(), push->minimumSizeHint().width())
                    << push->objectName().toStdString() << " " << push->text().toStdString();
            }
        }
        EXPECT_GT(seen, 0);
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
        }
    }
};

// The same in every background style: the walk of every window and sheet.
class LaptopScreenStyleTest : public LaptopScreenTest, public ::testing::WithParamInterface<BackgroundStyle> {};

TEST_P(LaptopScreenStyleTest, EveryWindowAndSheetFitsTheScreenWithItsButtonsInView)
{
    ctx().settings.setBackgroundStyle(GetParam());
    HostMainWindow* main = start();
    host().startDemoMode();
    settle();
    expectFitsTheScreen(main);
    expectButtonsInView(main);

    // The windows of their own, as the menus and buttons open them.
    for (const QString& id : ctx().windows.ids()) {
        if (id == QStringLiteral("main-host-window") || id == QStringLiteral("zelvo-public-display")
            || id == QStringLiteral("public-timer"))
            continue; // the display windows fill the hall's screen
        QWidget* window = ctx().windows.open(id);
        if (!window)
            continue; // declared, opened by its own controller
        settle();
        expectFitsTheScreen(window);
        ctx().windows.close(id);
    }

    // The sheets of the main window.
    for (DashboardSheetKind kind :
         {DashboardSheetKind::results, DashboardSheetKind::awards, DashboardSheetKind::publicPreview}) {
        dashboard()->showSheet(kind);
        ASSERT_TRUE(waitUntil([&] { return dashboard()->itemSheetWindow() && dashboard()->itemSheetWindow()->isVisible(); }));
        settle();
        expectFitsTheScreen(dashboard()->itemSheetWindow());
        expectButtonsInView(dashboard()->itemSheetWindow());
        dashboard()->itemSheetWindow()->reject();
        ASSERT_TRUE(waitUntil([&] { return !dashboard()->itemSheetWindow(); }));
    }
    dashboard()->setShowSettings(true);
    ASSERT_TRUE(waitUntil([&] { return dashboard()->settingsSheetWindow() && dashboard()->settingsSheetWindow()->isVisible(); }));
    settle();
    expectFitsTheScreen(dashboard()->settingsSheetWindow());
    dashboard()->settingsSheetWindow()->reject();
    ASSERT_TRUE(waitUntil([&] { return !dashboard()->settingsSheetWindow(); }));

    // The sessions list and the confirmation of a session.
    for (DashboardSheetKind kind : {DashboardSheetKind::sessionFlow, DashboardSheetKind::sessionConfirmation}) {
        dashboard()->showSheet(kind);
        QDialog* sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QDialog* d : main->findChildren<QDialog*>())
                if (d->isVisible())
                    sheet = d;
            return sheet != nullptr;
        }));
        settle();
        expectFitsTheScreen(sheet);
        expectButtonsInView(sheet);
        sheet->reject();
        dashboard()->setActiveSheet(std::nullopt);
        ASSERT_TRUE(waitUntil([&] {
            const QList<QDialog*> dialogs = main->findChildren<QDialog*>();
            return std::none_of(dialogs.cbegin(), dialogs.cend(), [](QDialog* d) { return d->isVisible(); });
        }));
    }

    ctx().panels.setShowProjectPicker(true);
    ASSERT_TRUE(waitUntil([&] { return dashboard()->projectPickerWindow() && dashboard()->projectPickerWindow()->isVisible(); }));
    settle();
    expectFitsTheScreen(dashboard()->projectPickerWindow());
    expectButtonsInView(dashboard()->projectPickerWindow());
    dashboard()->projectPickerWindow()->reject();

    dashboard()->setEditingAthlete(host().roster().athletes().constFirst());
    ASSERT_TRUE(waitUntil([&] { return dashboard()->editorSheetWindow() && dashboard()->editorSheetWindow()->isVisible(); }));
    settle();
    expectFitsTheScreen(dashboard()->editorSheetWindow());
    expectButtonsInView(dashboard()->editorSheetWindow());
    dashboard()->editorSheetWindow()->reject();

    // The printing sheets.
    for (QWidget* sheet : std::initializer_list<QWidget*>{
             new AwardsPrintPreviewSheet(QStringLiteral("Vault Awards"), host().demo().results(EventType::vault),
                                         ctx().dialogs, main),
             new SessionReportsView(host(), ctx().dialogs, main)}) {
        sheet->show();
        settle();
        expectFitsTheScreen(sheet);
        expectButtonsInView(sheet);
        delete sheet;
    }
}

// Edit Gymnast: Cancel and Save on screen, and Return in a field saves.
TEST_F(LaptopScreenTest, EditGymnastShowsItsButtonsAndReturnInAFieldSaves)
{
    start();
    Athlete ada = testAthlete(QStringLiteral("Ada"), QStringLiteral("Park"));
    ada.bibNumber = 7;
    host().setAthletes({ada});
    dashboard()->setEditingAthlete(ada);
    ASSERT_TRUE(waitUntil([&] { return dashboard()->editorSheetWindow() && dashboard()->editorSheetWindow()->isVisible(); }));
    QDialog* sheet = dashboard()->editorSheetWindow();
    settle();
    expectFitsTheScreen(sheet);
    for (const QString& name : {QStringLiteral("editor-save"), QStringLiteral("editor-cancel")}) {
        auto* button = sheet->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        ASSERT_TRUE(button->isVisible());
        const QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_TRUE(available().contains(at)) << name.toStdString() << " at " << at.y() << " of " << available().height();
    }

    auto* first = sheet->findChild<QLineEdit*>(QStringLiteral("editor-first-name"));
    ASSERT_NE(first, nullptr);
    first->setFocus();
    first->selectAll();
    QTest::keyClicks(first, QStringLiteral("Adele"));
    QTest::keyClick(first, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return host().roster().athletes().constFirst().firstName == QStringLiteral("Adele"); }));
    EXPECT_TRUE(waitUntil([&] { return !dashboard()->editorSheetWindow(); }));
}

// Add Gymnast: a refusal shows where the director looks, and after Return
// the next gymnast's first name is typed at once.
TEST_F(LaptopScreenTest, AddGymnastShowsItsRefusalsAndReturnStartsTheNextGymnast)
{
    HostMainWindow* main = start();
    Athlete ada = testAthlete(QStringLiteral("Ada"), QStringLiteral("Park"));
    ada.bibNumber = 7;
    host().setAthletes({ada});
    settle();
    auto field = [&](const QString& name) {
        auto* f = main->findChild<QLineEdit*>(name);
        EXPECT_NE(f, nullptr) << name.toStdString();
        return f;
    };
    auto* scroll = main->findChild<QScrollArea*>(QStringLiteral("entry-scroll"));
    auto* error = main->findChild<QLabel*>(QStringLiteral("entry-error"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(error, nullptr);
    const auto errorInView = [&] {
        const QRect shown(error->mapTo(scroll->viewport(), QPoint(0, 0)), error->size());
        return !error->text().trimmed().isEmpty() && scroll->viewport()->rect().contains(shown);
    };
    const auto fill = [&](const QString& firstName, const QString& bib) {
        for (const auto& [name, text] : {std::pair{QStringLiteral("entry-first-name"), firstName},
                                         std::pair{QStringLiteral("entry-last-name"), QStringLiteral("Lind")},
                                         std::pair{QStringLiteral("entry-club"), QStringLiteral("North")},
                                         std::pair{QStringLiteral("entry-level"), QStringLiteral("4")},
                                         std::pair{QStringLiteral("entry-birth-date"), QStringLiteral("04/02/2014")},
                                         std::pair{QStringLiteral("entry-bib"), bib}}) {
            QLineEdit* f = field(name);
            f->clear();
            QTest::keyClicks(f, text);
        }
        field(QStringLiteral("entry-bib"))->setFocus();
    };

    // Bib 7 is Ada's; then letters in the bib.
    for (const QString& bib : {QStringLiteral("7"), QStringLiteral("1x")}) {
        SCOPED_TRACE(bib.toStdString());
        fill(QStringLiteral("Bea"), bib);
        QTest::keyClick(field(QStringLiteral("entry-bib")), Qt::Key_Return);
        ASSERT_TRUE(waitUntil(errorInView)) << error->text().toStdString();
        EXPECT_EQ(host().roster().athletes().size(), 1);
    }

    // A free bib: she is added, the form is empty and the keyboard is in its first field.
    fill(QStringLiteral("Bea"), QStringLiteral("8"));
    QTest::keyClick(field(QStringLiteral("entry-bib")), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return host().roster().athletes().size() == 2; }));
    QLineEdit* first = field(QStringLiteral("entry-first-name"));
    EXPECT_TRUE(first->text().isEmpty());
    EXPECT_EQ(main->focusWidget(), first);
    QTest::keyClicks(main->focusWidget(), QStringLiteral("Cy"));
    EXPECT_EQ(first->text(), QStringLiteral("Cy"));
}

// A passing notice and one that lasts, on the dashboard and at a sheet's
// foot: neither lies over a control, a panel or a row.
TEST_F(LaptopScreenTest, NoticesTakeTheirOwnRoomAndCoverNothing)
{
    HostMainWindow* main = start();
    host().startDemoMode();
    settle();
    // Scores that cannot be saved: a notice that lasts. A long passing one beside it.
    const QString snapshot = MeetSnapshotManager().snapshotURL();
    QFile::remove(snapshot);
    ASSERT_TRUE(QDir().mkpath(snapshot));
    const auto unblock = qScopeGuard([&] { QDir(snapshot).removeRecursively(); });
    ASSERT_EQ(host().autosaveNow(QStringLiteral("test")), HostController::SnapshotWrite::failed);
    host().postSystemNotice(QStringLiteral("Results saved on this computer but not uploaded: enter the results "
                                           "service's https address and key in Settings. Live results are online: "
                                           "https://results.example.org/meets/view.html?slug=spring-open-ab12"),
                            NoticeKind::error);
    auto* lasting = dashboard()->findChild<LastingNoticeList*>();
    auto* card = dashboard()->findChild<NoticeCard*>();
    ASSERT_NE(lasting, nullptr);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitUntil([&] { return lasting->isVisible() && card->isVisible(); }));
    settle();

    const auto coveredIn = [](QWidget* window, const QList<QWidget*>& notices) {
        QStringList covered;
        QList<QRect> cards;
        for (QWidget* n : notices)
            cards.push_back(QRect(n->mapTo(window, QPoint(0, 0)), n->size()));
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->window() != window)
                continue;
            if (std::any_of(notices.cbegin(), notices.cend(), [w](QWidget* n) { return n == w || n->isAncestorOf(w); }))
                continue;
            const bool control = w->focusPolicy() != Qt::NoFocus || qobject_cast<QLabel*>(w);
            if (!control)
                continue;
            const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
            for (const QRect& c : cards)
                if (c.intersects(at) && !w->isAncestorOf(notices.constFirst()))
                    covered.push_back(w->objectName() + QStringLiteral(" (") + QString::fromLatin1(w->metaObject()->className())
                                      + QStringLiteral(")"));
        }
        return covered;
    };
    EXPECT_TRUE(coveredIn(main, {card, lasting}).isEmpty()) << coveredIn(main, {card, lasting}).join(u'\n').toStdString();
    auto* grid = dashboard()->findChild<QWidget*>(QStringLiteral("dashboard-grid"));
    const QRect panels(grid->mapTo(main, QPoint(0, 0)), grid->size());
    EXPECT_FALSE(panels.intersects(QRect(lasting->mapTo(main, QPoint(0, 0)), lasting->size())));
    EXPECT_FALSE(panels.intersects(QRect(card->mapTo(main, QPoint(0, 0)), card->size())));
    // The whole message shows.
    auto* text = card->findChild<QLabel*>(QStringLiteral("notice-message"));
    EXPECT_LE(text->heightForWidth(text->width()), text->height());

    // A sheet's content ends above its notices: its last rows can be scrolled to.
    dashboard()->showSheet(DashboardSheetKind::results);
    ASSERT_TRUE(waitUntil([&] { return dashboard()->itemSheetWindow() && dashboard()->itemSheetWindow()->isVisible(); }));
    auto* sheet = qobject_cast<SheetFrame*>(dashboard()->itemSheetWindow());
    ASSERT_NE(sheet, nullptr);
    auto* sheetLasting = sheet->findChild<LastingNoticeList*>(QStringLiteral("sheet-lasting-notices"));
    auto* sheetCard = sheet->findChild<NoticeCard*>(QStringLiteral("sheet-notice-card"));
    ASSERT_TRUE(waitUntil([&] { return sheetLasting->isVisible() && sheetCard->isVisible(); }));
    settle();
    expectFitsTheScreen(sheet);
    const QRect content(sheet->content()->mapTo(sheet, QPoint(0, 0)), sheet->content()->size());
    for (QWidget* n : {static_cast<QWidget*>(sheetLasting), static_cast<QWidget*>(sheetCard)})
        EXPECT_FALSE(content.intersects(QRect(n->mapTo(sheet, QPoint(0, 0)), n->size())))
            << n->objectName().toStdString();
    sheet->reject();
}

// Eight judge devices on a competition day with three notices that last (two
// devices on vault without a place, scores that cannot be saved): the panel's cards have room for two rows of them at
// least, and every card can be scrolled to. In every background style, whose
// panels differ in their margins.
TEST_P(LaptopScreenStyleTest, EightJudgeCardsHaveRoomBesideLastingNotices)
{
    ctx().settings.setBackgroundStyle(GetParam());
    HostMainWindow* main = start();
    host().startDemoMode();
    Meet meet = host().meet();
    meet.name = QStringLiteral("Spring Open");
    host().setMeet(meet);
    MeetSnapshot snapshot = host().makeSnapshot();
    snapshot.judges.clear();
    const QList<EventType> events = host().meet().events;
    for (int i = 0; i < 8; ++i) {
        ConnectedJudge judge;
        judge.id = QUuid::createUuid();
        judge.deviceName = QStringLiteral("Judge iPad %1").arg(i + 1);
        judge.deviceCode = QStringLiteral("%1").arg(0x7F3A + i, 4, 16, QLatin1Char('0')).toUpper();
        judge.meetID = host().meet().id;
        snapshot.judges.push_back(ConnectedJudgeSnapshot::of(judge, 0));
    }
    host().applySnapshot(snapshot);
    ASSERT_EQ(host().connectedJudges().size(), 8);
    // Two devices an event, then two more on vault that find both places held.
    const QList<ConnectedJudge> judges = host().connectedJudges();
    for (int i = 0; i < judges.size(); ++i)
        host().assignJudgeToEvent(judges.at(i), QStringLiteral("Judge"), events.at((i / 2) % events.size()));
    for (int i : {6, 7})
        host().assignJudgeToEvent(host().connectedJudges().at(i), QStringLiteral("Judge"), EventType::vault);
    const QString snapshotFile = MeetSnapshotManager().snapshotURL();
    QFile::remove(snapshotFile);
    ASSERT_TRUE(QDir().mkpath(snapshotFile));
    const auto unblock = qScopeGuard([&] { QDir(snapshotFile).removeRecursively(); });
    ASSERT_EQ(host().autosaveNow(QStringLiteral("test")), HostController::SnapshotWrite::failed);
    ASSERT_TRUE(waitUntil([&] { return host().lastingNotices().size() >= 3; })) << host().lastingNotices().size();
    auto* lasting = dashboard()->findChild<LastingNoticeList*>();
    ASSERT_NE(lasting, nullptr);
    ASSERT_TRUE(waitUntil([&] { return lasting->isVisible(); }));

    auto* view = dashboard()->findChild<JudgeAssignmentView*>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return view->findChildren<JudgeDeviceCard*>().size() == 8; }));
    settle();
    expectFitsTheScreen(main);
    // As high as a laptop's desktop leaves it, under a title bar.
    if (available().height() < 800) {
        main->resize(main->width(), available().height() - kDesktopPanel - kTitleBar);
        settle();
        ASSERT_LE(main->height(), available().height() - kDesktopPanel - kTitleBar);
    }
    auto* scroll = view->findChild<QScrollArea*>(QStringLiteral("judges-scroll"));
    ASSERT_NE(scroll, nullptr);
    const QList<JudgeDeviceCard*> cards = view->findChildren<JudgeDeviceCard*>();
    const int cardHeight = cards.constFirst()->height();
    EXPECT_GE(scroll->viewport()->height(), 2 * cardHeight)
        << "cards " << cardHeight << " high in a box " << scroll->viewport()->height() << " high";
    // Each card, scrolled to, lies whole in the box.
    for (JudgeDeviceCard* card : cards) {
        scroll->ensureWidgetVisible(card, 0, 0);
        settle();
        const QRect at(card->mapTo(scroll->viewport(), QPoint(0, 0)), card->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(at))
            << card->judge().deviceCode->toStdString() << " at " << at.y() << " in a box "
            << scroll->viewport()->height() << " high";
    }
    // The notices still lie in their own band, over none of the panels.
    auto* grid = dashboard()->findChild<QWidget*>(QStringLiteral("dashboard-grid"));
    const QRect panels(grid->mapTo(main, QPoint(0, 0)), grid->size());
    EXPECT_FALSE(panels.intersects(QRect(lasting->mapTo(main, QPoint(0, 0)), lasting->size())));
}

// A live meet with two returning devices' questions open (two cards, each
// with more questions than its rows show) beside scores that cannot be
// saved: the main window still fits, its choice buttons can be reached, and
// the END MEET question that names the questions fits the screen with its
// buttons in view.
TEST_F(LaptopScreenTest, OpenQuestionsAndTheEndMeetQuestionFitTheScreen)
{
    HostMainWindow* main = start();
    host().startDemoMode();
    host().startMeet();
    const QList<Athlete> roster = host().roster().athletes();
    ASSERT_GE(roster.size(), 8);
    for (const auto& [device, event] : {std::pair{QStringLiteral("VLT2"), EventType::vault},
                                        std::pair{QStringLiteral("BAR2"), EventType::bars}}) {
        for (int i = 0; i < 8; ++i) {
            ScoreLog standing;
            standing.id = QUuid::createUuid();
            standing.athleteID = roster.at(i).id;
            standing.judgeID = QUuid::createUuid();
            standing.apparatus = event;
            standing.value = 8.0 + 0.1 * i;
            standing.judgeSlot = JudgeSlot::B;
            standing.deviceID = QStringLiteral("SPARE");
            ASSERT_EQ(host().storeScore(standing), ScoreOutcome::stored);
            ScoreLog offline = standing;
            offline.id = QUuid::createUuid();
            offline.judgeID = QUuid::createUuid();
            offline.value = 9.0 + 0.1 * i;
            offline.deviceID = device;
            offline.madeOffline = true;
            ASSERT_EQ(host().storeScore(offline), ScoreOutcome::undecidable);
        }
    }
    const QString snapshotFile = MeetSnapshotManager().snapshotURL();
    QFile::remove(snapshotFile);
    ASSERT_TRUE(QDir().mkpath(snapshotFile));
    const auto unblock = qScopeGuard([&] { QDir(snapshotFile).removeRecursively(); });
    ASSERT_EQ(host().autosaveNow(QStringLiteral("test")), HostController::SnapshotWrite::failed);
    ASSERT_TRUE(waitUntil([&] { return main->findChildren<QWidget*>(QStringLiteral("score-questions")).size() == 2; }));
    settle();
    expectFitsTheScreen(main);
    expectButtonsInView(main);
    // Each choice button and question shown can be scrolled to, whole, in
    // the list of notices (whose width does not scroll).
    int seen = 0;
    for (const QString& name : {QStringLiteral("lasting-notice-choice"), QStringLiteral("score-question-line")}) {
        for (QWidget* shown : main->findChildren<QWidget*>(name)) {
            if (!shown->isVisibleTo(main))
                continue;
            QScrollArea* scroll = nullptr;
            for (QWidget* w = shown->parentWidget(); w && w != main && !scroll; w = w->parentWidget())
                scroll = qobject_cast<QScrollArea*>(w);
            ASSERT_NE(scroll, nullptr);
            ++seen;
            scroll->ensureWidgetVisible(shown, 0, 0);
            settle();
            const QRect at(shown->mapTo(scroll->viewport(), QPoint(0, 0)), shown->size());
            EXPECT_TRUE(scroll->viewport()->rect().contains(at))
                << name.toStdString() << " at " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height()
                << " in a list " << scroll->viewport()->width() << "x" << scroll->viewport()->height();
        }
    }
    EXPECT_GT(seen, 0);

    dialogs_.answerAsk(0);
    QTest::mouseClick(main->findChild<QPushButton*>(QStringLiteral("meet-button")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !dialogs_.requestsOf(ScriptedDialogs::Kind::ask).isEmpty(); }));
    const ScriptedDialogs::Request asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask).last();
    ASSERT_EQ(asked.title, QStringLiteral("End Meet?"));
    std::unique_ptr<QMessageBox> box(QtDialogs::makeQuestionBox(
        main, Question{asked.title, asked.text, asked.buttons, asked.cancelButton, asked.defaultButton,
                       asked.destructiveButton}));
    box->show();
    settle();
    expectFitsTheScreen(box.get());
    expectButtonsInView(box.get());
}

INSTANTIATE_TEST_SUITE_P(LaptopScreenStyles, LaptopScreenStyleTest, ::testing::ValuesIn(allRawCases<BackgroundStyle>()),
                         [](const ::testing::TestParamInfo<BackgroundStyle>& style) {
                             return rawValue(style.param).toStdString();
                         });

} // namespace
