#pragma once

// The release check: fetches the release record that the program's web
// service publishes, reads it into an UpdateInfo and compares its version
// with the running one. Stateless; it blocks for one request and is meant for
// a worker thread. It logs its outcome through the module's logger, which
// accepts calls from any thread.

#include <chrono>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/application/dto.hpp"
#include "stakeholder_map/infrastructure/http_client.hpp"

namespace stakeholder_map::infrastructure::updates {

inline constexpr std::chrono::milliseconds DEFAULT_TIMEOUT{6000};
// The whole User-Agent value of the request.
inline constexpr std::string_view USER_AGENT = "Sandikar-UpdateChecker";
// A release record is a few hundred bytes; anything past this is refused.
inline constexpr std::size_t MAX_RECORD_BYTES = 1024 * 1024;

// One number of a version: any count of digits, compared by value.
class VersionPart {
 public:
  VersionPart(std::uint64_t value);  // implicit: a plain number is a version part
  // `digits` holds only 0-9; leading zeros do not count.
  static VersionPart from_digits(std::string_view digits);

  const std::string& digits() const { return digits_; }
  friend std::strong_ordering operator<=>(const VersionPart& a, const VersionPart& b);
  friend bool operator==(const VersionPart& a, const VersionPart& b) = default;

 private:
  explicit VersionPart(std::string digits) : digits_(std::move(digits)) {}
  std::string digits_;  // without leading zeros; "0" for zero
};

// The version number of a version text: blanks at both ends and every
// leading "v"/"V" removed, then for each piece between dots the run of digits
// at its start (0 when there is none). Never empty: "" gives {0}.
std::vector<VersionPart> parse_version(std::string_view value);

// Whether `remote` has the greater version number; when one is the start of
// the other, the longer one is greater (1.2.0 is newer than 1.2).
bool is_newer(std::string_view remote, std::string_view current);

// The release record read from the body of "/update.json": strict UTF-8 JSON
// without a byte-order mark, one object. Throws HttpError with the reader's
// description for text that is not such JSON, and with "Format update.json
// tidak dikenali." for JSON that is not an object.
application::UpdateInfo read_release_record(std::string_view body);

// Fetches and reads the release record at `url`. Throws on every failure
// (HttpError, or std::invalid_argument for an address that is not http or
// https), the exception carrying the failure's description.
application::UpdateInfo fetch_update_info(const std::string& url, std::chrono::milliseconds timeout = DEFAULT_TIMEOUT,
                                          const Cancellation* cancellation = nullptr);

// The release check. Never throws: every failure becomes the failure result,
// whose error is its description. Logs the outcome.
application::UpdateCheckResult check_for_update(const std::string& url, const std::string& current_version,
                                                std::chrono::milliseconds timeout = DEFAULT_TIMEOUT,
                                                const Cancellation* cancellation = nullptr);

}  // namespace stakeholder_map::infrastructure::updates
