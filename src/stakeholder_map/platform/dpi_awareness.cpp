/*
 * Tries the per-monitor call first and the older one only in its absence; the system's own set is
 * empty here.
 */
#include "stakeholder_map/platform/dpi_awareness.hpp"

namespace stakeholder_map::platform {

DpiAwarenessCalls system_dpi_awareness_calls() { return {}; }

void enable_dpi_awareness(const DpiAwarenessCalls& calls) {
  if (calls.set_process_dpi_awareness) {
    calls.set_process_dpi_awareness(PROCESS_PER_MONITOR_DPI_AWARE);
  } else if (calls.set_process_dpi_aware) {
    calls.set_process_dpi_aware();
  }
}

}  // namespace stakeholder_map::platform
