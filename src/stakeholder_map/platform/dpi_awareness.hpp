#pragma once

#include <functional>

namespace stakeholder_map::platform {

// The two system calls that can make a process DPI aware: the per-monitor
// call of the newer shell-core library and the older system-wide call. An
// empty function means the call cannot be made on this system (the library
// or its entry point is missing). Their results are never examined.
struct DpiAwarenessCalls {
  std::function<long(int awareness)> set_process_dpi_awareness;
  std::function<int()> set_process_dpi_aware;
};

// The value that asks for per-monitor awareness.
inline constexpr int PROCESS_PER_MONITOR_DPI_AWARE = 2;

// The calls this system offers. On Linux neither exists: X11 and Tk scale
// by the display's own resolution, so there is nothing to switch on.
DpiAwarenessCalls system_dpi_awareness_calls();

// Asks for per-monitor awareness; only when that call cannot be made at all
// falls back to the system-wide call. A refused call counts as done, and
// with neither call available it does nothing. Must run before the first
// window exists.
void enable_dpi_awareness(const DpiAwarenessCalls& calls);

}  // namespace stakeholder_map::platform
