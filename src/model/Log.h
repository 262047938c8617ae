#pragma once
// Console diagnostics: one whole line at a time on standard output, with the
// exact texts (emoji prefixes included). Lines are written by a thread of
// their own, so logging never waits for the terminal. The application's end
// waits a couple of seconds at most for the lines still to be written; an
// output that nobody reads has the rest left, and their number said in a
// last line on standard error.

#include <QString>
#include <QStringList>

namespace corvexa {

void logLine(const QString& line);
// Waits until every line logged so far is on standard output (or was left
// at the end of the application).
void flushLog();

// Joins the items with one space, the form of every diagnostic line.
template <class... Items>
void logItems(const Items&... items)
{
    QStringList parts;
    (parts.push_back(QString(items)), ...);
    logLine(parts.join(u' '));
}

// Collects every logged line while it lives (tests read what was logged).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    // Lines that contain the text.
    QStringList matching(const QString& text) const;
    int count(const QString& text) const { return int(matching(text).size()); }
    bool contains(const QString& text) const { return count(text) > 0; }
    void clear();
};

} // namespace corvexa
