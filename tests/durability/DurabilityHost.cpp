// A host of one live meet for the durability test, run as a child process
// over the folders its environment names. When a restore snapshot is on disk
// it resumes from it at once (as a director confirming the restore would);
// otherwise it starts a live meet of 2,000 athletes on vault, where the
// judge device "K1" is remembered. Then it writes, on
// standard error,
//   RESTORED <id>,<id>,...     the score entries the host holds after start
//   READY <port>               the loopback port judges join with
// and serves judge ends until it is killed. The host's own log lines go to
// standard output.
//
//   corvexa_durability_host <join code>

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include <cstdio>

#include "host/HostController.h"
#include "host/RememberedAssignments.h"
#include "link/HostMCManager.h"
#include "model/Json.h"
#include "model/MeetSnapshotManager.h"

using namespace corvexa;

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <join code> <athletes>\n", argv[0]);
        return 2;
    }
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);

    Meet meet;
    meet.id = QUuid::fromString(QStringLiteral("D0A6B1E5-0000-4000-8000-00000000D00D"));
    meet.name = QStringLiteral("Durability Open");
    meet.phase = MeetPhase::live;
    meet.events = {EventType::vault, EventType::bars, EventType::beam, EventType::floor};

    HostLinkOptions options;
    options.listenAddress = QHostAddress(QHostAddress::LocalHost);
    options.port = 0;
    options.joinCode = QString::fromLatin1(argv[1]);
    options.advertise = false;
    HostController host(meet, EventType::vault, options);

    if (QFile::exists(MeetSnapshotManager().snapshotURL())) {
        host.resumeFromSnapshot();
    } else {
        RememberedAssignments::write({{QStringLiteral("K1"), EventType::vault}});
        QList<Athlete> athletes;
        const int count = QByteArray(argv[2]).toInt();
        for (int i = 0; i < count; ++i) {
            Athlete a;
            a.id = QUuid::createUuidV5(meet.id, QStringLiteral("athlete-%1").arg(i));
            a.firstName = QStringLiteral("Athlete");
            a.lastName = QString::number(i);
            a.club = QStringLiteral("Northside");
            a.level = QStringLiteral("Level 4");
            a.bibNumber = 100 + i;
            a.events = {meet.events.begin(), meet.events.end()};
            athletes.push_back(a);
        }
        host.setAthletes(athletes);
        host.setMeet(meet);
    }

    QStringList ids;
    for (const ScoreLog& s : host.scoreLogs())
        ids.push_back(uuidText(s.id));
    std::fprintf(stderr, "RESTORED %s\nREADY %u\n", qPrintable(ids.join(QLatin1Char(','))),
                 unsigned(host.mcManager().port()));
    std::fflush(stderr);
    return QCoreApplication::exec();
}
