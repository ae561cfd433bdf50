#include <cstdio>
#include <cstdlib>

#include "stakeholder_map/app.hpp"
#include "stakeholder_map/platform/standard_streams.hpp"
#include "tk/error.hpp"

namespace {

// Ends the process without running static destructors: background threads
// are detached and may still be running, and must not find the objects they
// use destroyed under them.
[[noreturn]] void end_process(int exit_code) {
  std::fflush(nullptr);
  std::_Exit(exit_code);
}

}  // namespace

int main() {
  stakeholder_map::platform::guard_standard_streams();
  try {
    stakeholder_map::run();
  } catch (...) {
    std::fprintf(stderr, "%s\n", tk::describe_current_exception().c_str());
    end_process(1);
  }
  end_process(0);
}
