#pragma once

#include <optional>
#include <string>

namespace sandikar_test {

// Sets (or, given nothing, removes) one environment variable and puts the
// old value back when it goes out of scope. Setting "TZ" also re-reads the
// time zone, in both directions.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

}  // namespace sandikar_test
