// Every text and icon of every window reads, in every background style, as
// the window draws it: each window is grabbed and its labels, buttons, fields
// and painted rows are read from the pixels (see DrawnContrast.h).

#include <gtest/gtest.h>

#include <functional>

#include <QAbstractAnimation>
#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "../host/HostTestSupport.h"
#include "../host/TestHttpServer.h"
#include "../support/PublishingTestSupport.h"
#include "AppTestSupport.h"
#include "DrawnContrast.h"
#include "app/PublicDisplayWindow.h"
#include "app/WindowFrame.h"
#include "display/PublicResultsPreviewView.h"
#include "host/HostController.h"
#include "host/ResultsPublishing.h"
#include "model/MeetDocumentStore.h"
#include "model/MeetSnapshotManager.h"
#include "model/Texts.h"
#include "printing/ReportsCenterView.h"
#include "printing/awards/AwardsPrintPreviewSheet.h"
#include "printing/sessions/SessionReportsView.h"
#include "results/AwardsCenterView.h"
#include "results/MeetResultsView.h"
#include "roster/AthleteEditorPanel.h"
#include "sessions/SessionConfirmationView.h"
#include "sessions/SessionsListView.h"
#include "ui/Dialogs.h"
#include "ui/HostSettings.h"
#include "ui/SymbolIcon.h"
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

TEST(DrawnContrastReader, ReadsTextThatFillsItsPlaceAndMarksOfEveryShape)
{
    // Each place on a white card, painted once faint (under 2:1) and once
    // black: the faint one is found, the black one reads.
    struct Case {
        const char* name;
        std::function<QWidget*(const QColor&)> make;
    };
    const QList<Case> cases{
        {"a text as wide as its label",
         [](const QColor& color) {
             auto* label = new QLabel(QStringLiteral("8%"));
             label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
             // Its ink from the first column to the last.
             const QRect ink = label->fontMetrics().boundingRect(label->text());
             label->setFixedSize(ink.width() - 2, label->sizeHint().height());
             label->setAlignment(Qt::AlignCenter);
             return label;
         }},
        {"a ring with a cross in it on a button",
         [](const QColor& color) {
             auto* button = new QToolButton;
             button->setAutoRaise(true);
             button->setIcon(symbolIcon(QStringLiteral("lock.fill"), color, 16));
             return button;
         }},
        {"a solid block",
         [](const QColor& color) {
             auto* label = new QLabel;
             label->setPixmap(symbolIcon(QStringLiteral("battery.100"), color, 16).pixmap(16, 16));
             return label;
         }},
        {"a dot that alone tells a state",
         [](const QColor& color) {
             auto* dot = new QLabel;
             dot->setFixedSize(8, 8);
             dot->setProperty("statusMark", true);
             dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(color.name()));
             return dot;
         }},
    };
    for (const Case& c : cases) {
        for (const QColor& color : {QColor(205, 205, 205), QColor(Qt::black)}) {
            SCOPED_TRACE(std::string(c.name) + " in " + color.name().toStdString());
            QWidget card;
            card.setObjectName(QStringLiteral("card"));
            card.setStyleSheet(QStringLiteral("#card { background: white; }"));
            auto* layout = new QHBoxLayout(&card);
            layout->setContentsMargins(12, 12, 12, 12);
            QWidget* place = c.make(color);
            place->setObjectName(QStringLiteral("place"));
            layout->addWidget(place);
            layout->addStretch(1);
            card.resize(160, 48);
            card.show();
            QCoreApplication::processEvents();
            bool found = false;
            for (const TextRegion& region : textRegions(&card))
                found = found || region.what.contains(QStringLiteral("#place"));
            EXPECT_TRUE(found) << "the place is read";
            const QStringList faults = unreadableText(&card);
            if (color == Qt::black)
                EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            else
                EXPECT_TRUE(faults.size() == 1 && faults.first().contains(QStringLiteral("#place")))
                    << faults.join(QLatin1Char('\n')).toStdString();
        }
    }
}

