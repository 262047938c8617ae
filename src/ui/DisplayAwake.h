#pragma once
// Keeps the display from sleeping while the main window is shown.
//
// enable() takes the desktop's screen-saver inhibit; disable() releases it.
// Enabling while an inhibit is held or on its way does nothing (a second
// inhibit would leak the first). Failures are logged, never fatal.

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace corvexa {

class DisplayAwake {
public:
    virtual ~DisplayAwake() = default;
    virtual void enable(const QString& reason) = 0;
    virtual void disable() = 0;
};

// Through the session bus: org.freedesktop.ScreenSaver Inhibit/UnInhibit,
// or, when that name has no owner, org.gnome.SessionManager
// Inhibit/Uninhibit (flag 8, idle). Every call is asynchronous (2 s
// timeout by default); a cookie that arrives after disable() is released at
// once.
class DbusDisplayAwake : public QObject, public DisplayAwake {
    Q_OBJECT
public:
    explicit DbusDisplayAwake(QDBusConnection bus = QDBusConnection::sessionBus(),
                              QString applicationName = QStringLiteral("Corvexa Host"), QObject* parent = nullptr);
    ~DbusDisplayAwake() override;

    void enable(const QString& reason) override;
    void disable() override;

    // How long a call waits for the desktop's answer before it is taken for a
    // failure; from the next call on.
    static constexpr int kDefaultCallTimeoutMs = 2000;
    void setCallTimeoutMs(int ms) { callTimeoutMs_ = ms; }
    int callTimeoutMs() const { return callTimeoutMs_; }

    // The held cookie; 0 while none is held.
    quint32 cookie() const { return cookie_; }
    bool isPending() const { return pending_; }

Q_SIGNALS:
    // An enable or a release has been answered (tests wait on it).
    void settled();

private:
    enum class Service { screenSaver, gnome };
    void callInhibit(Service service, const QString& reason);
    void release(Service service, quint32 cookie);
    void fail();

    QDBusConnection bus_;
    QString applicationName_;
    int callTimeoutMs_ = kDefaultCallTimeoutMs;
    quint32 cookie_ = 0;
    Service heldService_ = Service::screenSaver;
    bool pending_ = false;
    bool releaseWhenAnswered_ = false;
};

} // namespace corvexa
