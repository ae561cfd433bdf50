#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "stakeholder_map/utils/logging_config.hpp"

namespace sandikar_test {

// Collects what the program logs while it lives: records that pass the
// package logger's level, from any thread. Optionally lowers or raises that
// level for its lifetime.
class LogCapture {
 public:
  LogCapture();
  explicit LogCapture(stakeholder_map::utils::LogLevel level);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<stakeholder_map::utils::LogRecord> records() const;
  // The records as the standard-error handler writes them, without line ends.
  std::vector<std::string> lines() const;
  std::vector<std::string> messages() const;

 private:
  class Sink;
  std::shared_ptr<Sink> sink_;
  stakeholder_map::utils::LogLevel previous_level_;
};

}  // namespace sandikar_test
