#include "stakeholder_map/utils/logging_config.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "stakeholder_map/utils/file_descriptor.hpp"
#include "stakeholder_map/utils/local_time.hpp"

namespace stakeholder_map::utils {
namespace {

constexpr std::string_view PACKAGE_LOGGER = "stakeholder_map";
constexpr std::size_t LEVEL_NAME_WIDTH = 7;

// The shared state of all loggers. It is created on first use and never
// destroyed: detached background threads may still log while the process
// exits, after static destructors have run.
struct LogRegistry {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<Logger>, std::less<>> loggers;
  std::vector<std::shared_ptr<LogHandler>> handlers;
  std::atomic<int> level{static_cast<int>(LogLevel::INFO)};
  bool configured = false;  // set once setup_logging has run; never reset
};

LogRegistry& registry() {
  static auto* const instance = new LogRegistry;
  return *instance;
}

std::vector<std::shared_ptr<LogHandler>> current_handlers() {
  LogRegistry& shared = registry();
  std::lock_guard lock(shared.mutex);
  return shared.handlers;
}

// Fills "%s", "%d" and "%%" like the logging calls promise; nothing when the
// arguments do not fit the placeholders.
std::optional<std::string> fill_placeholders(std::string_view message, std::span<const LogArg> args) {
  if (args.empty()) return std::string(message);
  std::string filled;
  std::size_t next_arg = 0;
  for (std::size_t i = 0; i < message.size(); ++i) {
    if (message[i] != '%') {
      filled += message[i];
      continue;
    }
    if (++i == message.size()) return std::nullopt;
    const char conversion = message[i];
    if (conversion == '%') {
      filled += '%';
      continue;
    }
    if ((conversion != 's' && conversion != 'd') || next_arg == args.size()) return std::nullopt;
    const LogArg& arg = args[next_arg++];
    if (conversion == 'd' && !arg.is_number()) return std::nullopt;
    filled += arg.text();
  }
  if (next_arg != args.size()) return std::nullopt;
  return filled;
}

// Writes all of `bytes` to `descriptor`, giving up silently on failure. A
// reader that went away must not end the process, so SIGPIPE is held back
// for this thread while writing and a pipe signal it caused is discarded.
void write_quietly(int descriptor, std::string_view bytes) {
  sigset_t pipe_signal;
  sigset_t previous_mask;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous_mask);
  sigset_t pending_before;
  sigpending(&pending_before);

  const bool broken_pipe = write_all(descriptor, bytes) == EPIPE;
  if (broken_pipe && !sigismember(&pending_before, SIGPIPE)) {
    const timespec no_wait{};
    sigtimedwait(&pipe_signal, nullptr, &no_wait);
  }
  pthread_sigmask(SIG_SETMASK, &previous_mask, nullptr);
}

// Writes each record as one whole line to the standard error descriptor.
class StandardErrorHandler final : public LogHandler {
 public:
  void handle(const LogRecord& record) override {
    const std::string line = format_record(record) + '\n';
    std::lock_guard lock(mutex_);
    write_quietly(STDERR_FILENO, line);
  }

 private:
  std::mutex mutex_;
};

}  // namespace

std::string_view level_name(LogLevel level) {
  switch (level) {
    case LogLevel::DEBUG: return "DEBUG";
    case LogLevel::INFO: return "INFO";
    case LogLevel::WARNING: return "WARNING";
    case LogLevel::ERROR: return "ERROR";
    case LogLevel::CRITICAL: return "CRITICAL";
  }
  return "NOTSET";
}

std::string format_record(const LogRecord& record) {
  std::string level(level_name(record.level));
  if (level.size() < LEVEL_NAME_WIDTH) level.resize(LEVEL_NAME_WIDTH, ' ');
  return format_local_time(record.time, "%Y-%m-%d %H:%M:%S") + " | " + level + " | " + record.logger_name +
         " | " + record.message;
}

std::string_view LogArg::text() const {
  if (const auto* digits = std::get_if<std::string>(&value_)) return *digits;
  return std::get<std::string_view>(value_);
}

bool Logger::is_enabled_for(LogLevel level) const {
  return static_cast<int>(level) >= registry().level.load(std::memory_order_relaxed);
}

void Logger::emit(LogLevel level, std::string_view message, std::span<const LogArg> args) noexcept {
  try {
    std::optional<std::string> filled = fill_placeholders(message, args);
    if (!filled) return;
    const LogRecord record{std::chrono::system_clock::now(), level, name_, std::move(*filled)};
    for (const auto& handler : current_handlers()) handler->handle(record);
  } catch (...) {
    // A log line is never worth failing the caller for.
  }
}

Logger& get_logger(std::string_view name) {
  std::string full_name(name);
  const bool in_package = name == PACKAGE_LOGGER ||
                          (name.starts_with(PACKAGE_LOGGER) && name.substr(PACKAGE_LOGGER.size()).starts_with('.'));
  if (!in_package) full_name = std::string(PACKAGE_LOGGER) + "." + full_name;

  LogRegistry& shared = registry();
  std::lock_guard lock(shared.mutex);
  auto found = shared.loggers.find(full_name);
  if (found == shared.loggers.end()) {
    auto logger = std::make_unique<Logger>(full_name);
    found = shared.loggers.emplace(std::move(full_name), std::move(logger)).first;
  }
  return *found->second;
}

void setup_logging(LogLevel level) {
  LogRegistry& shared = registry();
  std::lock_guard lock(shared.mutex);
  if (shared.configured) return;
  shared.level.store(static_cast<int>(level));
  if (_is_stream_usable(STDERR_FILENO)) shared.handlers.push_back(std::make_shared<StandardErrorHandler>());
  shared.configured = true;
}

bool _is_stream_usable(int descriptor) {
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags == -1) return false;
  const int access = flags & O_ACCMODE;
  if (access != O_WRONLY && access != O_RDWR) return false;
  // Whatever C stdio still holds for standard error must be able to leave.
  return descriptor != STDERR_FILENO || std::fflush(stderr) == 0;
}

void set_log_level(LogLevel level) { registry().level.store(static_cast<int>(level)); }

LogLevel log_level() { return static_cast<LogLevel>(registry().level.load()); }

void add_log_handler(std::shared_ptr<LogHandler> handler) {
  LogRegistry& shared = registry();
  std::lock_guard lock(shared.mutex);
  shared.handlers.push_back(std::move(handler));
}

void remove_log_handler(const std::shared_ptr<LogHandler>& handler) {
  LogRegistry& shared = registry();
  std::lock_guard lock(shared.mutex);
  std::erase(shared.handlers, handler);
}

std::size_t log_handler_count() {
  LogRegistry& shared = registry();
  std::lock_guard lock(shared.mutex);
  return shared.handlers.size();
}

}  // namespace stakeholder_map::utils
