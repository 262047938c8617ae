#pragma once
// The whole application in process: a CorvexaApp on the loopback link with
// scripted dialogs and a counting display-awake switch.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QSignalSpy>

#include "../support/GuiTestContext.h"
#include "app/CorvexaApp.h"
#include "app/HostDashboardView.h"
#include "app/HostMainWindow.h"
#include "model/MeetDocumentStore.h"
#include "ui/WindowRegistry.h"

namespace corvexa::testing {

// Lets the views take in what was posted to them (a change they follow a
// turn later, and what that change posts in its turn).
inline void settleViews()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHostEnvironment();
        Settings::remove(HostSettings::kBackgroundStyleKey);
        // No project an earlier test saved: saving a meet of the same name
        // would otherwise first ask to replace it.
        for (const MeetDocumentStore::StoredDocument& saved : MeetDocumentStore::shared().listAll())
            QFile::remove(saved.path);
        makeApp();
    }
    void TearDown() override
    {
        app_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The application runs again on the same folders, not started yet, its
    // scripted dialogs cleared of the last run's questions.
    void relaunch()
    {
        app_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dialogs_.clear();
        makeApp();
    }

    // Starts the application and returns its main window.
    HostMainWindow* start()
    {
        app_->start();
        return mainWindow();
    }
    HostMainWindow* mainWindow()
    {
        return qobject_cast<HostMainWindow*>(ctx().windows.find(QStringLiteral("main-host-window")));
    }
    HostDashboardView* dashboard() { return mainWindow() ? mainWindow()->dashboard() : nullptr; }
    QAction* action(const QString& name)
    {
        return mainWindow() ? mainWindow()->findChild<QAction*>(name) : nullptr;
    }
    // The shown widget of a kind over the main window (closed sheets go later).
    template <class T>
    T* visible()
    {
        for (T* found : mainWindow()->findChildren<T*>())
            if (found->isVisible())
                return found;
        return nullptr;
    }

    // Puts the athlete in a group of a session that is made and activated,
    // as the session flow leaves a meet in setup; returns the session.
    QUuid startSessionWith(const Athlete& athlete)
    {
        host().setAthletes({athlete});
        host().addGroup();
        host().moveAthleteToGroup(athlete.id, host().sessionPlan().groups().at(0).id);
        host().createSession(QStringLiteral("Morning"), std::nullopt);
        const QUuid session = host().sessionPlan().sessions().at(0).id;
        host().activateSession(session);
        return session;
    }

    AppContext& ctx() { return app_->context(); }
    HostController& host() { return app_->host(); }

    ScriptedDialogs dialogs_;
    FakeDisplayAwake awake_;
    std::unique_ptr<CorvexaApp> app_;

private:
    void makeApp()
    {
        CorvexaAppOptions options;
        options.link = loopbackHostOptions();
        options.dialogs = &dialogs_;
        options.displayAwake = &awake_;
        app_ = std::make_unique<CorvexaApp>(options);
    }
};

// Records the named notifications posted while it lives.
class NotificationRecorder : public QObject {
public:
    explicit NotificationRecorder(const QStringList& names)
    {
        for (const QString& name : names)
            NotificationCenter::instance().observe(name, this, [this](const Notification& n) { posted.push_back(n.name); });
    }
    QStringList posted;
};

} // namespace corvexa::testing