namespace {

// The results service's key, kept in memory.
class PublishingKey : public ResultsServiceKeySource {
public:
    void fetchKey(QObject*, std::function<void(const QString&)> done) override
    {
        done(QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJhcHAiOiJ0ZXN0In0.YXBwLXRlc3Qta2V5"));
    }
    void storeKey(const QString&, QObject*, std::function<void(bool)> done) override { done(true); }
};

// The shown window of type T parented to `main` (a sheet), if any.
template <typename T>
T* shownChild(QWidget* main)
{
    for (T* child : main->findChildren<T*>())
        if (child->isVisible())
            return child;
    return nullptr;
}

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
            // The public display goes full screen a moment after it opens
            // (its hint saying how to leave comes up then): it is read so.
            if (qobject_cast<PublicDisplayWindow*>(window)) {
                ASSERT_TRUE(waitUntil([&] { return window->isFullScreen(); }));
            }
            settle();
            readAtEverySize(window, id + QStringLiteral(" (") + state + QLatin1Char(')'));
            if (id != QStringLiteral("main-host-window"))
                ctx().windows.close(id);
        }
    }

    // Reads `window` at the size it has, unselected and with the first rows
    // of its lists selected.
    void readAsShown(QWidget* window, const QString& what)
    {
        ASSERT_NE(window, nullptr) << what.toStdString();
        settle();
        const QString where = what + QStringLiteral(" in ") + rawValue(GetParam());
        for (const QString& fault : unreadableText(window))
            faults_.push_back(where + QStringLiteral(": ") + fault);
        selectFirstRows(window);
        settle();
        for (const QString& fault : unreadableText(window))
            faults_.push_back(where + QStringLiteral(", first rows selected: ") + fault);
    }

    // Reads a sheet of the main window as it comes up, and each page of its
    // tabs in turn.
    void readSheet(QWidget* sheet, const QString& what)
    {
        ASSERT_NE(sheet, nullptr) << what.toStdString();
        readAsShown(sheet, what);
        for (QTabWidget* tabs : sheet->findChildren<QTabWidget*>()) {
            if (!tabs->isVisible())
                continue;
            for (int page = 1; page < tabs->count(); ++page) {
                tabs->setCurrentIndex(page);
                readAsShown(sheet, what + QStringLiteral(", page \"") + tabs->tabText(page) + QLatin1Char('"'));
            }
            tabs->setCurrentIndex(0);
        }
    }

    // Every sheet of the main window, one after another, each closed before
    // the next comes.
    void readEverySheet(const QString& state)
    {
        HostDashboardView* d = dashboard();
        const auto itemSheet = [&](DashboardSheetKind kind, const QString& name) {
            d->showSheet(kind);
            ASSERT_TRUE(waitUntil([&] { return d->itemSheetWindow() && d->itemSheetWindow()->isVisible(); })) << name.toStdString();
            QWidget* sheet = d->itemSheetWindow();
            readSheet(sheet, name + QStringLiteral(" (") + state + QLatin1Char(')'));
            if (auto* results = sheet->findChild<MeetResultsView*>()) {
                results->toggleEvent(EventType::vault);
                readAsShown(sheet, name + QStringLiteral(", vault unfolded (") + state + QLatin1Char(')'));
            }
            if (auto* awards = sheet->findChild<AwardsCenterView*>()) {
                awards->setSelectedTab(AwardsCenterTab::team);
                readAsShown(sheet, name + QStringLiteral(", team awards (") + state + QLatin1Char(')'));
            }
            d->setActiveSheet(std::nullopt);
            ASSERT_TRUE(waitUntil([&] { return !d->itemSheetWindow(); }));
        };
        itemSheet(DashboardSheetKind::results, QStringLiteral("Official Results sheet"));
        itemSheet(DashboardSheetKind::publicPreview, QStringLiteral("Public Preview sheet"));
        itemSheet(DashboardSheetKind::awards, QStringLiteral("Awards sheet"));

        d->showSheet(DashboardSheetKind::sessionFlow);
        ASSERT_TRUE(waitUntil([&] { return shownChild<SessionsListView>(mainWindow()) != nullptr; }));
        readSheet(shownChild<SessionsListView>(mainWindow()), QStringLiteral("Sessions sheet (") + state + QLatin1Char(')'));
        d->setActiveSheet(std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return !shownChild<SessionsListView>(mainWindow()); }));

        d->setShowSettings(true);
        ASSERT_TRUE(waitUntil([&] { return d->settingsSheetWindow() != nullptr; }));
        readSheet(d->settingsSheetWindow(), QStringLiteral("Settings sheet (") + state + QLatin1Char(')'));
        d->setShowSettings(false);
        ASSERT_TRUE(waitUntil([&] { return d->settingsSheetWindow() == nullptr; }));

        ctx().panels.setShowProjectPicker(true);
        ASSERT_TRUE(waitUntil([&] { return d->projectPickerWindow() != nullptr; }));
        readSheet(d->projectPickerWindow(), QStringLiteral("Projects sheet (") + state + QLatin1Char(')'));
        ctx().panels.setShowProjectPicker(false);
        ASSERT_TRUE(waitUntil([&] { return d->projectPickerWindow() == nullptr; }));

        if (!host().roster().athletes().isEmpty()) {
            d->setEditingAthlete(host().roster().athletes().first());
            ASSERT_TRUE(waitUntil([&] { return d->editorSheetWindow() != nullptr; }));
            readSheet(d->editorSheetWindow(), QStringLiteral("athlete editor (") + state + QLatin1Char(')'));
            d->setEditingAthlete(std::nullopt);
            ASSERT_TRUE(waitUntil([&] { return d->editorSheetWindow() == nullptr; }));
        }

        // The printing sheets the reports open.
        auto* reports = new SessionReportsView(host(), ctx().dialogs, mainWindow());
        reports->setAttribute(Qt::WA_DeleteOnClose);
        reports->show();
        readAsShown(reports, QStringLiteral("session reports (") + state + QLatin1Char(')'));
        if (!reports->rows().isEmpty() && reports->showDetail(reports->rows().first().id))
            readAsShown(reports, QStringLiteral("session report detail (") + state + QLatin1Char(')'));
        reports->close();
        auto* awardPages = new AwardsPrintPreviewSheet(QStringLiteral("Vault Awards"), host().demo().results(EventType::vault),
                                                       ctx().dialogs, mainWindow());
        awardPages->setAttribute(Qt::WA_DeleteOnClose);
        awardPages->show();
        readAsShown(awardPages, QStringLiteral("award pages (") + state + QLatin1Char(')'));
        awardPages->close();
        settle();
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
    // The empty meet as it opens: "No scores yet", "0 of 2 judges", the empty lists.
    readEveryWindow(QStringLiteral("new meet"));
    // A full meet: athletes, groups, sessions, scores; first in the roster an
    // athlete without a bib (so the selected first row lacks an id), and a coach.
    host().startDemoMode();
    QList<Athlete> athletes = host().roster().athletes();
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

