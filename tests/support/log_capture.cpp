/*
 * Gathers log records in a sink that is registered as a log handler from construction to
 * destruction. The sink locks its own mutex, so handling and reading may run on different threads,
 * and readers work on a copy of the records taken at that moment.
 */
#include "support/log_capture.hpp"

namespace sandikar_test {

namespace logging = stakeholder_map::utils;

class LogCapture::Sink final : public logging::LogHandler {
 public:
  void handle(const logging::LogRecord& record) override {
    std::lock_guard lock(mutex_);
    records_.push_back(record);
  }
  std::vector<logging::LogRecord> records() const {
    std::lock_guard lock(mutex_);
    return records_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<logging::LogRecord> records_;
};

// Passing the current level leaves the level as it is.
LogCapture::LogCapture() : LogCapture(logging::log_level()) {}

// The old level is read in the initialiser list, before set_log_level replaces it.
LogCapture::LogCapture(logging::LogLevel level)
    : sink_(std::make_shared<Sink>()), previous_level_(logging::log_level()) {
  logging::set_log_level(level);
  logging::add_log_handler(sink_);
}

LogCapture::~LogCapture() {
  logging::remove_log_handler(sink_);
  logging::set_log_level(previous_level_);
}

std::vector<logging::LogRecord> LogCapture::records() const { return sink_->records(); }

std::vector<std::string> LogCapture::lines() const {
  std::vector<std::string> result;
  for (const auto& record : records()) result.push_back(logging::format_record(record));
  return result;
}

std::vector<std::string> LogCapture::messages() const {
  std::vector<std::string> result;
  for (const auto& record : records()) result.push_back(record.message);
  return result;
}

}  // namespace sandikar_test
