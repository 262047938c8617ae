#pragma once
// A holder of the shared host controller, for code that is handed the host
// later than it is built. It owns nothing: the application owns the host.

namespace corvexa {

class HostController;

class HostControllerStore {
public:
    HostController* host = nullptr;
};

} // namespace corvexa
