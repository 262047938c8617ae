#include "host/JudgeSyncQueue.h"

#include <algorithm>

namespace corvexa {

QStringList JudgeSyncQueue::pendingInOrder() const
{
    QStringList codes(pending_.cbegin(), pending_.cend());
    std::sort(codes.begin(), codes.end());
    return codes;
}

QList<QPair<QString, int>> JudgeSyncQueue::schedule() const
{
    QList<QPair<QString, int>> out;
    int delay = 0;
    for (const QString& code : pendingInOrder()) {
        out.push_back({code, delay});
        delay += spacingMs_;
    }
    return out;
}

bool JudgeSyncQueue::begin(const QString& deviceCode)
{
    if (inProgress_.contains(deviceCode))
        return false;
    inProgress_.insert(deviceCode);
    return true;
}

} // namespace corvexa
