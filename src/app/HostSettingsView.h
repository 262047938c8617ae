#pragma once
// The settings sheet: the panels' background style, the meet program (not
// while the meet is live), whether the score review shows the audit logs of
// all sessions, and the host's connection: online or not, its name, its local
// address while online, and what a judge needs to join (the join code and
// the port the host listens on). Every control applies its value as it
// changes; "Done" only closes the sheet. The two pickers apply their choice
// one event-loop turn after the click.

#include <QPointer>
#include <QWidget>

#include "ui/AppContext.h"
#include "ui/HostSettings.h"
#include "model/MeetEnums.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;

namespace corvexa {

class ConnectivityMonitor;

class HostSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit HostSettingsView(AppContext& context, QWidget* parent = nullptr);

    // The labels of the style picker, in order, with the style each sets.
    static QList<QPair<QString, BackgroundStyle>> styleOptions();

    // Made when the sheet first shows, kept while it lives.
    ConnectivityMonitor* connectivity() const { return connectivity_; }

Q_SIGNALS:
    void doneRequested();
    // The content's layout changed (a message came or went).
    void contentHeightChanged();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    QWidget* makeGroup(const QString& title, QWidget* content, const QString& symbol = {});
    void refresh();
    void refreshConnection();
    // A switch to the program that leaves out events holding scores asks
    // first, naming them (Cancel the default); whether to switch.
    bool confirmProgramSwitch(GymnasticsProgram program);

    AppContext& ctx_;
    QButtonGroup* styles_;
    QButtonGroup* programs_;
    QWidget* programPicker_;
    QCheckBox* showAllLogs_;
    QLabel* logsIcon_;
    QLabel* logsCaption_;
    QLabel* statusDot_;
    QLabel* statusTitle_;
    QLabel* hostName_;
    QLabel* localAddress_;
    QLabel* joinCode_;
    QLabel* port_;
    ConnectivityMonitor* connectivity_ = nullptr;
};

} // namespace corvexa
