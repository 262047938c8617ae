// Corvexa Host: runs a gymnastics meet from this computer.

#include <QApplication>

#include "app/CorvexaApp.h"
#include "app/QuitSignals.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvexa"));
    QApplication::setApplicationName(QStringLiteral("Corvexa Host"));
    QApplication::setApplicationDisplayName(QStringLiteral("Corvexa"));
    QApplication::setQuitOnLastWindowClosed(false);
    corvexa::installQuitSignalHandlers();

    corvexa::CorvexaApp corvexa;
    corvexa.start();
    return QApplication::exec();
}
