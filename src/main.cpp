// Corvexa Host: runs a gymnastics meet from this computer.

#include <QApplication>

#include "app/CorvexaApp.h"
#include "app/QuitSignals.h"
#include "app/SingleInstance.h"
#include "ui/Dialogs.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvexa"));
    QApplication::setApplicationName(QStringLiteral("Corvexa Host"));
    QApplication::setApplicationDisplayName(QStringLiteral("Corvexa"));
    QApplication::setQuitOnLastWindowClosed(false);

    // One host per user's folders, decided before anything reads or writes
    // the settings, the snapshot, the journal or the judge port.
    corvexa::SingleInstance instance(corvexa::SingleInstance::defaultLockPath());
    if (!instance.claim()) {
        corvexa::QtDialogs dialogs;
        corvexa::tellHostAlreadyRunning(dialogs, instance.askedRunningHost(), instance.otherComputer());
        return 0;
    }
    corvexa::installQuitSignalHandlers();

    // The one host of this data folder: what a host killed there left goes first.
    corvexa::CorvexaAppOptions options;
    options.removeLeftFilesUntouchedForMs = instance.leftFilesUntouchedForMs();
    corvexa::CorvexaApp corvexa(options);
    QObject::connect(&instance, &corvexa::SingleInstance::raiseRequested, &corvexa, &corvexa::CorvexaApp::bringToFront);
    corvexa.start();
    return QApplication::exec();
}
