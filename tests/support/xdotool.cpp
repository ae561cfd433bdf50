/*
 * Runs the xdotool program as a child process and builds window search, focus and keyboard input
 * on top of it. Each helper goes through xdotool(), which collects the child's standard output and
 * turns a failed start or a non-zero exit into an exception. The waiting helpers call it
 * repeatedly until a deadline, and two of them catch that exception themselves as a sign to try
 * again.
 */
#include "support/xdotool.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/program_runner.hpp"

extern char** environ;

namespace sandikar_test {

std::string xdotool(const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // The child reads nothing from the pipe, so it gives up that end; its standard output is already
  // the write end.
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> words{"xdotool"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  // posix_spawnp finds the end of the argument list by this null pointer. The other pointers lead
  // into words, which must stay unchanged until the spawn.
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "xdotool", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end, or the read loop would never see end of file.
  close(out[1]);
  std::string printed;
  if (spawned == 0) {
    char buffer[4096];
    // Draining the pipe before waitpid matters: a child that prints more than the pipe holds would
    // block while the parent waited for it.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) printed.append(buffer, n);
  }
  close(out[0]);
  if (spawned != 0) throw std::runtime_error("cannot run xdotool");
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("xdotool failed: " + words.at(1));
  }
  return printed;
}

unsigned long wait_for_title(const std::string& title, int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // xdotool's own name search misreads titles beyond ASCII: compare each
  // window's name as it reports it.
  while (std::chrono::steady_clock::now() < end) {
    try {
      std::istringstream ids(xdotool({"search", "--name", "."}));
      for (std::string id; std::getline(ids, id);) {
        // The printed name ends with a newline, so the title "Foo" is compared with "Foo\n".
        if (xdotool({"getwindowname", id}) == title + "\n") return std::stoul(id);
      }
    } catch (const std::runtime_error&) {
      // No window yet, or one vanished while we looked.
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return 0;
}

bool focus_window(unsigned long window, int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // A window that is not mapped yet cannot take the focus: try again.
  while (std::chrono::steady_clock::now() < end) {
    try {
      xdotool({"windowfocus", "--sync", std::to_string(window)});
      return true;
    } catch (const std::runtime_error&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  return false;
}

bool wait_for_focus(unsigned long window, int timeout_ms) {
  return eventually(
      [window] {
        // -f: the window X reports as focused, not an ancestor of it.
        return xdotool({"getwindowfocus", "-f"}) == std::to_string(window) + "\n";
      },
      timeout_ms);
}

void press(const std::string& chord) { xdotool({"key", "--clearmodifiers", chord}); }

void type_text(const std::string& text) { xdotool({"type", "--delay", "15", text}); }

}  // namespace sandikar_test
