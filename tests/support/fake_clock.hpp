#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "stakeholder_map/domain/timestamp.hpp"

namespace sandikar_test {

// A clock that starts at a given instant and moves on by `step` microseconds
// after every reading, so consecutive timestamps are distinct and ordered.
class FakeClock final : public stakeholder_map::domain::Clock {
 public:
  explicit FakeClock(std::int64_t start_micros, std::int64_t step_micros = 1,
                     std::chrono::seconds local_offset = std::chrono::seconds{0})
      : next_(start_micros), step_(step_micros), local_offset_(local_offset) {}

  std::int64_t unix_micros() const override {
    const std::int64_t now = next_;
    next_ += step_;
    return now;
  }

  std::chrono::seconds local_utc_offset(std::int64_t) const override { return local_offset_; }

  // The instant the next reading gives.
  std::int64_t peek() const { return next_; }
  void set(std::int64_t next_micros) { next_ = next_micros; }

 private:
  mutable std::int64_t next_;
  std::int64_t step_;
  std::chrono::seconds local_offset_;
};

// Installs a FakeClock for the lifetime of this object.
class FakeClockScope {
 public:
  explicit FakeClockScope(std::int64_t start_micros, std::int64_t step_micros = 1,
                          std::chrono::seconds local_offset = std::chrono::seconds{0})
      : clock_(std::make_shared<FakeClock>(start_micros, step_micros, local_offset)),
        scope_(clock_) {}

  FakeClock& clock() { return *clock_; }

 private:
  std::shared_ptr<FakeClock> clock_;
  stakeholder_map::domain::ScopedClock scope_;
};

}  // namespace sandikar_test
