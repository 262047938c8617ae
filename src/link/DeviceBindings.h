#pragma once
// The judge device codes this host has bound to a device key. A device code
// is bound at its first pairing with this host: the host gives the device a
// new key in its answer, and from then on a hello for that code pairs only
// with that key. The host keeps the SHA-256 of each key, never the key, in a
// file of the application data folder that only the user may read, so the
// bindings outlive a restart and a Resume. Forgetting a code (the director
// removed its device) lets the next device that pairs with it bind it anew.
//
// The file is written as the restore snapshot is (a temporary file beside
// it, synced, renamed over it, the folder synced), never on the event loop:
// a worker writes the bindings as they stand, one write at a time, and the
// changes made during a write are folded into the next.
//
// A file that does not read wholly (cut short, not JSON, empty, a folder in
// its place) binds nothing: every device pairs again as for the first time.
// It is moved aside under a name of its own, so that nothing written here
// ever replaces it, and lost() tells what became of it; the codes bound
// since then are told apart (isBoundAnew) until the director frees them.
//
// Bindings are bounded. Past the bound, a new code takes the place of the
// oldest binding of a code that is not kept (the host keeps every code its
// meet has seen, and those paired now); when every one is kept, the new code
// is refused.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "link/DeviceToken.h"
#include "model/BackgroundWork.h"
#include "model/Files.h"

namespace corvexa {

class DeviceBindings {
public:
    // Bindings kept at most, unless another bound is given.
    static constexpr qsizetype maxBindings = 1024;

    // Reads the bindings kept at `path`; an empty path keeps them in memory only.
    explicit DeviceBindings(const QString& path, qsizetype bound = maxBindings);
    // Waits for the write under way and makes the one asked for after it.
    ~DeviceBindings();
    DeviceBindings(const DeviceBindings&) = delete;
    DeviceBindings& operator=(const DeviceBindings&) = delete;

    // "judge-device-bindings.json" in the application data folder.
    static QString defaultPath();

    enum class Check {
        unbound,  // no key is bound to the code: the device pairs for the first time
        matches,  // the key is the bound one
        refused,  // a key is bound to the code, and none or another was given
    };
    Check check(const QString& deviceCode, const std::optional<QString>& key) const;

    bool isBound(const QString& deviceCode) const { return bindings_.contains(deviceCode); }
    // The code bound to the key the device token was made with, when the
    // token is truly that key's.
    std::optional<QString> codeOfToken(const DeviceToken& token) const;
    qsizetype size() const { return bindings_.size(); }
    qsizetype bound() const { return bound_; }

    // The codes whose binding never goes to make room for another; with
    // `all`, none goes.
    struct Kept {
        bool all = false;
        QSet<QString> codes;
    };
    // Binds the code to a new key and keeps it; the key, or none when the
    // bindings are at their bound and every one is kept. `kept` is asked
    // only when room must be made. `formerCodes` are the codes the same
    // device paired under before (newest first), as its key showed.
    std::optional<QString> bind(const QString& deviceCode, const std::function<Kept()>& kept,
                                const QStringList& formerCodes = {});
    // The code this key was bound to: a binding's, or one the director
    // freed while this host runs (a device paired again under a new code
    // still shows it is the one that held it); none when no code was.
    std::optional<QString> codeOfKey(const QString& key) const;
    // The codes the device bound to this code paired under before, newest
    // first; kept with the binding, at most maxFormerCodes.
    QStringList formerCodes(const QString& deviceCode) const { return bindings_.value(deviceCode).formerCodes; }
    static constexpr qsizetype maxFormerCodes = 8;
    // Whether the last code that needed room was refused, and no room was
    // made since.
    bool isRefusing() const { return refusing_; }

    enum class Forget {
        undone, // the binding was never used: it is as if it had not been made
        freed,  // the director freed the code: its next binding is as the director wants it
    };
    // Forgets the code's binding; false when it had none.
    bool forget(const QString& deviceCode, Forget why = Forget::undone);

    // The file found unreadable at start: the folder it was in, its name,
    // and the name it was kept aside under (empty when it could not be
    // moved: then nothing is written over it, and bindings last until the
    // host quits).
    struct Lost {
        QString folder;
        QString file;
        QString keptAs;
    };
    const std::optional<Lost>& lost() const { return lost_; }
    // Whether the code was bound after the bindings were lost, and the
    // director has not freed it since.
    bool isBoundAnew(const QString& deviceCode) const { return boundAnew_.contains(deviceCode); }

    // Waits for the writes asked for so far (the end of the application, tests).
    void finishWrites();
    // Runs on the worker after each step of every write (tests hold or stop
    // a write there). Set before writes begin.
    static void setWriteHook(Files::DurableHook hook);

private:
    struct Binding {
        QByteArray digest;
        double boundAt = 0;
        QStringList formerCodes;
    };
    void load();
    void keepLostFileAside();
    // Asks for the file to be written with the bindings as they stand.
    void saveSoon();
    void startWrite();
    static std::optional<QString> writeFile(const QString& path, const QHash<QString, Binding>& bindings);

    QString path_;
    qsizetype bound_;
    // False when an unreadable file could not be moved aside: it is never written over.
    bool writable_ = true;
    QHash<QString, Binding> bindings_;
    // The codes by their keys' token tags, made again when asked for after a change.
    mutable QHash<QByteArray, QString> byTag_;
    mutable bool tagsStale_ = true;
    bool refusing_ = false;
    std::optional<Lost> lost_;
    QSet<QString> boundAnew_;
    QSet<QString> freed_;
    // The digests of the codes the director freed, while the host runs, so
    // that their device is known again under another code (at most
    // maxBindings; the oldest go first).
    QList<std::pair<QString, QByteArray>> retired_;

    // Hears the worker's results on the main thread; declared before the
    // worker, so that it outlives it.
    QObject context_;
    BackgroundWork writer_{&context_};
    bool writing_ = false;
    bool writeAsked_ = false;
};

} // namespace corvexa
