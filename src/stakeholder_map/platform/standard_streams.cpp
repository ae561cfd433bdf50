#include "stakeholder_map/platform/standard_streams.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace stakeholder_map::platform {

namespace {

bool is_open(int descriptor) { return fcntl(descriptor, F_GETFD) != -1; }

void bind_to_null_device(int descriptor) {
  const int null_device = open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  if (null_device == -1 || null_device == descriptor) return;
  // Only reached when a lower descriptor appeared meanwhile; move it into place.
  dup2(null_device, descriptor);
  close(null_device);
}

}  // namespace

void guard_standard_streams() {
  // In ascending order: open() returns the lowest free descriptor, which is
  // then the one being filled.
  for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (!is_open(descriptor)) bind_to_null_device(descriptor);
  }
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace stakeholder_map::platform
