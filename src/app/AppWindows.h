#pragma once
// Every window of the application by identifier, declared on the registry.

namespace corvexa {

struct AppContext;
class WindowRegistry;

void registerWindows(WindowRegistry& windows, AppContext& context);

} // namespace corvexa
