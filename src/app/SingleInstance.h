#pragma once
// One running host per user's folders. A second `corvexa` on the same home
// would share the restore snapshot, the score journal, the settings and the
// judge port with the first: it would move the port and save it, and both
// would write one journal. So the first start holds a lock file in the
// application data folder for its whole run and listens on a local socket
// of the user's; a later start finds the lock held, asks the running host to
// bring its window to the front, says so, and ends before anything reads or
// writes those files.
//
// The data folder may be on a network home that two computers share, and a
// host on the other computer cannot be asked over a local socket. So the
// running host refreshes its lock every few seconds, and a lock written on
// another computer (another host name or machine id) is taken for a running
// host's while it was refreshed lately: the later start says which computer
// holds the meet and ends without changing anything. Only once it has gone
// unrefreshed well past that (a host that crashed there) is it taken over.
//
// A lock left by a host of this computer that was killed is stale (its
// process is gone) and taken over by the next start, as is, when no running
// host answers on the socket, one whose process number now belongs to
// another program, or one that stayed unreadable.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace corvexa {

class Dialogs;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // How often the running host refreshes its lock, and how long a lock
    // written on another computer must have gone unrefreshed to be taken over.
    static constexpr int kRefreshIntervalMs = 5000;
    static constexpr qint64 kTakeOverAfterMs = 30000;

    // The lock file at `lockPath`; the local socket's name is made from it.
    explicit SingleInstance(const QString& lockPath, QObject* parent = nullptr);
    SingleInstance(const QString& lockPath, int refreshIntervalMs, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The lock file of this user's host: in the application data folder,
    // beside the snapshot and the journal.
    static QString defaultLockPath();
    // The name of the local socket that goes with a lock file (a digest of
    // its absolute path, so one home has one name).
    static QString serverNameFor(const QString& lockPath);

    // Takes the lock, listens for later starts and refreshes the lock from
    // then on: true when this is the one running host. False when another
    // host holds the lock (it has been asked to raise its window, where it
    // still answers; a lock that no running host answers for is taken over
    // when a host that is gone left it); nothing of the user's folders was
    // read or written apart from the lock's folder.
    bool claim();

    // Whether claim() reached a running host to ask it to raise its window.
    bool askedRunningHost() const { return askedRunningHost_; }
    // What this host may take for files a host that stopped left in the data
    // folder (the temporaries of writes it cut short): those untouched for
    // at least this long. None while this host does not hold the lock (it
    // did not claim it, or starts unguarded): another host may be writing
    // them. 0 when the lock was free or left by a host of this computer that
    // is gone; the take-over age when the lock was left on another computer
    // or unreadable, since that host, asleep past that age, may yet wake and
    // finish a write.
    std::optional<qint64> leftFilesUntouchedForMs() const { return leftFilesUntouchedForMs_; }
    // The computer whose host holds the lock, when claim() found it held by
    // another computer's host that refreshed it lately; empty otherwise.
    QString otherComputer() const { return otherComputer_; }

    // Marks the lock as refreshed now, when it is still this host's; whether
    // it was. The running host does so every refresh interval.
    bool refreshLock();

    // The longest request a later start sends; longer ones are refused.
    static constexpr qsizetype kMaxRequest = 64;

    // How long a later start waits for the running host's socket (to
    // connect, to send its request, to part), and how long the running host
    // keeps a connection that has not sent its request; from the next
    // claim() or connection on.
    static constexpr int kDefaultConnectMs = 1000;
    static constexpr int kDefaultRequestMs = 2000;
    void setRequestTimes(int connectMs, int requestMs)
    {
        connectMs_ = connectMs;
        requestMs_ = requestMs;
    }

Q_SIGNALS:
    // A later start asked this host to come to the front.
    void raiseRequested();

private:
    void listen();
    bool askRunningHostToRaise();
    // Takes over a lock that no running host answers for and that a host
    // that is gone left; whether it was taken.
    bool takeOverLeftLock();
    void serve(QLocalSocket* socket);

    // From claim() on, while the lock is this host's.
    void startRefreshing();

    // Whether the lock file still names this host (no other start took it over).
    bool lockStillOurs() const;

    std::unique_ptr<QLockFile> lock_;
    QString serverName_;
    QLocalServer* server_ = nullptr;
    bool askedRunningHost_ = false;
    QString otherComputer_;
    std::optional<qint64> leftFilesUntouchedForMs_;
    QTimer refreshTimer_;
    int connectMs_ = kDefaultConnectMs;
    int requestMs_ = kDefaultRequestMs;
    // The lock was found no longer this host's; told once.
    bool lockLost_ = false;
};

// What a start that found the host running tells the user: one console line
// and an alert through the dialog seam (no window of ours exists yet). With
// `otherComputer`, the host runs there, with this data folder.
void tellHostAlreadyRunning(Dialogs& dialogs, bool askedToRaise, const QString& otherComputer = {});

} // namespace corvexa
