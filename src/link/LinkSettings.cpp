/*
 * Reads and stores the host's join code and port through Settings, checking stored values at each
 * read. An unusable code is replaced in the settings, while an unusable port is only logged and
 * stays stored.
 */
#include "link/LinkSettings.h"

#include <QRandomGenerator>

#include "model/Log.h"
#include "model/Settings.h"

namespace corvexa::LinkSettings {

bool isWellFormedJoinCode(const QString& code)
{
    if (code.size() != 6)
        return false;
    // A plain range test, since QChar::isDigit would also accept digits of other scripts.
    for (const QChar c : code)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString joinCode()
{
    const QVariant stored = Settings::value(QString::fromLatin1(joinCodeKey));
    if (stored.isValid() && isWellFormedJoinCode(stored.toString()))
        return stored.toString();
    if (stored.isValid())
        logLine(QStringLiteral("⚠️ Judge link join code in the settings is not six digits; making a new one"));
    // The upper bound is exclusive, so values run from 0 to 999999; padding turns 42 into
    // "000042".
    const quint32 value = QRandomGenerator::system()->bounded(1000000u);
    const QString code = QStringLiteral("%1").arg(value, 6, 10, QLatin1Char('0'));
    Settings::setValue(QString::fromLatin1(joinCodeKey), code);
    return code;
}

quint16 port()
{
    const QVariant stored = Settings::value(QString::fromLatin1(portKey));
    if (!stored.isValid())
        return defaultPort;
    bool ok = false;
    // Checked as uint before narrowing: 70000 cast to quint16 would become 4464.
    const uint value = stored.toUInt(&ok);
    if (!ok || value == 0 || value > 65535) {
        logLine(QStringLiteral("⚠️ Judge link port in the settings is not a port number; using %1").arg(defaultPort));
        return defaultPort;
    }
    return quint16(value);
}

void keepPort(quint16 port)
{
    Settings::setValue(QString::fromLatin1(portKey), uint(port));
    logLine(QStringLiteral("💾 Judge link port %1 kept for the next start").arg(port));
}

} // namespace corvexa::LinkSettings
