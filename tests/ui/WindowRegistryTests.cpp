/*
 * Exercises a registry that builds widgets on demand from factories added under a string
 * identifier, returns the same widget on later opens and deletes it when the registry itself is
 * destroyed. Each test adds factories to its own local registry and then drives it by identifier.
 * Closing only hides a window, so QPointer guards, which turn null once their widget is deleted,
 * tell hiding from deletion.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QWidget>

#include "../support/TestSupport.h"
#include "ui/WindowRegistry.h"

using namespace corvexa;

TEST(WindowRegistry, OpenMakesTheWindowOnceAndRaisesItAgain)
{
    WindowRegistry windows;
    int made = 0;
    windows.add(QStringLiteral("age-divisions"), [&] {
        ++made;
        return new QWidget;
    });
    QSignalSpy opened(&windows, &WindowRegistry::opened);

    QWidget* first = windows.open(QStringLiteral("age-divisions"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), QStringLiteral("age-divisions"));
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(windows.isOpen(QStringLiteral("age-divisions")));

    QWidget* second = windows.open(QStringLiteral("age-divisions"));
    EXPECT_EQ(second, first);
    EXPECT_EQ(made, 1);
    // The signal counts opens, not creations: two opens give two signals though the factory ran
    // once.
    EXPECT_EQ(opened.count(), 2);
}

TEST(WindowRegistry, CloseHidesAndTheNextOpenShowsTheSameWidget)
{
    WindowRegistry windows;
    windows.add(QStringLiteral("judges-panel"), [] { return new QWidget; });
    QWidget* window = windows.open(QStringLiteral("judges-panel"));
    QPointer<QWidget> guard(window);

    windows.close(QStringLiteral("judges-panel"));
    // Delivers any pending deleteLater now; without this a window scheduled for deletion would
    // still pass the guard check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(guard);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(windows.isOpen(QStringLiteral("judges-panel")));
    EXPECT_EQ(windows.find(QStringLiteral("judges-panel")), window);

    // A window that asks to be deleted on close is kept all the same.
    window->setAttribute(Qt::WA_DeleteOnClose);
    EXPECT_EQ(windows.open(QStringLiteral("judges-panel")), window);
    // Closes the widget directly, bypassing the registry, so Qt's own delete-on-close handling is
    // exercised.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard);
}

TEST(WindowRegistry, UnknownIdentifiersAndWindowsNotMadeYet)
{
    WindowRegistry windows;
    EXPECT_EQ(windows.open(QStringLiteral("no-such-window")), nullptr);
    windows.add(QStringLiteral("coaches-panel"), [] { return new QWidget; });
    EXPECT_TRUE(windows.isDeclared(QStringLiteral("coaches-panel")));
    // Adding only declares the window; the factory waits for the first open.
    EXPECT_EQ(windows.find(QStringLiteral("coaches-panel")), nullptr);
    EXPECT_FALSE(windows.isOpen(QStringLiteral("coaches-panel")));
    windows.close(QStringLiteral("coaches-panel")); // nothing to close
}

TEST(WindowRegistry, DeletesItsWindowsWhenItGoes)
{
    // Declared outside the block so the guards outlive the registry.
    QPointer<QWidget> a;
    QPointer<QWidget> b;
    {
        WindowRegistry windows;
        windows.add(QStringLiteral("a"), [&] { return a = new QWidget; });
        windows.add(QStringLiteral("b"), [&] { return b = new QWidget; });
        windows.open(QStringLiteral("a"));
        windows.open(QStringLiteral("b"));
    }
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}
