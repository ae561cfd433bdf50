#pragma once

#include <array>
#include <chrono>
#include <concepts>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace stakeholder_map::utils {

// The program logs to standard error only. Every logger lies under the package
// logger "stakeholder_map", which alone carries the level and the handlers;
// module loggers pass their records up to it.

enum class LogLevel : int { DEBUG = 10, INFO = 20, WARNING = 30, ERROR = 40, CRITICAL = 50 };

std::string_view level_name(LogLevel level);

struct LogRecord {
  std::chrono::system_clock::time_point time;
  LogLevel level = LogLevel::INFO;
  std::string logger_name;
  std::string message;  // with its arguments filled in
};

// "<local time> | <level padded to 7> | <logger> | <message>", without line end.
std::string format_record(const LogRecord& record);

// Receives every record that passes the package logger's level. Called from
// any thread that logs; an implementation guards its own output.
class LogHandler {
 public:
  virtual ~LogHandler() = default;
  virtual void handle(const LogRecord& record) = 0;
};

// One argument of a log message: a text (kept by reference, the call is
// synchronous) or a whole number. Built only after the level test passed.
class LogArg {
 public:
  LogArg(std::string_view text) : value_(text) {}
  LogArg(const char* text) : value_(std::string_view(text == nullptr ? "(null)" : text)) {}
  LogArg(const std::string& text) : value_(std::string_view(text)) {}
  LogArg(const std::filesystem::path& path) : value_(std::string_view(path.native())) {}
  template <std::integral Number>
    requires(!std::same_as<Number, bool> && !std::same_as<Number, char>)
  LogArg(Number number) : value_(std::to_string(number)) {}

  std::string_view text() const;
  bool is_number() const { return std::holds_alternative<std::string>(value_); }

 private:
  std::variant<std::string_view, std::string> value_;  // the string alternative holds a number's digits
};

class Logger {
 public:
  explicit Logger(std::string name) : name_(std::move(name)) {}
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  const std::string& name() const { return name_; }
  bool is_enabled_for(LogLevel level) const;

  // The message's "%s" and "%d" placeholders ("%%" for a percent sign) take
  // the arguments in order. A message logged without arguments is written
  // as it is. A message whose arguments do not fit its placeholders is
  // dropped silently: logging never fails its caller.
  template <typename... Args>
  void log(LogLevel level, std::string_view message, const Args&... args) noexcept {
    if (!is_enabled_for(level)) return;
    const std::array<LogArg, sizeof...(Args)> packed{LogArg(args)...};
    emit(level, message, packed);
  }
  template <typename... Args>
  void debug(std::string_view message, const Args&... args) noexcept { log(LogLevel::DEBUG, message, args...); }
  template <typename... Args>
  void info(std::string_view message, const Args&... args) noexcept { log(LogLevel::INFO, message, args...); }
  template <typename... Args>
  void warning(std::string_view message, const Args&... args) noexcept { log(LogLevel::WARNING, message, args...); }
  template <typename... Args>
  void error(std::string_view message, const Args&... args) noexcept { log(LogLevel::ERROR, message, args...); }
  template <typename... Args>
  void critical(std::string_view message, const Args&... args) noexcept { log(LogLevel::CRITICAL, message, args...); }

 private:
  void emit(LogLevel level, std::string_view message, std::span<const LogArg> args) noexcept;

  std::string name_;
};

// The logger `name` when it is "stakeholder_map" or begins with
// "stakeholder_map.", else "stakeholder_map." followed by `name`. The same
// name always gives the same logger; loggers live until the process ends.
Logger& get_logger(std::string_view name);

// Configures the package logger once per process: its level, and one handler
// writing to standard error when standard error is usable. Later calls change
// nothing.
void setup_logging(LogLevel level = LogLevel::INFO);

// Whether the file descriptor can take log output: open and writable.
bool _is_stream_usable(int descriptor);

// The package logger's level (INFO until set) and handlers. setup_logging
// uses these; tests use them to read the lines the program logs.
void set_log_level(LogLevel level);
LogLevel log_level();
void add_log_handler(std::shared_ptr<LogHandler> handler);
void remove_log_handler(const std::shared_ptr<LogHandler>& handler);
std::size_t log_handler_count();

}  // namespace stakeholder_map::utils
