#pragma once
// The link's own hello, the first packet each way on a new connection. It is
// not a protocol message. The joining side sends
// {"peer": "<its display name>", "joinCode": "<code>", "deviceKey": "<key>"}
// ("deviceKey" only once a host gave the device one); the host answers
// {"peer": "<its display name>"} once the code matches, with "deviceKey"
// when it binds the device's code to a new key, or {"refused": "<reason>"}
// when it will not pair the device, and then closes the connection.

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

namespace corvexa {

// Display names on the link are at most this many bytes of UTF-8.
inline constexpr qsizetype maxDisplayNameBytes = 63;

// "JUDGE-<code>-<anything>" gives <code>; anything else gives nothing.
std::optional<QString> judgeDeviceCode(const QString& displayName);

// Cuts a name to maxDisplayNameBytes of UTF-8 without splitting a character.
QString shortenedDisplayName(const QString& name);

// A device key is at most this many characters (the host's are 43).
inline constexpr qsizetype maxDeviceKeyLength = 128;

struct JoinRequest {
    QString peer;
    std::optional<QString> joinCode; // absent when the packet carried none
    std::optional<QString> deviceKey; // absent when the packet carried none
};

struct JoinAnswer {
    QString peer;
    // The key the host bound the device's code to, when it bound it now.
    std::optional<QString> deviceKey;
};

// Why a first packet is not a usable hello; the text never contains the
// code or a key. `byHost` marks the host's own refusal, with its reason.
struct HelloError {
    QString reason;
    bool byHost = false;
};

// "deviceKey" is left out when the key is empty.
QByteArray writeJoinRequest(const QString& peer, const QString& joinCode, const QString& deviceKey = {});
QByteArray writeJoinAnswer(const QString& peer, const QString& deviceKey = {});
QByteArray writeJoinRefusal(const QString& reason);

// A JSON object whose "peer" is a non-empty text of at most
// maxDisplayNameBytes; "joinCode" and "deviceKey", when present, must be
// text, the key of at most maxDeviceKeyLength characters.
std::variant<JoinRequest, HelloError> readJoinRequest(const QByteArray& packet);
// The host's answer, or its refusal as an error marked `byHost`.
std::variant<JoinAnswer, HelloError> readJoinAnswer(const QByteArray& packet);

// Compares two codes in time that does not depend on where they differ.
bool joinCodesMatch(const QString& given, const QString& expected);

// A new device key: 256 random bits from the system's generator, as 43
// characters of URL-safe base64.
QString makeDeviceKey();
// What a host keeps of a device key: its SHA-256.
QByteArray deviceKeyDigest(const QString& key);
// Whether the key's digest is the kept one, in time that does not depend on
// where they differ.
bool deviceKeyMatches(const QString& key, const QByteArray& keptDigest);

} // namespace corvexa
