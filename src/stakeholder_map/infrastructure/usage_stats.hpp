#pragma once

// The anonymous usage report: an event name, the program version, the
// platform, the number of starts not yet reported and the random
// installation ID; nothing about the user, the computer or the user's files.
// It knows nothing of settings, files, windows or threads and logs nothing.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "stakeholder_map/infrastructure/http_client.hpp"

namespace stakeholder_map::infrastructure {

// The report's "platform": the system this build runs on.
#if defined(_WIN32)
inline constexpr std::string_view PLATFORM = "windows";
#elif defined(__APPLE__)
inline constexpr std::string_view PLATFORM = "darwin";
#else
inline constexpr std::string_view PLATFORM = "linux";
#endif

inline constexpr std::string_view USAGE_USER_AGENT = "Sandikar-Usage-Reporter";
inline constexpr std::chrono::milliseconds USAGE_TIMEOUT{3000};

// The report's body: one line of pure-ASCII JSON with the members "event",
// "version", "platform", "count" (at least 1) and, when not empty, "id".
std::string usage_report_body(std::string_view version, std::string_view event, std::string_view device_id,
                              std::int64_t count);

// Posts one report to `url` and returns true exactly when the service
// answered with a status from 200 to 299; the answer's body is never read.
// An empty `url` sends nothing and gives false. Blocks for the exchange and
// is meant for a worker thread. Never throws for a failure of the network or
// the service; throws std::invalid_argument for an address that is not http
// or https, before anything is sent.
bool report_activity(const std::string& url, std::string_view version, std::string_view event = "active",
                     std::string_view device_id = "", std::int64_t count = 1,
                     std::chrono::milliseconds timeout = USAGE_TIMEOUT, const Cancellation* cancellation = nullptr);

}  // namespace stakeholder_map::infrastructure
