#include <gtest/gtest.h>

#include "../support/PrivateSessionBus.h"
#include "AppTestSupport.h"
#include "ui/DisplayAwake.h"

using namespace corvexa;
using namespace corvexa::testing;

// The main window against a stand-in screen saver on a private session bus.
TEST(MainWindowDisplayAwake, InhibitsWhileShownAndReleasesOnClose)
{
    PrivateSessionBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon could not be started";
    auto saver = makeFakeScreenSaver();
    ASSERT_TRUE(registerFakeService(bus, saver.get(), QStringLiteral("org.freedesktop.ScreenSaver"),
                                    QStringLiteral("/org/freedesktop/ScreenSaver")));
    resetHostEnvironment();
    DbusDisplayAwake awake(bus.connect(QStringLiteral("app")));
    // The stand-in answers as the loop runs, after the start has built its
    // windows: the calls wait for it however busy the machine is.
    awake.setCallTimeoutMs(10 * 60 * 1000);
    ScriptedDialogs dialogs;
    CorvexaAppOptions options;
    options.link = loopbackHostOptions();
    options.dialogs = &dialogs;
    options.displayAwake = &awake;
    CorvexaApp app(options);
    LogCapture log;

    app.start();
    // The inhibit is a D-Bus round trip: slow under the sanitizers on a busy machine.
    ASSERT_TRUE(waitUntil([&] { return awake.cookie() != 0; }));
    QWidget* main = app.context().windows.find(QStringLiteral("main-host-window"));
    main->hide();
    main->show(); // shown again: no second inhibit
    QCoreApplication::processEvents();
    main->close();
    ASSERT_TRUE(waitUntil([&] { return !saver->callsTo(QStringLiteral("UnInhibit")).isEmpty(); }));

    const auto inhibits = saver->callsTo(QStringLiteral("Inhibit"));
    ASSERT_EQ(inhibits.size(), 1);
    EXPECT_EQ(inhibits.first().arguments.at(1).toString(), QStringLiteral("Judge Scoring Active"));
    EXPECT_EQ(saver->callsTo(QStringLiteral("UnInhibit")).first().arguments,
              QVariantList{QVariant::fromValue(42u)});
    EXPECT_EQ(log.count(QStringLiteral("🔋 Stay Awake ENABLED (macOS)")), 1);
    EXPECT_EQ(log.count(QStringLiteral("🌙 Stay Awake DISABLED (macOS)")), 1);
}