TEST_P(WindowContrastTest, EverySheetReadsInEveryMeetState)
{
    // Saved projects, one of them long named, for the projects sheet.
    for (const QString& name : {QStringLiteral("Spring Open 2025"), QStringLiteral("Regional Qualifier")}) {
        MeetDocument document;
        document.id = QUuid::createUuid();
        document.name = name;
        MeetDocumentStore::shared().save(document, MeetDocumentStore::shared().projectPath(name));
    }
    dashboard()->reloadProjects();
    readEverySheet(QStringLiteral("new meet"));
    host().startDemoMode();
    // The demo's groups make the first session, which is active; the next
    // is planned (its "Deploy"), the last completed.
    host().createSession(QStringLiteral("Evening"), std::nullopt);
    host().createSession(QStringLiteral("Finals"), std::nullopt);
    QList<MeetSession> sessions = host().sessionPlan().sessions();
    ASSERT_GE(sessions.size(), 3);
    if (sessions.first().groups.isEmpty()) {
        sessions.first().groups = host().sessionPlan().groups();
        sessions.first().startTime = host().meet().startDate;
    }
    sessions.last().status = SessionStatus::completed;
    host().setSessions(sessions);
    host().activateSession(sessions.first().id);
    settle();
    readEverySheet(QStringLiteral("demo meet"));
    host().startMeet();
    settle();
    readEverySheet(QStringLiteral("live"));
    EXPECT_TRUE(faults_.isEmpty()) << faults_.size() << " unreadable:\n" << faults_.join(QLatin1Char('\n')).toStdString();
}

