#pragma once
// The link's own hello, the first packet each way on a new connection. It is
// not a protocol message. The joining side sends
// {"peer": "<its display name>", "joinCode": "<code>"}; the host answers
// {"peer": "<its display name>"} once the code matches.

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

struct JoinRequest {
    QString peer;
    std::optional<QString> joinCode; // absent when the packet carried none
};

// Why a first packet is not a usable hello; the text never contains the code.
struct HelloError {
    QString reason;
};

QByteArray writeJoinRequest(const QString& peer, const QString& joinCode);
QByteArray writeJoinAnswer(const QString& peer);

// A JSON object whose "peer" is a non-empty text of at most
// maxDisplayNameBytes; "joinCode", when present, must be text.
std::variant<JoinRequest, HelloError> readJoinRequest(const QByteArray& packet);
std::variant<QString, HelloError> readJoinAnswer(const QByteArray& packet);

// Compares two codes in time that does not depend on where they differ.
bool joinCodesMatch(const QString& given, const QString& expected);

} // namespace corvexa
