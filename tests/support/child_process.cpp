#include "support/child_process.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace sandikar_test {

ChildOutcome run_in_child(const std::function<int()>& body) {
  // A file rather than a pipe: the child may write more than a pipe holds
  // before the parent starts reading.
  std::FILE* captured = std::tmpfile();
  if (captured == nullptr) throw std::runtime_error("no temporary file for the child's output");
  std::fflush(nullptr);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    dup2(fileno(captured), STDERR_FILENO);
    int code = 99;
    try {
      code = body();
    } catch (...) {
    }
    std::fflush(nullptr);
    _exit(code);
  }

  int status = 0;
  waitpid(child, &status, 0);
  ChildOutcome outcome;
  if (WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
  std::rewind(captured);
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, captured)) > 0) outcome.standard_error.append(buffer, got);
  std::fclose(captured);
  return outcome;
}

}  // namespace sandikar_test
