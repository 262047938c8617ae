/*
 * Keeps a bounded queue in arrival order, with a set of score ids and a count per device beside it
 * that must change together with the list.
 */
#include "host/HeldMessages.h"

#include <utility>

namespace corvexa {

bool HeldMessages::isHeldKind(MessageType type)
{
    switch (type) {
    case MessageType::score:
    case MessageType::scoreCorrected:
    case MessageType::finalizeScore:
    case MessageType::updateFinalResult:
    case MessageType::scoreIssue:
        return true;
    default:
        return false;
    }
}

HeldMessages::Hold HeldMessages::hold(const NetworkMessage& message, const Peer& peer, const QString& deviceCode)
{
    const auto* score = message.get<message::Score>();
    // Checked before the limits, so a score sent again is answered with again even when there is
    // no room left.
    if (score && scoreIDs_.contains(score->score.id))
        return Hold::again;
    if (held_.size() >= maxHeld || byDevice_.value(deviceCode) >= maxHeldPerDevice)
        return Hold::full;
    held_.push_back({message, peer, deviceCode});
    if (score)
        scoreIDs_.insert(score->score.id);
    ++byDevice_[deviceCode];
    return Hold::held;
}

QList<HeldMessages::Held> HeldMessages::take()
{
    // Ids and counts go with the list, so each device has its full share again.
    scoreIDs_.clear();
    byDevice_.clear();
    return std::exchange(held_, {});
}

void HeldMessages::clear()
{
    held_.clear();
    scoreIDs_.clear();
    byDevice_.clear();
}

} // namespace corvexa
