#include "stakeholder_map/platform/shell_open.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <string>
#include <system_error>
#include <thread>

#include "stakeholder_map/utils/ascii_case.hpp"

extern char** environ;

namespace stakeholder_map::platform {
namespace {

constexpr std::array<std::string_view, 3> kOpenableSchemes{"http://", "https://", "mailto:"};

// Runs `xdg-open <argument>` and reaps it from a detached thread, so no
// zombie is left and the caller never waits. The child starts with SIGPIPE
// at its default: a handler started from a program that ignores it would
// otherwise inherit that.
bool spawn_handler(const std::string& argument) {
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return false;
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  std::string program = "xdg-open";
  std::string word = argument;
  char* argv[] = {program.data(), word.data(), nullptr};
  pid_t child = 0;
  const int failed = posix_spawnp(&child, "xdg-open", nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) return false;
  try {
    std::thread([child] {
      int status = 0;
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread for the reaper: the child stays a zombie until the program ends.
  }
  return true;
}

}  // namespace

bool is_openable_address(std::string_view address) {
  if (std::any_of(address.begin(), address.end(), [](char c) {
        const auto code = static_cast<unsigned char>(c);
        return code < 0x20 || code == 0x7F || c == ' ';
      })) {
    return false;
  }
  return std::any_of(kOpenableSchemes.begin(), kOpenableSchemes.end(), [&](std::string_view scheme) {
    return utils::starts_with_ignoring_case(address, scheme) && address.size() > scheme.size();
  });
}

bool open_address(std::string_view address) {
  try {
    return is_openable_address(address) && spawn_handler(std::string(address));
  } catch (const std::exception&) {
    return false;
  }
}

bool open_folder(const std::filesystem::path& folder) {
  try {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    if (error || !std::filesystem::is_directory(absolute, error)) return false;
    // Absolute, so the argument starts with "/" and is never read as an option.
    return spawn_handler(absolute.string());
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace stakeholder_map::platform
