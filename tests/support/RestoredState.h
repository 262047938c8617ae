#pragma once
// State that only a restore of the meet brings (a live position with its
// event index, a board of its own, restored judge devices, ...): the host's
// present state as a snapshot, changed by the test, then applied through the
// restore operation as the director's resume would.

#include <utility>

#include "host/HostController.h"
#include "model/MeetSnapshot.h"

namespace corvexa::testing {

template <class Edit>
void restoreWith(HostController& host, Edit&& edit)
{
    MeetSnapshot snapshot = host.makeSnapshot();
    std::forward<Edit>(edit)(snapshot);
    host.applySnapshot(snapshot);
}

} // namespace corvexa::testing
