#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "support/wait_limit.hpp"

namespace sandikar_test {

struct ProgramStart {
  bool without_display = false;          // DISPLAY removed from its environment
  bool without_standard_streams = false;  // started with descriptors 0, 1 and 2 closed
};

// A program started in the background with its standard error captured in
// a file, e.g. the built program (sandikar_test::program()). It is killed
// when this object dies, should it still run.
class RunningProgram {
 public:
  explicit RunningProgram(const std::filesystem::path& program, ProgramStart start = {});
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  pid_t pid() const { return pid_; }
  // Its exit code once it has ended (128 + the signal when a signal ended
  // it), or nothing when it still runs after timeout_ms.
  std::optional<int> wait_exit(int timeout_ms = kWaitLimitMs);
  // What it has written to standard error so far.
  std::string error_output() const;

 private:
  pid_t pid_ = -1;
  std::optional<int> exit_code_;
  std::filesystem::path error_file_;
};

// Polls `condition` until it holds or timeout_ms have passed; returns
// whether it holds. For what another process does in its own time.
bool eventually(const std::function<bool()>& condition, int timeout_ms = kWaitLimitMs);

}  // namespace sandikar_test
