#pragma once
// Announces the host on the local network as a DNS-SD service of type
// "_corvexa-meet._tcp" whose instance name is the host's display name.
// Without an Avahi daemon it logs one line and does nothing: judges can
// still join by address.

#include <QObject>
#include <QString>

#include <memory>

struct AvahiClient;
struct AvahiEntryGroup;

namespace corvexa {

inline constexpr char dnsSdServiceType[] = "_corvexa-meet._tcp";

class AvahiSession;

class DnsSdAdvertiser : public QObject {
    Q_OBJECT
public:
    DnsSdAdvertiser(const QString& instanceName, quint16 port, QObject* parent = nullptr);
    ~DnsSdAdvertiser() override;

    // True once the daemon has been asked to announce the service.
    bool isAvailable() const;

    // Entered on the Avahi thread.
    void register_(AvahiClient* client);
    void handleGroupState(AvahiEntryGroup* group, int state);

private:
    QByteArray name_;
    quint16 port_;
    AvahiEntryGroup* group_ = nullptr;
    std::unique_ptr<AvahiSession> session_;
};

} // namespace corvexa
