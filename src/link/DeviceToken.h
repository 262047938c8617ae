#pragma once
// A judge device that holds a host's key names itself in the clear, before
// TLS: the server name of its TLS client hello is a token made from the key.
// The host reads the token from the connection's first record, before it
// does any TLS work, and so knows a device of its own from strangers at the
// same address (whose slow handshakes would otherwise keep the device out).
//
// The token is "<tag><stamp><mac>.corvexa", all lower-case hex: the tag (8
// bytes) names the key without giving it away, the stamp is the device's
// milliseconds since the epoch (6 bytes; each token of a device has a
// stamp of its own), and the mac (16 bytes) is an HMAC-SHA256 of tag and
// stamp keyed by the key's SHA-256 (what the host keeps of the key). The
// host takes each stamp of a device once, so a token seen on the network
// does not serve twice. A token only puts a connection first: pairing still
// needs the key in the hello, inside TLS. A judge end without tokens (or a
// host without them) links as before.

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvexa {

struct DeviceToken {
    QByteArray tag;
    qint64 stamp = 0;
    QByteArray mac;
};

// The tag of the key whose SHA-256 is `keyDigest`.
QByteArray deviceTokenTag(const QByteArray& keyDigest);

// The server name a device with `key` sends, with its stamp.
QString deviceTokenName(const QString& key, qint64 stamp);
// A stamp later than every one this process made before (milliseconds
// since the epoch, or one more than the last when the clock has not moved on).
qint64 nextDeviceTokenStamp();

// The token a server name carries; none when it is not one.
std::optional<DeviceToken> readDeviceToken(const QString& serverName);
// Whether the token was made with the key whose SHA-256 is `keyDigest`, in
// time that does not depend on where it differs.
bool deviceTokenMatches(const DeviceToken& token, const QByteArray& keyDigest);

// The host name a TLS client's first record asks for (its server name),
// read from the record's bytes; none when the record is not a client hello
// or names none. Reads nothing past the record.
std::optional<QString> clientHelloServerName(const QByteArray& record);

} // namespace corvexa
