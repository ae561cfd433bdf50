#pragma once

#include <functional>
#include <string>

namespace sandikar_test {

struct ChildOutcome {
  int exit_code = -1;  // -1 when the child did not exit normally
  std::string standard_error;
};

// Runs `body` in a forked child process and returns its exit code (the
// body's result) and everything it wrote to standard error. For behaviour
// that is once per process or that needs the process's own streams changed.
ChildOutcome run_in_child(const std::function<int()>& body);

}  // namespace sandikar_test
