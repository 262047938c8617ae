/*
 * Cuts an athlete list into consecutive runs, either after skipped positions or padded to full
 * pages.
 */
#include "printing/SheetSplit.h"

#include <algorithm>

namespace corvexa {

QList<QList<Athlete>> splitIntoSheets(const QList<Athlete>& athletes, int capacity, int startIndex)
{
    // At least 1, or the loop below would not advance.
    const qsizetype perSheet = std::max(1, capacity);
    if (athletes.isEmpty())
        return {QList<Athlete>()};
    // With capacity 30, start index 27 and 8 athletes, the first sheet takes 3 and the next 5.
    const qsizetype first = std::min<qsizetype>(athletes.size(), std::max<qsizetype>(0, perSheet - startIndex));
    QList<QList<Athlete>> sheets{athletes.mid(0, first)};
    for (qsizetype at = first; at < athletes.size(); at += perSheet)
        sheets.push_back(athletes.mid(at, perSheet));
    return sheets;
}

QList<QList<Athlete>> chunked(const QList<Athlete>& athletes, int size)
{
    const qsizetype step = std::max(1, size);
    QList<QList<Athlete>> chunks;
    // The bound is at least one step, so an empty list still makes one pass. With 23 athletes and
    // size 10, the third page gets 7 placeholders.
    for (qsizetype offset = 0; offset < std::max(athletes.size(), step); offset += step) {
        QList<Athlete> chunk = athletes.mid(offset, step);
        while (chunk.size() < step)
            chunk.push_back(blankAthlete());
        chunks.push_back(std::move(chunk));
    }
    return chunks;
}

const Athlete& blankAthlete()
{
    static const Athlete blank = [] {
        Athlete a;
        a.id = QUuid::createUuid();
        return a;
    }();
    return blank;
}

} // namespace corvexa
