#pragma once
// Log lines about what devices send, kept bounded whatever they send.

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QTimer>

#include "model/Log.h"

namespace corvexa {

// The text cut to `maxCharacters`, with how much was left out, for a log
// line that must stay short whatever a device sent.
QString cutForLog(const QString& text, qsizetype maxCharacters);

// Like lines, told in bursts: of the lines sharing a key (a kind of line from
// one source) the first few of each window are written, the rest only
// counted, and when the window ends one line tells how many were left out.
// So a device that floods cannot flood the log; a quiet one is logged whole.
class LogBurstLimiter {
public:
    explicit LogBurstLimiter(int linesPerWindow = 20, int windowMs = 1000);
    ~LogBurstLimiter();
    LogBurstLimiter(const LogBurstLimiter&) = delete;
    LogBurstLimiter& operator=(const LogBurstLimiter&) = delete;

    // Whether a line of the key is to be written now; when it is not, it is
    // counted. `label` names the kind and source in the line that counts
    // what was left out.
    bool take(const QString& key, const QString& label);
    void log(const QString& key, const QString& label, const QString& line)
    {
        if (take(key, label))
            logLine(line);
    }
    // Writes the counts of the windows that have ended.
    void flush(bool all = false);

private:
    struct Burst {
        qint64 windowStart = 0;
        int written = 0;
        int held = 0;
        QString label;
    };
    int linesPerWindow_;
    int windowMs_;
    QElapsedTimer clock_;
    QHash<QString, Burst> bursts_;
    QTimer flushTimer_;
};

} // namespace corvexa
