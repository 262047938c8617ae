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
//   corvexa_durability_host <join code> <athletes> [ended]
//
// With "ended", the meet is one a volunteer types in and never saves as a
// project: when no snapshot is on disk, the athletes in one group of the
// session "Morning", deployed on vault where "V1" and "V2" are remembered,
// and started. Each time its finals change it writes
//   FINALS <count>
// and a line "END" on standard input ends the meet (END MEET); once its
// files are written it writes "ENDED". When a snapshot is on disk, it first
// writes what the start offers,
//   OFFER <phase>              the phase of the meet offered, or "none"
// then resumes and writes, before RESTORED and READY,
//   PHASE <phase>
//   FINALS <athlete id>=<score>,...
//   SESSIONS <name>=<status>,...

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

#include "host/HostController.h"
#include "host/RememberedAssignments.h"
#include "link/HostMCManager.h"
#include "model/Json.h"
#include "model/MeetSnapshotManager.h"

using namespace corvexa;

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <join code> <athletes> [ended]\n", argv[0]);
        return 2;
    }
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    const bool ended = argc > 3 && QByteArray(argv[3]) == "ended";

    Meet meet;
    meet.id = QUuid::fromString(QStringLiteral("D0A6B1E5-0000-4000-8000-00000000D00D"));
    meet.name = QStringLiteral("Durability Open");
    meet.phase = ended ? MeetPhase::setup : MeetPhase::live;
    // As the application starts: a new meet, until the director resumes.
    if (ended && QFile::exists(MeetSnapshotManager().snapshotURL())) {
        meet.id = QUuid::createUuid();
        meet.name = QStringLiteral("New Meet");
    }
    meet.events = {EventType::vault, EventType::bars, EventType::beam, EventType::floor};

    HostLinkOptions options;
    options.listenAddress = QHostAddress(QHostAddress::LocalHost);
    options.port = 0;
    options.joinCode = QString::fromLatin1(argv[1]);
    options.advertise = false;
    HostController host(meet, EventType::vault, options);

    if (QFile::exists(MeetSnapshotManager().snapshotURL())) {
        if (ended) {
            const std::optional<MeetPhase> offered = host.recoverableMeetPhase();
            std::fprintf(stderr, "OFFER %s\n", offered ? qPrintable(rawValue(*offered)) : "none");
        }
        host.resumeFromSnapshot();
        if (ended) {
            QStringList finals;
            for (const FinalResult& result : host.finals().list())
                if (result.isFinalized)
                    finals.push_back(uuidText(result.athleteID) + u'=' + QString::number(result.finalScore, 'f', 3));
            QStringList sessions;
            for (const MeetSession& session : host.sessionPlan().sessions())
                sessions.push_back(session.name + u'=' + rawValue(session.status));
            std::fprintf(stderr, "PHASE %s\nFINALS %s\nSESSIONS %s\n", qPrintable(rawValue(host.meet().phase)),
                         qPrintable(finals.join(u',')), qPrintable(sessions.join(u',')));
        }
    } else if (ended) {
        RememberedAssignments::write({{QStringLiteral("V1"), EventType::vault}, {QStringLiteral("V2"), EventType::vault}});
        host.setMeet(meet);
        QList<Athlete> athletes;
        for (int i = 0; i < QByteArray(argv[2]).toInt(); ++i) {
            Athlete a;
            a.id = QUuid::createUuidV5(meet.id, QStringLiteral("athlete-%1").arg(i));
            a.firstName = QStringLiteral("Athlete");
            a.lastName = QString::number(i);
            a.club = QStringLiteral("Northside");
            a.level = QStringLiteral("Level 4");
            a.bibNumber = 100 + i;
            athletes.push_back(a);
        }
        host.setAthletes(athletes);
        host.addGroup();
        const QUuid group = host.sessionPlan().groups().at(0).id;
        for (const Athlete& a : athletes)
            host.moveAthleteToGroup(a.id, group);
        host.setGroupEvent(group, EventType::vault);
        host.createSession(QStringLiteral("Morning"), std::nullopt);
        host.activateSession(host.sessionPlan().sessions().at(0).id);
        host.startMeet();
        QObject::connect(&host, &HostController::finalResultsChanged, &host, [&host] {
            const auto finals = std::count_if(host.finals().list().cbegin(), host.finals().list().cend(),
                                              [](const FinalResult& r) { return r.isFinalized; });
            std::fprintf(stderr, "FINALS %lld\n", static_cast<long long>(finals));
            std::fflush(stderr);
        });
        auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
        QObject::connect(input, &QSocketNotifier::activated, &host, [&host, input] {
            char buffer[64];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) {
                input->setEnabled(false);
                return;
            }
            if (QByteArray(buffer, int(n)).contains("END")) {
                host.endMeet();
                host.finishSnapshotWrites();
                std::fprintf(stderr, "ENDED\n");
                std::fflush(stderr);
            }
        });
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
    for (const ScoreLog& s : host.scoreBook().logs())
        ids.push_back(uuidText(s.id));
    std::fprintf(stderr, "RESTORED %s\nREADY %u\n", qPrintable(ids.join(QLatin1Char(','))),
                 unsigned(host.mcManager().port()));
    std::fflush(stderr);
    return QCoreApplication::exec();
}
