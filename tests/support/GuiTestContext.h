#pragma once
// Everything a window test needs, as the application builds it: host
// settings first, then the print-preview state, the floating-panel flags, a
// real host controller on the loopback link, scripted dialogs, a counting
// display-awake switch and a window registry (declared last, so the windows
// go before the host), bundled in an AppContext.
//
//   class MyWindowTest : public corvexa::testing::GuiTest {};
//   TEST_F(MyWindowTest, Opens) {
//       ctx().windows.add("my-window", [&] { return new MyWindow(ctx()); });
//       auto* w = ctx().windows.open("my-window");
//       ...
//   }

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

#include "../host/HostTestSupport.h"
#include "FakeDisplayAwake.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "model/NotificationCenter.h"
#include "ui/AppContext.h"
#include "ui/FloatingPanelManager.h"
#include "ui/HostSettings.h"
#include "ui/PrintPreviewState.h"
#include "ui/WindowRegistry.h"

namespace corvexa::testing {

struct GuiTestContext {
    explicit GuiTestContext(const Meet& meet = testMeet(), EventType event = EventType::beam)
        : host(makeHost(meet, event))
        , context{*host, settings, panels, printPreview, dialogs, displayAwake, windows}
    {
    }
    ~GuiTestContext()
    {
        // Windows first, then whatever they queued for deletion.
        registry.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    HostSettings settings;
    PrintPreviewState printPreview;
    FloatingPanelManager panels;
    std::unique_ptr<HostController> host;
    ScriptedDialogs dialogs;
    FakeDisplayAwake displayAwake;
    std::unique_ptr<WindowRegistry> registry = std::make_unique<WindowRegistry>();
    WindowRegistry& windows = *registry;
    AppContext context;
};

// A fixture with a fresh environment (settings, snapshot) and a context.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHostEnvironment();
        Settings::remove(HostSettings::kBackgroundStyleKey);
        gui_ = std::make_unique<GuiTestContext>();
    }
    void TearDown() override { gui_.reset(); }

    AppContext& ctx() { return gui_->context; }
    HostController& host() { return *gui_->host; }
    ScriptedDialogs& dialogs() { return gui_->dialogs; }
    FakeDisplayAwake& displayAwake() { return gui_->displayAwake; }
    GuiTestContext& gui() { return *gui_; }

    std::unique_ptr<GuiTestContext> gui_;
};

} // namespace corvexa::testing