TEST_P(WindowContrastTest, EveryStateOfTheWindowsReads)
{
    host().startDemoMode();
    settle();
    HostDashboardView* d = dashboard();
    QWidget* main = mainWindow();

    // The setup panel: its meet information locked, and the athlete row's
    // error line.
    if (!d->isSetupExpanded())
        d->toggleSetupFocus();
    auto* lock = main->findChild<QToolButton*>(QStringLiteral("meet-lock"));
    ASSERT_NE(lock, nullptr);
    QTest::mouseClick(lock, Qt::LeftButton);
    readAsShown(main, QStringLiteral("setup panel, meet information locked"));
    QTest::mouseClick(lock, Qt::LeftButton);
    QTest::mouseClick(main->findChild<QToolButton*>(QStringLiteral("entry-add")), Qt::LeftButton);
    ASSERT_FALSE(main->findChild<QLabel*>(QStringLiteral("entry-error"))->text().trimmed().isEmpty());
    readAsShown(main, QStringLiteral("setup panel, the athlete row refused"));
    d->toggleSetupFocus();

    // The score review with a scratch and a deduction among the scores.
    const Athlete first = host().roster().athletes().first();
    ScoreLog scratch;
    scratch.id = QUuid::createUuid();
    scratch.athleteID = first.id;
    scratch.judgeID = QUuid::createUuid();
    scratch.apparatus = EventType::bars;
    scratch.kind = ScoreEntryKind::scratch;
    host().storeScore(scratch);
    ScoreLog deduction = scratch;
    deduction.id = QUuid::createUuid();
    deduction.apparatus = EventType::vault;
    deduction.kind = ScoreEntryKind::neutralDeduction;
    deduction.value = 0.5;
    host().recordDeduction(deduction);
    readAsShown(main, QStringLiteral("score review with a scratch and a deduction"));

    // The athlete editor's balance, owed and settled.
    d->setEditingAthlete(first);
    ASSERT_TRUE(waitUntil([&] { return d->editorSheetWindow() != nullptr; }));
    auto* editor = d->editorSheetWindow()->findChild<AthleteEditorPanel*>();
    ASSERT_NE(editor, nullptr);
    for (const auto& [paid, what] : {std::pair{40.0, "owed"}, std::pair{100.0, "settled"}}) {
        editor->updatePayment(100, paid);
        editor->setSelectedTab(editor->findChild<QTabWidget*>()->count() - 1);
        readAsShown(d->editorSheetWindow(), QStringLiteral("athlete editor, balance ") + QLatin1String(what));
    }
    d->setEditingAthlete(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return d->editorSheetWindow() == nullptr; }));

    // The judges panel with devices online (their dots the only sign of
    // it) whose batteries are nearly empty, low and full, the first one
    // judging vault (its count in green).
    std::vector<std::unique_ptr<JudgeEnd>> devices;
    for (const auto& [code, level] : {std::pair{"K1", 8}, std::pair{"K2", 15}, std::pair{"K3", 100}}) {
        std::unique_ptr<JudgeEnd> end = joinIdleJudge(host(), QString::fromLatin1(code));
        ASSERT_NE(end, nullptr) << code;
        end->manager->send(NetworkMessage{
            message::JudgeBattery{host().meet().id, QString::fromLatin1(code), level, BatteryState::unplugged}});
        ASSERT_TRUE(end->roundTrip(host()));
        devices.push_back(std::move(end));
    }
    settle();
    QAction* assignVault = main->findChild<QAction*>(QStringLiteral("judge-assign-vault"));
    ASSERT_NE(assignVault, nullptr);
    assignVault->trigger();
    ASSERT_TRUE(waitUntil([&] { return host().onlineJudges(EventType::vault) == 1; }));
    ASSERT_TRUE(waitUntil([&] {
        const auto* count = main->findChild<QLabel*>(QStringLiteral("judges-count-vault"));
        return count && count->text().startsWith(QLatin1Char('1'));
    }));
    readAsShown(main, QStringLiteral("judges panel, batteries nearly empty, low and full"));

    // The other two on vault as well: the third holds no place (its card
    // says so in red, the notice that lasts names the two holding them),
    // with scores that cannot be saved and a passing notice beside them.
    for (const QString& code : {QStringLiteral("K2"), QStringLiteral("K3")})
        host().assignJudgeToEvent(*judgeRecord(host(), code), QString(), EventType::vault);
    const QString snapshotFile = MeetSnapshotManager().snapshotURL();
    QFile::remove(snapshotFile);
    ASSERT_TRUE(QDir().mkpath(snapshotFile));
    ASSERT_EQ(host().autosaveNow(QStringLiteral("test")), HostController::SnapshotWrite::failed);
    host().postSystemNotice(QStringLiteral("Project Saved"));
    ASSERT_TRUE(waitUntil([&] { return host().lastingNotices().size() == 2; }));
    readAsShown(main, QStringLiteral("judges panel, a device without a place, two notices that last and a passing one"));
    ASSERT_TRUE(QDir(snapshotFile).removeRecursively());
    ASSERT_EQ(host().autosaveNow(QStringLiteral("test")), HostController::SnapshotWrite::written);
    host().setSystemNotice(std::nullopt);
    for (const QString& code : {QStringLiteral("K2"), QStringLiteral("K3")})
        host().assignJudgeToEvent(*judgeRecord(host(), code), QString(), EventType::bars);

    // The projects sheet with no project saved yet.
    QDir(MeetDocumentStore::shared().documentsFolder()).removeRecursively();
    d->reloadProjects();
    ctx().panels.setShowProjectPicker(true);
    ASSERT_TRUE(waitUntil([&] { return d->projectPickerWindow() != nullptr; }));
    ASSERT_TRUE(waitUntil([&] {
        const auto* empty = d->projectPickerWindow()->findChild<QLabel*>(QStringLiteral("picker-empty"));
        return empty && empty->isVisible();
    }));
    readAsShown(d->projectPickerWindow(), QStringLiteral("projects sheet, no project saved"));
    ctx().panels.setShowProjectPicker(false);
    ASSERT_TRUE(waitUntil([&] { return d->projectPickerWindow() == nullptr; }));

    // The settings sheet showing the logs of every session.
    ctx().settings.setShowAllLogs(true);
    d->setShowSettings(true);
    ASSERT_TRUE(waitUntil([&] { return d->settingsSheetWindow() != nullptr; }));
    readAsShown(d->settingsSheetWindow(), QStringLiteral("settings, all sessions' logs"));
    d->setShowSettings(false);
    ASSERT_TRUE(waitUntil([&] { return d->settingsSheetWindow() == nullptr; }));

    // The judges window with a head judge among the meet's judges.
    Meet meet = host().meet();
    meet.name = QStringLiteral("Spring Classic"); // a meet under its own name publishes
    meet.federation = allRawCases<FederationType>().front();
    for (const auto& [name, head] : {std::pair{"Rita Moreno", true}, std::pair{"Tom Hale", false}}) {
        Judge judge;
        judge.id = QUuid::createUuid();
        judge.name = QString::fromLatin1(name);
        judge.apparatus = EventType::vault;
        judge.isHeadJudge = head;
        meet.judges.push_back(judge);
    }
    host().setMeet(meet);
    readAsShown(ctx().windows.open(QStringLiteral("judges-panel")), QStringLiteral("judges window with a head judge"));
    ctx().windows.close(QStringLiteral("judges-panel"));

    // The sheet that makes a session of the working groups.
    d->showSheet(DashboardSheetKind::sessionConfirmation);
    ASSERT_TRUE(waitUntil([&] { return shownChild<SessionConfirmationView>(main) != nullptr; }));
    readAsShown(shownChild<SessionConfirmationView>(main), QStringLiteral("session confirmation sheet"));
    d->setActiveSheet(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !shownChild<SessionConfirmationView>(main); }));

    // The reports center with a report chosen for chosen athletes.
    auto* frame = qobject_cast<WindowFrame*>(ctx().windows.open(QStringLiteral("reports-center")));
    ASSERT_NE(frame, nullptr);
    auto* reports = qobject_cast<ReportsCenterView*>(frame->content());
    ASSERT_NE(reports, nullptr);
    reports->setSelectedAthleteIDs({first.id});
    reports->setSelectedTemplate(ReportTemplate::labels);
    readAsShown(frame, QStringLiteral("reports center, a report chosen"));
    ctx().windows.close(QStringLiteral("reports-center"));

    // The public preview's badge in each state of a publish: sent and
    // waiting, published, updated, refused.
    TestHttpServer server;
    usePublishingService(server.baseURL(), QStringLiteral("https://live.example.org"));
    PublishingKey key;
    host().publishing().setKeySource(&key);
    // A result to publish: two judges' vault for the first athlete, finalized.
    for (const ScoreLog& log : twoJudges(first.id, EventType::vault, 9.4))
        ASSERT_EQ(host().storeScore(log), ScoreOutcome::stored);
    host().applyFinalResult(first.id, EventType::vault, QUuid(), 9.4, 0);
    d->showSheet(DashboardSheetKind::publicPreview);
    ASSERT_TRUE(waitUntil([&] { return d->itemSheetWindow() != nullptr; }));
    auto* preview = d->itemSheetWindow()->findChild<PublicResultsPreviewView*>();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(waitUntil([&] { return preview->payload().has_value(); }));
    auto* publish = preview->findChild<QPushButton*>(QStringLiteral("preview-publish"));
    using Badge = PublicResultsPreviewView::Badge;
    const auto readBadge = [&](Badge badge) {
        ASSERT_TRUE(waitUntil([&] { return preview->badge() == badge; })) << int(badge);
        settle();
        readAsShown(d->itemSheetWindow(), QStringLiteral("public preview, badge \"") + preview->badgeText() + QLatin1Char('"'));
    };
    // Saved here while the upload is on its way ("Publishing…" the only
    // sign of it); then online.
    server.holdAnswers = true;
    QTest::mouseClick(publish, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    ASSERT_TRUE(host().publishing().isPublishing());
    readBadge(Badge::savedLocally);
    EXPECT_FALSE(publish->isEnabled());
    EXPECT_EQ(publish->text(), localizedText(QStringLiteral("Publishing…")));
    server.holdAnswers = false;
    server.releaseOne();
    ASSERT_TRUE(waitUntil([&] { return !host().publishing().isPublishing(); }));
    readBadge(Badge::published);
    QTest::mouseClick(publish, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !host().publishing().isPublishing() && preview->badge() == Badge::updated; }));
    readBadge(Badge::updated);
    server.statuses = {500};
    QTest::mouseClick(publish, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !host().publishing().isPublishing() && preview->badge() == Badge::failed; }));
    readBadge(Badge::failed);
    d->setActiveSheet(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !d->itemSheetWindow(); }));
    forgetPublishingService();

    // The judges panel while the meet runs (under no federation, whose
    // membership ids the demo athletes lack).
    meet = host().meet();
    meet.federation.reset();
    host().setMeet(meet);
    host().startMeet();
    ASSERT_TRUE(waitUntil([&] {
        const auto* count = main->findChild<QLabel*>(QStringLiteral("judges-count-vault"));
        return host().meet().phase == MeetPhase::live && count && count->text().startsWith(QLatin1Char('1'));
    }));
    readAsShown(main, QStringLiteral("judges panel, live"));

    // A device back from offline: six questions of which entry counts on its
    // card, more than its rows show; on the dashboard and at the foot of a
    // sheet. Then the END MEET question that names them.
    const QList<Athlete> roster = host().roster().athletes();
    ASSERT_GE(roster.size(), 6);
    for (int i = 0; i < 6; ++i) {
        ScoreLog standing;
        standing.id = QUuid::createUuid();
        standing.athleteID = roster.at(i).id;
        standing.judgeID = QUuid::createUuid();
        standing.apparatus = EventType::bars;
        standing.value = 8.0 + 0.1 * i;
        standing.judgeSlot = JudgeSlot::B;
        standing.deviceID = QStringLiteral("SPARE");
        ASSERT_EQ(host().storeScore(standing), ScoreOutcome::stored);
        ScoreLog offline = standing;
        offline.id = QUuid::createUuid();
        offline.judgeID = QUuid::createUuid();
        offline.value = 9.0 + 0.1 * i;
        offline.deviceID = QStringLiteral("BAR2");
        offline.madeOffline = true;
        ASSERT_EQ(host().storeScore(offline), ScoreOutcome::undecidable);
    }
    ASSERT_TRUE(waitUntil([&] {
        const auto* card = main->findChild<QWidget*>(QStringLiteral("score-questions"));
        return card && card->isVisible();
    }));
    readAsShown(main, QStringLiteral("a returning device's questions, live"));
    d->showSheet(DashboardSheetKind::results);
    ASSERT_TRUE(waitUntil([&] { return d->itemSheetWindow() && d->itemSheetWindow()->isVisible(); }));
    readAsShown(d->itemSheetWindow(), QStringLiteral("Official Results sheet, a returning device's questions"));
    d->setActiveSheet(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !d->itemSheetWindow(); }));
    dialogs_.answerAsk(0);
    QTest::mouseClick(main->findChild<QPushButton*>(QStringLiteral("meet-button")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !dialogs_.requestsOf(ScriptedDialogs::Kind::ask).isEmpty(); }));
    const ScriptedDialogs::Request asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask).last();
    ASSERT_EQ(asked.title, QStringLiteral("End Meet?"));
    std::unique_ptr<QMessageBox> box(QtDialogs::makeQuestionBox(
        main, Question{asked.title, asked.text, asked.buttons, asked.cancelButton, asked.defaultButton,
                       asked.destructiveButton}));
    box->show();
    readAsShown(box.get(), QStringLiteral("the END MEET question with questions open"));
    box.reset();
    EXPECT_TRUE(faults_.isEmpty()) << faults_.size() << " unreadable:\n" << faults_.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryStyle, WindowContrastTest, ::testing::ValuesIn(allRawCases<BackgroundStyle>()),
                         [](const ::testing::TestParamInfo<BackgroundStyle>& param) {
                             return rawValue(param.param).toStdString();
                         });

