#pragma once
// The host's settings of the judge link: the meet's join code and the port it
// listens on.

#include <QString>

namespace corvexa::LinkSettings {

inline constexpr char joinCodeKey[] = "judgeLinkJoinCode";
inline constexpr char portKey[] = "judgeLinkPort";
inline constexpr quint16 defaultPort = 48650;

// Six decimal digits, made at random on first use and kept in the settings.
// A stored value of any other form is replaced by a new code.
QString joinCode();

// The port from the settings, or defaultPort when none (or no valid one) is set.
quint16 port();
// Stores `port` as the port of the settings, with a log line.
void keepPort(quint16 port);

// True for exactly six ASCII digits.
bool isWellFormedJoinCode(const QString& code);

} // namespace corvexa::LinkSettings
