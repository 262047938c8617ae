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
// A lock left by a host that was killed is stale (its process is gone) and
// taken over by the next start. So is, when no running host answers on the
// socket, a lock written under another host name (the computer was renamed
// since) or whose process number now belongs to another program.

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace corvexa {

class Dialogs;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The lock file at `lockPath`; the local socket's name is made from it.
    explicit SingleInstance(const QString& lockPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The lock file of this user's host: in the application data folder,
    // beside the snapshot and the journal.
    static QString defaultLockPath();
    // The name of the local socket that goes with a lock file (a digest of
    // its absolute path, so one home has one name).
    static QString serverNameFor(const QString& lockPath);

    // Takes the lock and listens for later starts: true when this is the
    // one running host. False when another host holds the lock (it has been
    // asked to raise its window, where it still answers; a lock that no
    // running host answers for is taken over when a host that is gone left
    // it); nothing of the user's folders was read or written apart from the
    // lock's folder.
    bool claim();

    // Whether claim() reached a running host to ask it to raise its window.
    bool askedRunningHost() const { return askedRunningHost_; }

    // The longest request a later start sends; longer ones are refused.
    static constexpr qsizetype kMaxRequest = 64;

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

    QLockFile lock_;
    QString serverName_;
    QLocalServer* server_ = nullptr;
    bool askedRunningHost_ = false;
};

// What a start that found the host running tells the user: one console line
// and an alert through the dialog seam (no window of ours exists yet).
void tellHostAlreadyRunning(Dialogs& dialogs, bool askedToRaise);

} // namespace corvexa
