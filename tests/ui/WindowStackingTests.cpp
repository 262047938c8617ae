// Where windows open and what lies above what: the display windows' screen,
// windows kept inside their screen, alerts and sheets above a display, and
// Return never choosing a destructive button.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

#include "../support/TestSupport.h"
#include "ui/Dialogs.h"
#include "ui/WindowStacking.h"

using namespace corvexa;

TEST(WindowStacking, TheDisplayScreenIsTheOneWithoutTheMainWindow)
{
    const QRect left(0, 0, 1920, 1080);
    const QRect right(1920, 0, 1920, 1080);
    const QRect small(1920, 0, 1280, 720);
    struct Case {
        const char* what;
        QList<QRect> screens;
        QRect main;
        int chosen;
    };
    const QList<Case> cases{
        {"no screen", {}, QRect(0, 0, 100, 100), -1},
        {"one screen: that one", {left}, QRect(100, 100, 1200, 820), 0},
        {"main on the first: the second", {left, right}, QRect(100, 100, 1200, 820), 1},
        {"main on the second: the first", {left, right}, QRect(2000, 100, 1200, 820), 0},
        {"main across both, mostly on the first: the second", {left, right}, QRect(1000, 0, 1200, 820), 1},
        {"main on neither: the larger", {left, small}, QRect(-3000, 0, 100, 100), 0},
        {"three screens, main on the first: the larger free one", {left, small, QRect(3200, 0, 2560, 1440)},
         QRect(0, 0, 800, 600), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(chooseDisplayScreen(c.screens, c.main), c.chosen);
    }
}

TEST(WindowStacking, AFrameIsMovedAndShrunkIntoTheAvailableArea)
{
    const QRect available(0, 30, 1920, 1010); // a panel across the top
    struct Case {
        const char* what;
        QRect frame;
        QSize minimum;
        QRect fitted;
    };
    const QList<Case> cases{
        {"inside already: unchanged", QRect(100, 100, 900, 700), {}, QRect(100, 100, 900, 700)},
        {"below the bottom: moved up", QRect(500, 600, 900, 700), {}, QRect(500, 340, 900, 700)},
        {"off the right: moved left", QRect(1500, 100, 900, 700), {}, QRect(1020, 100, 900, 700)},
        {"above the top (under the panel): moved down", QRect(10, 0, 400, 300), {}, QRect(10, 30, 400, 300)},
        {"taller than the area: shrunk to it", QRect(0, 0, 900, 1200), {}, QRect(0, 30, 900, 1010)},
        {"never below its minimum", QRect(0, 0, 900, 1200), QSize(400, 1100), QRect(0, 30, 900, 1100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fitInside(c.frame, available, c.minimum), c.fitted);
    }
}

TEST(Dialogs, ReturnNeverChoosesADestructiveButton)
{
    const QStringList two{QStringLiteral("Cancel"), QStringLiteral("Delete")};
    struct Case {
        const char* what;
        Question question;
        int returnChooses;
    };
    const QList<Case> cases{
        {"destructive default with a cancel: the cancel", Question{{}, {}, two, 0, 1, 1}, 0},
        {"cancel as default: the cancel", Question{{}, {}, two, 0, 0, 1}, 0},
        {"a harmless default stays", Question{{}, {}, {QStringLiteral("Cancel"), QStringLiteral("Start")}, 0, 1, -1}, 1},
        {"destructive default without a cancel: none", Question{{}, {}, two, -1, 1, 1}, -1},
        {"no default: none", Question{{}, {}, two, 0, -1, 1}, -1},
        {"a default out of range: none", Question{{}, {}, two, 0, 5, 1}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(effectiveDefaultButton(c.question), c.returnChooses);
        // The box as shown: only that button takes Return.
        std::unique_ptr<QMessageBox> box(QtDialogs::makeQuestionBox(nullptr, c.question));
        const auto* chosen = qobject_cast<QPushButton*>(box->defaultButton());
        EXPECT_EQ(chosen ? chosen->property("questionIndex").toInt() : -1, c.returnChooses);
        for (QAbstractButton* button : box->buttons()) {
            auto* push = qobject_cast<QPushButton*>(button);
            if (push != chosen) {
                EXPECT_FALSE(push->autoDefault()) << push->text().toStdString();
            }
        }
    }
}

// A question its asker changes while it is shown: a new text in the box as
// shown, then the director's answer; or taken back, which answers -1.
TEST(Dialogs, AShownQuestionTakesANewTextOrIsWithdrawn)
{
    QtDialogs dialogs;
    const auto shownBox = []() -> QMessageBox* {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                return box;
        return nullptr;
    };
    {
        QuestionUpdates updates;
        Question question{QStringLiteral("Resume Last Meet?"), QStringLiteral("Being checked."),
                          {QStringLiteral("Discard"), QStringLiteral("Resume")}};
        question.updates = &updates;
        QString shownAfter;
        QTimer::singleShot(0, [&] {
            QMessageBox* box = shownBox();
            ASSERT_TRUE(box);
            updates.setText(QStringLiteral("Checked."));
            shownAfter = box->informativeText();
            for (QAbstractButton* button : box->buttons())
                if (button->property("questionIndex").toInt() == 1)
                    button->click();
        });
        EXPECT_EQ(dialogs.ask(nullptr, question), 1);
        EXPECT_TRUE(shownAfter.contains(QStringLiteral("Checked.")));
        EXPECT_FALSE(shownAfter.contains(QStringLiteral("Being checked.")));
    }
    {
        QuestionUpdates updates;
        Question question{QStringLiteral("Resume Last Meet?"), {}, {QStringLiteral("Discard"), QStringLiteral("Resume")}};
        question.updates = &updates;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            shown = shownBox() != nullptr;
            updates.withdraw();
        });
        EXPECT_EQ(dialogs.ask(nullptr, question), -1);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(shownBox());
        // Withdrawn before it is asked: never shown.
        QTimer::singleShot(0, [&] { shown = shownBox() != nullptr; });
        EXPECT_EQ(dialogs.ask(nullptr, question), -1);
        QCoreApplication::processEvents();
        EXPECT_FALSE(shown);
    }
}

// The window a box or panel belongs to goes while it is up (the picker it
// was asked from closed meanwhile): the box goes with it, once, and the
// question counts as cancelled. The sanitizer builds see a box deleted twice.
TEST(Dialogs, ABoxWhoseWindowGoesWhileItIsUpIsCancelledAndFreedOnce)
{
    QtDialogs dialogs;
    const auto shownDialog = []() -> QDialog* {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
                return dialog;
        return nullptr;
    };
    struct Case {
        const char* what;
        std::function<bool(QWidget*)> show; // true when it answered as cancelled
    };
    const Question question{QStringLiteral("Save changes?"), {}, {QStringLiteral("Cancel"), QStringLiteral("Save")}, 0, 1};
    const QList<Case> cases{
        {"question", [&](QWidget* parent) { return dialogs.ask(parent, question) == -1; }},
        {"alert", [&](QWidget* parent) { dialogs.inform(parent, Message{QStringLiteral("Saved"), {}}); return true; }},
        {"open panel", [&](QWidget* parent) { return !dialogs.openFile(parent, FilePanel()); }},
        {"save panel", [&](QWidget* parent) { return !dialogs.saveFile(parent, FilePanel()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* window = new QWidget(nullptr, Qt::Window);
        window->show();
        auto* field = new QWidget(window);
        QPointer<QDialog> seen;
        // A turn of the nested loop: the box is up, its window goes.
        std::function<void()> closeWhenShown;
        closeWhenShown = [&] {
            seen = shownDialog();
            if (!seen) {
                QTimer::singleShot(10, closeWhenShown);
                return;
            }
            EXPECT_EQ(seen->parentWidget(), window);
            delete window;
        };
        QTimer::singleShot(0, closeWhenShown);
        EXPECT_TRUE(c.show(field));
        EXPECT_TRUE(seen.isNull());
        EXPECT_EQ(shownDialog(), nullptr);
    }
}

TEST(WindowStacking, WhatADirectorMustAnswerComesAboveAVisibleDisplay)
{
    QWidget main;
    main.resize(800, 600);
    main.show();
    setMainWindow(&main);
    auto* field = new QWidget(&main);

    QWidget display(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    markAsDisplayWindow(&display);
    EXPECT_TRUE(isDisplayWindow(&display));
    EXPECT_FALSE(isDisplayWindow(&main));

    auto onTop = [](QWidget* w) {
        return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) && w->windowHandle()
            && w->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    };

    // No display up: a sheet is an ordinary window of the main window.
    {
        QDialog sheet(&main);
        sheet.setWindowModality(Qt::WindowModal);
        sheet.open();
        EXPECT_FALSE(sheet.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        sheet.reject();
    }

    display.show();
    ASSERT_TRUE(anyDisplayWindowVisible());
    // A sheet of the main window, opened from a control inside it.
    QDialog sheet(field->window());
    sheet.setWindowModality(Qt::WindowModal);
    sheet.open();
    EXPECT_TRUE(onTop(&sheet));
    EXPECT_EQ(sheet.windowHandle()->transientParent(), main.windowHandle());
    sheet.reject();

    // An alert asked for by a control inside the main window belongs to the main window.
    std::unique_ptr<QMessageBox> box(QtDialogs::makeMessageBox(field, Message{QStringLiteral("Start Meet?"), {}}));
    EXPECT_EQ(box->parentWidget(), &main);
    box->setWindowModality(Qt::ApplicationModal); // as exec() shows it
    box->show();
    EXPECT_TRUE(onTop(box.get()));
    EXPECT_EQ(box->windowHandle()->transientParent(), main.windowHandle());
    box->hide();

    // An alert asked for without a window goes with the main window.
    std::unique_ptr<QMessageBox> orphan(QtDialogs::makeMessageBox(nullptr, Message{QStringLiteral("Saved"), {}}));
    EXPECT_EQ(orphan->parentWidget(), &main);

    // An ordinary (not modal) window does not climb over the display.
    QWidget tool(nullptr, Qt::Window);
    tool.show();
    EXPECT_FALSE(tool.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The display keeps its own level.
    EXPECT_TRUE(display.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    setMainWindow(nullptr);
}
