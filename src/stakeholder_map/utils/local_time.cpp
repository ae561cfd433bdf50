/*
 * Turns a time point into text by way of localtime_r and strftime.
 */
#include "stakeholder_map/utils/local_time.hpp"

#include <ctime>

namespace stakeholder_map::utils {

std::string format_local_time(std::chrono::system_clock::time_point moment, const char* pattern) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[128];
  // strftime returns 0 when text and terminator exceed the buffer, which gives an empty string.
  const std::size_t length = std::strftime(text, sizeof text, pattern, &local);
  return std::string(text, length);
}

}  // namespace stakeholder_map::utils
