#pragma once
// How athletes are split into printed sheets and pages.

#include <QList>

#include "model/Athlete.h"

namespace corvexa {

// Label and card sheets. `capacity` positions a sheet (at least 1); the
// first sheet leaves its first `startIndex` positions blank and takes the
// first max(0, capacity − startIndex) athletes, so a start index at or above
// the capacity leaves it empty. Later sheets take `capacity` athletes each,
// the last one possibly fewer. No athletes give one empty sheet; no empty
// sheet follows the last athlete.
QList<QList<Athlete>> splitIntoSheets(const QList<Athlete>& athletes, int capacity, int startIndex);

// Sign-in pages: runs of `size` athletes (size ≥ 1), the last filled up to
// `size` with blankAthlete(). Never empty: no athletes give one page of
// placeholders.
QList<QList<Athlete>> chunked(const QList<Athlete>& athletes, int size);

// The one placeholder athlete that fills sign-in pages: made once per run,
// every copy with the same id and nothing else but empty texts.
const Athlete& blankAthlete();

// `items` in runs of at most `size` (size ≥ 1), never empty: no items give
// one empty run.
template <class T>
QList<QList<T>> runsOf(const QList<T>& items, int size)
{
    QList<QList<T>> out;
    const qsizetype step = size < 1 ? 1 : size;
    for (qsizetype at = 0; at < items.size(); at += step)
        out.push_back(items.mid(at, step));
    if (out.isEmpty())
        out.push_back({});
    return out;
}

} // namespace corvexa
