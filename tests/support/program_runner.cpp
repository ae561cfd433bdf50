/*
 * Starts another program with posix_spawn, polls for its end and reads back what it wrote to a
 * temporary file that takes the place of its standard error. The constructor sets the process id
 * and the file path that the other members rely on. wait_exit stores the exit code once waitpid
 * has reaped the child, and the destructor goes by that stored code to tell whether a process is
 * left to kill.
 */
#include "support/program_runner.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace sandikar_test {

namespace {

// The result points at environ's own strings rather than at copies, so it has to be used before
// this process changes its environment.
std::vector<char*> environment_for(const ProgramStart& start) {
  std::vector<char*> result;
  for (char** entry = environ; *entry; ++entry) {
    // The eight characters compared include the "=", so a variable such as DISPLAY_X=1 is kept.
    if (start.without_display && std::strncmp(*entry, "DISPLAY=", 8) == 0) continue;
    result.push_back(*entry);
  }
  result.push_back(nullptr);
  return result;
}

// An exit with 3 gives 3; an end by SIGKILL (signal 9) gives 128 + 9 = 137.
std::optional<int> exit_code_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return std::nullopt;
}

}  // namespace

RunningProgram::RunningProgram(const std::filesystem::path& program, ProgramStart start) {
  static int serial = 0;
  // The process id keeps test processes running side by side apart, and the serial keeps apart the
  // programs started by one of them, as in "_4711_1" and "_4711_2".
  error_file_ = std::filesystem::temp_directory_path() /
                ("sandikar_stderr_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (start.without_standard_streams) {
    // No error file is created in this case, so error_output() then returns an empty string.
    for (int descriptor : {0, 1, 2}) posix_spawn_file_actions_addclose(&actions, descriptor);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, error_file_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  std::vector<char*> environment = environment_for(start);
  std::string program_text = program.string();
  char* argv[] = {program_text.data(), nullptr};
  const int failed = posix_spawn(&pid_, program_text.c_str(), &actions, nullptr, argv,
                                 environment.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number directly. Throwing from the constructor also means the
  // destructor does not run, so kill is never reached without a child.
  if (failed) throw std::runtime_error("cannot start " + program_text);
}

RunningProgram::~RunningProgram() {
  // A stored exit code means the child has been reaped and its process id may already belong to
  // another process, so it must not be signalled. Otherwise the waitpid after the kill keeps a
  // zombie from staying behind.
  if (!exit_code_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  std::filesystem::remove(error_file_, ignored);
}

std::optional<int> RunningProgram::wait_exit(int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!exit_code_) {
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs. The child is checked before the clock,
    // so a timeout of 0 still looks once.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exit_code_ = exit_code_of(status);
    } else if (std::chrono::steady_clock::now() >= end) {
      break;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return exit_code_;
}

std::string RunningProgram::error_output() const {
  std::ifstream in(error_file_);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The condition is tested before the clock is read, so it runs at least once even with a timeout
// of 0.
bool eventually(const std::function<bool()>& condition, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace sandikar_test
